#pragma once

#include "core/Dialogs.h"

#include <QList>
#include <QQueue>
#include <optional>

// Dialogs answered by the test instead of a person; every box shown is recorded.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        enum class Kind { Message, Input, Open, Folder } kind = Kind::Message;
        QString text;
        QString title; // as the person would see it (application title filled in)
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString defaultText;
        QString filter;
        bool multiSelect = false;
    };

    // Answers given in order; a message box without a queued answer gets
    // OK (or Yes), an input box without one gets "" as on Cancel.
    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    void queueInput(const QString &text) { m_inputs.enqueue(text); }
    // The answer of the next open-file dialog, in the dialog's own shape.
    void queueOpenAnswer(const QString &answer) { m_openAnswers.enqueue(answer); }
    // The next open-file dialog raises as when the names do not fit.
    void queueTooManyFiles() { m_openAnswers.enqueue(std::nullopt); }
    // The folder the next folder dialog answers ("" for Cancel, the default).
    void queueFolder(const QString &folder) { m_folders.enqueue(folder); }

    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString &prompt, const QString &title,
                     const QString &defaultText) override;
    QString showOpen(const OpenFileRequest &request) override;
    QString browseForFolder(const QString &prompt, const QString &startFolder) override;

    const QList<Shown> &shown() const { return m_shown; }
    QList<Shown> messages() const;
    void clear() { m_shown.clear(); }

private:
    QQueue<Answer> m_answers;
    QQueue<QString> m_inputs;
    QQueue<std::optional<QString>> m_openAnswers;
    QQueue<QString> m_folders;
    QList<Shown> m_shown;
};
