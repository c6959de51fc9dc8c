/*
 * Each dialog method records what it would have shown in m_shown, then answers from its own queue
 * in order, falling back to a default when that queue is empty. The message box defaults to OK or
 * Yes, and the other dialogs default to an empty string, as on Cancel. messages() filters the
 * record down to message boxes.
 */
#include "support/ScriptedDialogs.h"

#include "core/AppError.h"

Dialogs::Answer ScriptedDialogs::messageBox(const QString &text, const QString &title,
                                            Buttons buttons, Icon icon)
{
    Shown shown;
    shown.kind = Shown::Kind::Message;
    shown.text = text;
    shown.title = titleOrApplicationTitle(title);
    shown.buttons = buttons;
    shown.icon = icon;
    m_shown.append(shown);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // With no queued answer, YesNo gets Yes and every other button set gets Ok.
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title,
                                  const QString &defaultText)
{
    Shown shown;
    shown.kind = Shown::Kind::Input;
    shown.text = prompt;
    shown.title = titleOrApplicationTitle(title);
    shown.defaultText = defaultText;
    m_shown.append(shown);
    return m_inputs.isEmpty() ? QString() : m_inputs.dequeue();
}

QString ScriptedDialogs::showOpen(const OpenFileRequest &request)
{
    Shown shown;
    shown.kind = Shown::Kind::Open;
    // The open dialog has no separate prompt, so its title fills both text and title.
    shown.text = request.title;
    shown.title = request.title;
    shown.filter = request.filter;
    shown.multiSelect = request.multiSelect;
    m_shown.append(shown);
    // An empty queue yields "" as on Cancel; a queued nullopt (from queueTooManyFiles) throws
    // instead of returning.
    const std::optional<QString> answer =
        m_openAnswers.isEmpty() ? std::optional<QString>(QString()) : m_openAnswers.dequeue();
    if (!answer)
        throw AppError(AppError::FileNamesTooLong,
                       QStringLiteral("The file name buffer is too small"));
    return *answer;
}

QString ScriptedDialogs::browseForFolder(const QString &prompt, const QString &startFolder)
{
    Shown shown;
    shown.kind = Shown::Kind::Folder;
    shown.text = prompt;
    // The folder dialog's prompt fills both text and title; the start folder is kept in
    // defaultText.
    shown.title = prompt;
    shown.defaultText = startFolder;
    m_shown.append(shown);
    return m_folders.isEmpty() ? QString() : m_folders.dequeue();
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
