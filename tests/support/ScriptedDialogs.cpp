#include "support/ScriptedDialogs.h"

Dialogs::Answer ScriptedDialogs::messageBox(const QString &text, const QString &title,
                                            Buttons buttons, Icon icon)
{
    m_shown.append({Shown::Kind::Message, text, titleOrApplicationTitle(title), buttons, icon, {}});
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title,
                                  const QString &defaultText)
{
    m_shown.append({Shown::Kind::Input, prompt, titleOrApplicationTitle(title), Buttons::Ok,
                    Icon::None, defaultText});
    return m_inputs.isEmpty() ? QString() : m_inputs.dequeue();
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::messages() const
{
    QList<Shown> result;
    for (const Shown &box : m_shown) {
        if (box.kind == Shown::Kind::Message)
            result.append(box);
    }
    return result;
}
