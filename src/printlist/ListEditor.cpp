/*
 * Edits the print list for the main window's list buttons and keys, skipping every action while
 * the busy check answers true. Moves are done as a copy and a delete on the list model's 1-based
 * positions, each step run through a GuardedRoutine under its own error line. The selected
 * position is read through selectedPosition, which raises AppError when nothing is selected.
 */
#include "printlist/ListEditor.h"

#include "core/AppError.h"
#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "printlist/PrintListModel.h"

ListEditor::ListEditor(Dialogs &dialogs, PrintListModel &list, std::function<bool()> busy,
                       std::function<void()> focusList)
    : m_dialogs(dialogs), m_list(list), m_busy(std::move(busy)), m_focusList(std::move(focusList))
{}

// Positions are 1-based: the top entry is 1 and the last equals entryCount(), which is what the
// end tests in moveUp and moveDown rely on.
int ListEditor::selectedPosition() const
{
    const std::optional<ListEntry> selected = m_list.selectedEntry();
    if (!selected)
        throw AppError(AppError::ObjectVariableNotSet,
                       QStringLiteral("Object variable or With block variable not set"));
    return selected->position;
}

void ListEditor::moveUp()
{
    if (m_busy())
        return;
    GuardedRoutine guard(m_dialogs, ErrorLocation::moveEntryUp());
    if (!guard.test(ErrorLines::MoveEntry::ListHasEntries, [&] { return m_list.entryCount() > 0; }))
        return;
    int p = 0;
    guard.step(ErrorLines::MoveEntry::ReadSelection, [&] { p = selectedPosition(); });
    // Position 1 is the top, so an entry there cannot rise; the list only gets the focus back.
    if (guard.test(ErrorLines::MoveEntry::AtTheEnd, [&] { return selectedPosition() < 2; })) {
        guard.step(ErrorLines::MoveEntry::FocusAtTheEnd, [&] { m_focusList(); });
        return;
    }
    // With p = 3 the copy goes in at 2, which pushes the original from 3 to 4; that is why the
    // removal below takes p + 1, not p.
    guard.step(ErrorLines::MoveEntry::CopyEntry,
               [&] { m_list.insertEntry(p - 1, m_list.entryText(p)); });
    guard.step(ErrorLines::MoveEntry::RemoveOldPlace, [&] { m_list.removeEntry(p + 1); });
    guard.step(ErrorLines::MoveEntry::SelectMoved, [&] { m_list.selectEntry(p - 1); });
    guard.step(ErrorLines::MoveEntry::RevealMoved, [&] { m_list.revealEntry(p - 1); });
    guard.step(ErrorLines::MoveEntry::FocusList, [&] { m_focusList(); });
}

void ListEditor::moveDown()
{
    if (m_busy())
        return;
    GuardedRoutine guard(m_dialogs, ErrorLocation::moveEntryDown());
    if (!guard.test(ErrorLines::MoveEntry::ListHasEntries, [&] { return m_list.entryCount() > 0; }))
        return;
    int p = 0;
    guard.step(ErrorLines::MoveEntry::ReadSelection, [&] { p = selectedPosition(); });
    // The last entry sits at entryCount(), so it cannot go lower.
    if (guard.test(ErrorLines::MoveEntry::AtTheEnd,
                   [&] { return selectedPosition() >= m_list.entryCount(); })) {
        guard.step(ErrorLines::MoveEntry::FocusAtTheEnd, [&] { m_focusList(); });
        return;
    }
    // With p = 2 the copy goes in at 4, after the next entry; removing the original at 2 shifts
    // the copy up to 3, which is p + 1, the place selected below.
    guard.step(ErrorLines::MoveEntry::CopyEntry,
               [&] { m_list.insertEntry(p + 2, m_list.entryText(p)); });
    guard.step(ErrorLines::MoveEntry::RemoveOldPlace, [&] { m_list.removeEntry(p); });
    guard.step(ErrorLines::MoveEntry::SelectMoved, [&] { m_list.selectEntry(p + 1); });
    guard.step(ErrorLines::MoveEntry::RevealMoved, [&] { m_list.revealEntry(p + 1); });
    guard.step(ErrorLines::MoveEntry::FocusList, [&] { m_focusList(); });
}

void ListEditor::clear()
{
    if (m_busy())
        return;
    GuardedRoutine guard(m_dialogs, ErrorLocation::clearList());
    guard.step(ErrorLines::ClearList::Clear, [&] { m_list.clearEntries(); });
}

void ListEditor::removeSelected()
{
    // Unlike the moves, no GuardedRoutine here, and with nothing selected it quietly does nothing.
    if (m_busy() || m_list.entryCount() == 0)
        return;
    if (const std::optional<ListEntry> selected = m_list.selectedEntry())
        m_list.removeEntry(selected->position);
}
