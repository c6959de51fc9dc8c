#pragma once

#include "printing/LoadReason.h"

#include "printing/PageAccess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

#include "printing/DevToolsPipe.h"

// One page of the browser, in a browser context of its own (its own
// cookies, its own renderer), driven over the DevTools protocol. It keeps
// to itself: no dialogs, windows, downloads or print dialogs of the page
// reach anyone; the reader's cookies, headers and login go to the entries'
// own origins only. Closing it (deleting it) closes its context and with
// it the page's renderer, also one stuck in a script.
class BrowserTab : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        // Cookies, headers, the login, the style sheet added to every
        // document after its own, and whether scripts run.
        PageAccess access;
        // Run in the document before any of its own scripts (empty: none).
        QString watchScript;
        // "screen" lays documents out as on screen; empty: as printed.
        QString media;
    };

    // How a document goes on paper.
    struct PdfSettings
    {
        QPageLayout layout;
        int scalePercent = 100;
        bool backgrounds = true;
        bool outline = false;
    };

    BrowserTab(DevToolsPipe &pipe, const Setup &setup, QObject *parent = nullptr);
    ~BrowserTab() override;

    // Starts loading the address; loadFinished() follows once for it.
    void load(const QUrl &url);
    void stopLoading();
    // The address of the document shown, after redirects.
    QUrl url() const { return m_url; }
    QString title() const { return m_title; }
    // A document came in place of the one before since the last load().
    bool committedSinceLoad() const { return m_committed; }
    // Why the last load failed; none when it did not.
    LoadReason failure() const { return m_failure; }
    // The renderer crashed or the browser ended: the page answers no more.
    bool gone() const { return m_gone; }
    // The page's id in the browser; empty until it is made.
    QString targetId() const { return m_targetId; }

    // Runs the expression in the document; the answer is its JSON value,
    // invalid when it threw or the page is gone. Never comes after the
    // tab is deleted.
    void evaluate(const QString &expression, const std::function<void(const QVariant &)> &answer);
    // Renders the document to PDF; empty when that failed.
    void printToPdf(const PdfSettings &settings,
                    const std::function<void(const QByteArray &)> &answer);

    // Schemes the engine shows itself; others would be handed to other programs.
    static bool rendersScheme(const QString &scheme);
    // The short code of a navigation error the browser gives ("net::ERR_...").
    static LoadReason reasonOf(const QString &errorText);

signals:
    void loadFinished(bool ok);
    void rendererGone();

private:
    void created(const QString &browserContextId);
    void attached(const QString &sessionId);
    void ready();
    void send(const QString &method, const QJsonObject &params = {},
              std::function<void(const QJsonObject &, const QString &)> answer = nullptr);
    void onEvent(const QString &method, const QJsonObject &params, const QString &sessionId);
    void onRequestPaused(const QJsonObject &params);
    void onAuthRequired(const QJsonObject &params);
    void onGone();
    void finishLoad(bool ok);
    void addStyle();
    // Puts a page of its own in place of the engine's empty error page,
    // saying what went wrong, as a browser shows it.
    void showErrorPage();
    QJsonArray cookies() const;

    // Pages set to go may outlive the browser.
    QPointer<DevToolsPipe> m_pipe;
    Setup m_setup;
    QString m_contextId;
    QString m_targetId;
    QString m_sessionId;
    int m_setupCalls = 0;
    bool m_ready = false;
    // Calls made before the page was ready, sent once it is.
    QList<std::function<void()>> m_waiting;
    QUrl m_url;
    QString m_title;
    QString m_errorText;
    LoadReason m_failure;
    int m_status = 0;
    bool m_committed = false;
    // The document shown is the engine's error page for m_url.
    bool m_errorPage = false;
    bool m_answered = false;
    bool m_loadReported = false;
    bool m_loginGiven = false;
    bool m_gone = false;
    // Navigations carry the generation they were asked in.
    quint64 m_generation = 0;
};
