/*
 * Builds the page-side watcher script, the call that asks it for its state, and the reading of
 * that call's result. script() yields source meant to run in the top document before the page's
 * own scripts. That source wraps setTimeout, setInterval, fetch, the Response body readers and
 * XMLHttpRequest.send so that each open piece of work raises a pending count, and from the load
 * event on it observes DOM changes to stamp the last activity. question() builds an expression
 * that calls the hidden window function the script defines. answer() turns the three-element array
 * that call returns into a State, and treats the null given when the script never ran as a final
 * page.
 */
#include "printing/SettleWatch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantList>

namespace {

// Runs before any script of the document; what the page's own scripts see
// of fetch, XMLHttpRequest and setTimeout behaves as before.
const char *const WatchSource = R"JS(
(function () {
  'use strict';
  if (window.__quillmoorSettle)
    return;
  var limit = %1;
  var pending = 0, lastActivity = -1, loadedAt = -1;
  var now = function () { return performance.now(); };
  var touch = function () { lastActivity = now(); };
  var begin = function () {
    ++pending;
    touch();
    var done = false;
    return function () {
      if (done)
        return;
      done = true;
      --pending;
      touch();
    };
  };

  var timers = new Map();
  var setTimeout0 = window.setTimeout, clearTimeout0 = window.clearTimeout;
  window.setTimeout = function (handler, delay) {
    if (typeof handler !== 'function' || !(Number(delay || 0) <= limit))
      return setTimeout0.apply(window, arguments);
    var args = Array.prototype.slice.call(arguments, 2);
    var finish = begin();
    var id = setTimeout0(function () {
      timers.delete(id);
      try {
        handler.apply(window, args);
      } finally {
        finish();
      }
    }, delay);
    timers.set(id, finish);
    return id;
  };
  window.clearTimeout = function (id) {
    var finish = timers.get(id);
    if (finish) {
      timers.delete(id);
      finish();
    }
    return clearTimeout0(id);
  };

  // A function that returns a promise, pending until the promise settles.
  var pendingWhile = function (original) {
    return function () {
      var finish = begin();
      var promise;
      try {
        promise = original.apply(this, arguments);
      } catch (error) {
        finish();
        throw error;
      }
      promise.then(finish, finish);
      return promise;
    };
  };
  if (window.fetch)
    window.fetch = pendingWhile(window.fetch);
  // A response's body arrives after its headers: reading it is work too, so
  // a fetch followed by .json() and a change stays pending throughout.
  if (window.Response) {
    ['arrayBuffer', 'blob', 'formData', 'json', 'text'].forEach(function (name) {
      if (typeof Response.prototype[name] === 'function')
        Response.prototype[name] = pendingWhile(Response.prototype[name]);
    });
  }

  var send0 = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function () {
    var finish = begin();
    this.addEventListener('loadend', finish);
    try {
      return send0.apply(this, arguments);
    } catch (error) {
      finish();
      throw error;
    }
  };

  // A repeating timer is work while it changes the document: its changes
  // are taken at once after each call.
  var changed = false;
  var changedBy = function (call) {
    try {
      return call();
    } finally {
      if (loadedAt >= 0) {
        var records = changes.takeRecords();
        if (records.length) {
          seen(records);
          changed = true;
        }
      }
    }
  };

  // An interval is pending from its start until it has ticked for a while
  // without changing anything (a page that polls, then shows what came).
  var intervals = new Map();
  var idleTicks = 500;
  var setInterval0 = window.setInterval, clearInterval0 = window.clearInterval;
  window.setInterval = function (handler, delay) {
    if (typeof handler !== 'function' || !(Number(delay || 0) <= limit))
      return setInterval0.apply(window, arguments);
    var args = Array.prototype.slice.call(arguments, 2);
    var state = {finish: begin(), since: now()};
    var id = setInterval0(function () {
      changed = false;
      changedBy(function () { handler.apply(window, args); });
      if (changed) {
        state.since = now();
        if (!state.finish)
          state.finish = begin();
      } else if (state.finish && now() - state.since >= idleTicks) {
        state.finish();
        state.finish = null;
      }
    }, delay);
    intervals.set(id, state);
    return id;
  };
  window.clearInterval = function (id) {
    var state = intervals.get(id);
    if (state && state.finish)
      state.finish();
    intervals.delete(id);
    return clearInterval0(id);
  };

  var loads = 'img, script[src], link[rel~="stylesheet"][href]';
  var watchLoad = function (element) {
    if (element.tagName === 'IMG' && (element.complete || element.loading === 'lazy'))
      return;
    var finish = begin();
    element.addEventListener('load', finish);
    element.addEventListener('error', finish);
  };
  var seen = function (records) {
    touch();
    records.forEach(function (record) {
      record.addedNodes.forEach(function (node) {
        if (node.nodeType !== Node.ELEMENT_NODE)
          return;
        if (node.matches(loads))
          watchLoad(node);
        node.querySelectorAll(loads).forEach(watchLoad);
      });
    });
  };
  var changes = new MutationObserver(seen);

  // Changes are watched from the load event on: the parser's own would only
  // cost a record per node of a long document, and the load event waits for
  // what it added anyway. Registered first, this runs before the page's own
  // load handlers, so their changes count.
  window.addEventListener('load', function () {
    loadedAt = now();
    changes.observe(document, {childList: true, subtree: true, attributes: true,
                               characterData: true});
  });

  // [work pending, ms quiet since the last activity after the load event
  // (-1: none since), whether the selector matches].
  Object.defineProperty(window, '__quillmoorSettle', {
    value: function (selector) {
      var found = true;
      if (selector) {
        try {
          found = document.querySelector(selector) !== null;
        } catch (error) {
          found = false;
        }
      }
      var quiet = loadedAt < 0 || lastActivity <= loadedAt ? -1 : Math.round(now() - lastActivity);
      return [pending, quiet, found];
    }
  });
})();
)JS";

} // namespace

