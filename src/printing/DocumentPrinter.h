#pragma once

#include <QObject>
#include <QUrl>
#include <chrono>
#include <memory>

class BoundedWait;
class Dialogs;
class HiddenWebPage;
class Printers;
class QWebEngineProfile;

// Prints one entry of the list: loads it into the hidden browser, waits
// until it and its web fonts are loaded (at most the load limit), renders it
// to PDF and hands that to the default printer. Reports its own failures.
class DocumentPrinter : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds LoadLimit{60};

    DocumentPrinter(Dialogs &dialogs, Printers &printers, QObject *parent = nullptr,
                    std::chrono::milliseconds loadLimit = LoadLimit);
    ~DocumentPrinter() override;

    void DoItByFile(const QString &entryText);

    // An absolute or existing relative path becomes a file URL; anything
    // else is read as a web address ("about:blank" when it names nothing).
    static QUrl urlForEntry(const QString &entryText);

private:
    void Navigate(const QString &entryText);
    void waitForDocument();
    void waitForLoad(BoundedWait &wait);
    QByteArray renderPdf();

    Dialogs &m_dialogs;
    Printers &m_printers;
    std::unique_ptr<QWebEngineProfile> m_profile;
    // WebBrowser1: the hidden browser every entry is loaded into.
    std::unique_ptr<HiddenWebPage> m_webBrowser1;
    std::chrono::milliseconds m_loadLimit;
    bool m_loadFinished = false;
    QUrl m_previousUrl;
    QUrl m_requestedUrl;
    quint64 m_generation = 0;
};
