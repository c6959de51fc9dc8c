#pragma once

#include <QWebEnginePage>

// The invisible browser the documents are loaded into. It is never shown
// and keeps to itself: no new windows, no permissions, no page dialogs.
class HiddenWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    HiddenWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Schemes the engine shows itself; others would be handed to other programs.
    static bool rendersScheme(const QString &scheme);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
};
