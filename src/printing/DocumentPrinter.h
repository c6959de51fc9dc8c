#pragma once

#include "printing/DocumentOutcome.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <memory>

class BoundedWait;
class Dialogs;
class HiddenWebPage;
class Printers;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// Prints one entry of the list: loads it into the hidden browser, waits
// until it and its web fonts are loaded (at most the load limit), renders it
// to PDF (at most the render limit) and hands that to the default printer.
// Reports its own failures. A hidden page that hit a limit or failed to
// render is discarded with its renderer, and the next entry gets a fresh one.
class DocumentPrinter : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds LoadLimit{60};
    static constexpr std::chrono::seconds RenderLimit{60};
    // How long a stopped renderer is given to be reported gone.
    static constexpr std::chrono::seconds RendererEndLimit{5};
    // How long a renderer may take to answer whether it still runs.
    static constexpr std::chrono::seconds AnswerLimit{5};

    DocumentPrinter(Dialogs &dialogs, Printers &printers, QObject *parent = nullptr,
                    std::chrono::milliseconds loadLimit = LoadLimit,
                    std::chrono::milliseconds renderLimit = RenderLimit);
    ~DocumentPrinter() override;

    DocumentOutcome DoItByFile(const QString &entryText);

    // A document loaded and rendered, not printed: for the command line.
    struct RenderedDocument
    {
        DocumentOutcome outcome;
        // Empty when it could not be rendered (outcome.jobProblem says why).
        QByteArray pdf;
    };
    // Loads and renders one entry by the same rules as DoItByFile, and
    // shows nothing: what went wrong is in the outcome.
    RenderedDocument render(const QString &entryText);

    // Lets the hidden page and its renderer go, as at the end of a run; the
    // next entry starts a fresh one.
    void releasePage();

    // An absolute or existing relative path becomes a file URL; anything
    // else is read as a web address ("about:blank" when it names nothing).
    static QUrl urlForEntry(const QString &entryText);

signals:
    // The hidden page's renderer process ended on its own.
    void rendererGone();

private:
    HiddenWebPage &page();
    void Navigate(const QString &entryText);
    void waitForDocument(DocumentOutcome &outcome);
    bool waitForLoad(BoundedWait &wait);
    bool waitForFonts(BoundedWait &wait);
    bool committedSinceNavigate() const;
    void endRenderer();
    bool rendererAnswers();
    static QString failureReason(const QWebEngineLoadingInfo &info);
    void showEmptyPage();
    QByteArray renderPdf();

    Dialogs &m_dialogs;
    Printers &m_printers;
    std::unique_ptr<QWebEngineProfile> m_profile;
    // WebBrowser1: the hidden browser the entries are loaded into.
    std::unique_ptr<HiddenWebPage> m_webBrowser1;
    std::chrono::milliseconds m_loadLimit;
    std::chrono::milliseconds m_renderLimit;
    bool m_loadFinished = false;
    bool m_loadSucceeded = false;
    QString m_loadFailure;
    // A limit passed while this page worked: it goes after this entry.
    bool m_pageSpent = false;
    bool m_rendererGone = false;
    // A print request to the page is on its way.
    bool m_printPending = false;
    // Pages let go in the middle of a print request; each deletes itself
    // when its answer comes.
    QList<QPointer<HiddenWebPage>> m_parkedPages;
    QDateTime m_navigatedAt;
    quint64 m_generation = 0;
};
