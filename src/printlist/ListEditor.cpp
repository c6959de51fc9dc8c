#include "printlist/ListEditor.h"

#include "core/AppError.h"
#include "core/GuardedRoutine.h"
#include "printlist/PrintList.h"

ListEditor::ListEditor(Dialogs &dialogs, PrintList &list, std::function<bool()> busy)
    : m_dialogs(dialogs), m_list(list), m_busy(std::move(busy))
{}

int ListEditor::selectedPosition() const
{
    const std::optional<ListEntry> selected = m_list.SelectedEntry();
    if (!selected)
        throw AppError(AppError::ObjectVariableNotSet,
                       QStringLiteral("Object variable or With block variable not set"));
    return selected->position;
}

void ListEditor::moveUp()
{
    if (m_busy())
        return;
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.Form1.PushButton4_Click "));
    if (!guard.test(102, [&] { return m_list.EntryCount() > 0; }))
        return;
    int p = 0;
    guard.step(104, [&] { p = selectedPosition(); });
    if (guard.test(106, [&] { return selectedPosition() < 2; })) {
        guard.step(108, [&] { m_list.setFocus(); });
        return;
    }
    guard.step(110, [&] { m_list.InsertEntry(p - 1, m_list.EntryText(p)); });
    guard.step(112, [&] { m_list.RemoveEntry(p + 1); });
    guard.step(114, [&] { m_list.SelectEntry(p - 1); });
    guard.step(116, [&] { m_list.RevealEntry(p - 1); });
    guard.step(118, [&] { m_list.setFocus(); });
}

void ListEditor::moveDown()
{
    if (m_busy())
        return;
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.Form1.PushButton6_Click "));
    if (!guard.test(102, [&] { return m_list.EntryCount() > 0; }))
        return;
    int p = 0;
    guard.step(104, [&] { p = selectedPosition(); });
    if (guard.test(106, [&] { return selectedPosition() >= m_list.EntryCount(); })) {
        guard.step(108, [&] { m_list.setFocus(); });
        return;
    }
    guard.step(110, [&] { m_list.InsertEntry(p + 2, m_list.EntryText(p)); });
    guard.step(112, [&] { m_list.RemoveEntry(p); });
    guard.step(114, [&] { m_list.SelectEntry(p + 1); });
    guard.step(116, [&] { m_list.RevealEntry(p + 1); });
    guard.step(118, [&] { m_list.setFocus(); });
}

void ListEditor::clear()
{
    if (m_busy())
        return;
    GuardedRoutine guard(m_dialogs, QStringLiteral("in Lumbra2021/08/31.Form1.PushButton9_Click "));
    guard.step(102, [&] { m_list.ClearEntries(); });
}

void ListEditor::removeSelected()
{
    if (m_busy() || m_list.EntryCount() == 0)
        return;
    if (const std::optional<ListEntry> selected = m_list.SelectedEntry())
        m_list.RemoveEntry(selected->position);
}