// The %1 in the source becomes the settle limit in milliseconds. A timeout or interval with a
// longer delay, or with a non-function handler, goes straight to the browser's original and is not
// counted: with a limit of 2000, setTimeout(f, 500) is counted and setTimeout(f, 5000) is not. The
// script returns at once when its window function already exists, so running it twice in one
// window wraps nothing twice.
QString SettleWatch::script(std::chrono::milliseconds settleLimit)
{
    // Frames of the document have work of their own that is not waited for.
    return QStringLiteral("if (window === window.top) ") +
           QString::fromLatin1(WatchSource).arg(settleLimit.count()).trimmed();
}

QString SettleWatch::question(const QString &selector)
{
    // The selector goes in as a JSON string, whatever it holds.
    const QByteArray quoted = QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact);
    // Indexing [0] of the one-element array gives the plain string in JavaScript. A selector that
    // makes querySelector throw is reported by the script as not found. An empty one is falsy
    // there, so found stays true. When the window function is absent, the expression yields null.
    return QStringLiteral("window.__quillmoorSettle ? window.__quillmoorSettle(%1[0]) : null")
        .arg(QString::fromUtf8(quoted));
}

SettleWatch::State SettleWatch::answer(const QVariant &reply, bool selectorAsked)
{
    State state;
    const QVariantList values = reply.toList();
    // Anything but a three-element list, such as the null from a document where the script never
    // ran, is read as a page with no script work. It is settled and final, and it counts as found
    // only when no selector was asked, since nothing could be looked up.
    if (values.size() != 3) {
        state.found = !selectorAsked;
        state.final = true;
        return state;
    }
    const int pending = values.at(0).toInt();
    const int quiet = values.at(1).toInt();
    // Settled needs no pending work and either no activity since the load event (quiet -1) or at
    // least QuietTime of quiet. With QuietTime 50, quiet 80 is settled and quiet 20 is not.
    state.settled = pending == 0 && (quiet < 0 || quiet >= int(QuietTime.count()));
    // Only a page that is waiting on quiet gets a quietLeft; with work pending, it stays 0. For
    // example, quiet 20 leaves 50 - 20 = 30 ms.
    if (pending == 0 && !state.settled)
        state.quietLeft = QuietTime - std::chrono::milliseconds(quiet);
    state.found = values.at(2).toBool();
    return state;
}
