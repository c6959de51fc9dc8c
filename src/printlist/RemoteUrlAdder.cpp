/*
 * Asks for one web address in an input box and appends it to the print list model, running each
 * part as a step of a GuardedRoutine for this command.
 */
#include "printlist/RemoteUrlAdder.h"

#include "core/Dialogs.h"
#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "printlist/PrintListModel.h"

RemoteUrlAdder::RemoteUrlAdder(Dialogs &dialogs, PrintListModel &list)
    : m_dialogs(dialogs), m_list(list)
{}

void RemoteUrlAdder::run()
{
    GuardedRoutine guard(m_dialogs, ErrorLocation::addRemoteUrl());
    QString answer;
    guard.step(ErrorLines::AddRemoteUrl::AskAddress, [&] {
        answer = m_dialogs.inputBox(QStringLiteral("Enter website address to add: "), QString(),
                                    QString());
    });
    // An empty answer adds nothing.
    if (answer.isEmpty())
        return;
    guard.step(ErrorLines::AddRemoteUrl::Add, [&] { add(answer); });
}

// add checks for an empty text again because it can also be called without run.
void RemoteUrlAdder::add(const QString &text)
{
    // Taken as typed: no trimming, no check of its form.
    if (!text.isEmpty())
        m_list.appendEntry(text);
}
