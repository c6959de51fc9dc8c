#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>

// Dialogs answered by the test instead of a person; every box shown is recorded.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        enum class Kind { Message, Input } kind;
        QString text;
        QString title; // as the person would see it (application title filled in)
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString defaultText;
    };

    // Answers given in order; a message box without a queued answer gets
    // OK (or Yes), an input box without one gets "" as on Cancel.
    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    void queueInput(const QString &text) { m_inputs.enqueue(text); }

    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString &prompt, const QString &title,
                     const QString &defaultText) override;

    const QList<Shown> &shown() const { return m_shown; }
    QList<Shown> messages() const;
    void clear() { m_shown.clear(); }

private:
    QQueue<Answer> m_answers;
    QQueue<QString> m_inputs;
    QList<Shown> m_shown;
};
