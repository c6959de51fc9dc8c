#pragma once

#include "core/Dialogs.h"

class QWidget;

// The dialogs a person sees: QMessageBox and QInputDialog over the main window.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *owner = nullptr);

    void setOwner(QWidget *owner) { m_owner = owner; }

    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString &prompt, const QString &title,
                     const QString &defaultText) override;

    QString showOpen(const OpenFileRequest &request) override;
    QString browseForFolder(const QString &prompt, const QString &startFolder) override;

    // "HTML Files (*.htm;*.html)|*.htm;*.html|" as Qt name filters:
    // "HTML Files (*.htm *.html)"; "*.*" means every file.
    static QStringList nameFilters(const QString &filter);

    // The dialog's answer for the chosen files, all in one folder; raises
    // AppError::FileNamesTooLong when it does not fit.
    static QString openAnswer(const QString &folder, const QStringList &names);

    // CR LF, lone CR and lone LF each become one line break.
    static QString withUnixLineBreaks(const QString &text);

private:
    QWidget *m_owner;
};
