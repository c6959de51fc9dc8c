#include "app/ListDragger.h"

#include "app/PrintListView.h"
#include "core/AppError.h"
#include "platform/CursorPicture.h"
#include "printlist/PrintListModel.h"

ListDragger::ListDragger(PrintListView &list, Window window)
    : m_list(list), m_window(std::move(window))
{}

void ListDragger::mouseDown()
{
    m_dragArmed = true;
}

void ListDragger::itemClick()
{
    // The busy pointer of a print run refuses a drag as it refuses every
    // edit: the run takes its entries by position.
    if (m_window.busy()) {
        m_draggedEntry.reset();
        return;
    }
    try {
        m_list.viewport()->setCursor(
            LoadCursorPicture(m_window.programFolder + QLatin1String("/drag.ico")));
    } catch (const AppError &) {
        // No usable drag icon: the arrow stays.
        m_list.viewport()->setCursor(Qt::ArrowCursor);
    }
    const std::optional<ListEntry> selected = m_list.entries().selectedEntry();
    m_draggedEntry = selected ? std::optional<int>(selected->position) : std::nullopt;
}

void ListDragger::mouseMove(const QPoint &point)
{
    // A drag that began before the window got busy, or on the blank part
    // below the rows, moves nothing while it is.
    if (m_window.busy()) {
        m_draggedEntry.reset();
        return;
    }
    m_window.showArrow();
    if (!m_dragArmed)
        return;
    const std::optional<ListEntry> target = m_list.entryAtPoint(point);
    if (!target || !m_draggedEntry || *m_draggedEntry > m_list.entries().entryCount())
        return;
    const QString dragged = m_list.entries().entryText(*m_draggedEntry);
    if (target->text == dragged)
        return;
    m_list.entries().setEntryText(*m_draggedEntry, target->text);
    m_list.entries().setEntryText(target->position, dragged);
    m_list.entries().selectEntry(target->position);
    m_draggedEntry = target->position;

    const int y = m_window.cursorPosition().y();
    if (y < UpperScrollRow && target->position >= 2)
        m_list.entries().revealEntry(target->position - 1);
    else if (y >= LowerScrollRow && m_list.entries().entryCount() >= target->position + 1)
        m_list.entries().revealEntry(target->position + 1);
}

void ListDragger::mouseUp()
{
    m_dragArmed = false;
    m_list.viewport()->setCursor(Qt::ArrowCursor);
}
