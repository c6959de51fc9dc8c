/*
 * Shows the print list model in a flat, single-selection tree view and offers 1-based position
 * methods over it. Each position method turns the position into a row through checkedRow, which
 * throws AppError before the model is touched. The view's mouse, key and drop events are passed on
 * as signals, so the main window's handlers decide what presses, drags and drops do.
 */
#include "printlist/PrintList.h"

#include "core/AppError.h"
#include "core/Twips.h"
#include "printlist/PrintListModel.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

PrintList::PrintList(QWidget *parent) : QTreeView(parent), m_model(new PrintListModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    // Reordering by mouse is the program's own; the view neither drags nor scrolls by itself.
    setAutoScroll(false);
    // Tracking lets mouseMoved fire while no button is held, not only during a drag.
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);
    // Drops arrive at the viewport, so it has to accept them as well as the view.
    viewport()->setAcceptDrops(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void PrintList::addColumn(const QString &headerText)
{
    m_model->addColumn(headerText);
}

void PrintList::setColumnWidthTwips(int column, int twips)
{
    // Columns are 1-based here: with one column only 1 is accepted, and it becomes view column 0.
    if (column < 1 || column > m_model->columnCount())
        throw AppError(AppError::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
    setColumnWidth(column - 1, twipsToPixels(twips));
}

int PrintList::checkedRow(int position, int count) const
{
    // count is the highest position allowed. With count 3, positions 1..3 map to rows 0..2, and 0
    // or 4 throws.
    if (position < 1 || position > count)
        throw AppError(AppError::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
    return position - 1;
}

void PrintList::AppendEntry(const QString &text)
{
    m_model->append(text);
}

void PrintList::AppendEntries(const QStringList &texts)
{
    m_model->append(texts);
}

void PrintList::InsertEntry(int position, const QString &text)
{
    // Allowing one past the last entry means inserting at EntryCount() + 1 appends.
    m_model->insert(checkedRow(position, EntryCount() + 1), text);
}

int PrintList::EntryCount() const
{
    return m_model->rowCount();
}

QString PrintList::EntryText(int position) const
{
    return m_model->text(checkedRow(position, EntryCount()));
}

void PrintList::SetEntryText(int position, const QString &text)
{
    m_model->setText(checkedRow(position, EntryCount()), text);
}

void PrintList::RemoveEntry(int position)
{
    m_model->remove(checkedRow(position, EntryCount()));
}

void PrintList::ClearEntries()
{
    m_model->clear();
}

std::optional<ListEntry> PrintList::SelectedEntry() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // Only the first selected row counts; the position returned is that row plus 1.
    const int row = rows.first().row();
    return ListEntry{row + 1, m_model->text(row)};
}

void PrintList::SelectEntry(int position)
{
    const int row = checkedRow(position, EntryCount());
    const QModelIndex index = m_model->index(row, 0);
    // ClearAndSelect with Rows replaces any earlier selection and also makes the entry current.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

void PrintList::RevealEntry(int position)
{
    scrollTo(m_model->index(checkedRow(position, EntryCount()), 0), EnsureVisible);
}

std::optional<ListEntry> PrintList::EntryAtPoint(const QPoint &point) const
{
    // indexAt works in viewport coordinates, which is why the point must be given in them.
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    return ListEntry{index.row() + 1, m_model->text(index.row())};
}

bool PrintList::ContainsEntry(const QString &text) const
{
    const int count = EntryCount();
    for (int row = 0; row < count; ++row) {
        if (m_model->text(row) == text)
            return true;
    }
    return false;
}

void PrintList::mousePressEvent(QMouseEvent *event)
{
    // mouseDown goes out for every press, before the view changes the selection. itemClick follows
    // only a press on an entry, after the base handler has selected it.
    emit mouseDown();
    if (!indexAt(event->position().toPoint()).isValid()) {
        // A press on the blank part keeps the selection: a double-click
        // there removes the selected entry.
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QTreeView::mousePressEvent(event);
    emit itemClick();
}

void PrintList::mouseMoveEvent(QMouseEvent *event)
{
    // With a button held the view would move the selection itself; the
    // drag handler decides that.
    if (event->buttons() == Qt::NoButton)
        QTreeView::mouseMoveEvent(event);
    // mouseMoved goes out for every move, with or without a button held.
    emit mouseMoved(event->position().toPoint());
}

void PrintList::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    emit mouseUp();
}

void PrintList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    emit doubleClick();
}

void PrintList::keyPressEvent(QKeyEvent *event)
{
    // keyDown goes out before the view handles the key, so a handler sees the selection as it was
    // before arrow keys move it.
    emit keyDown(event->key(), event->modifiers());
    QTreeView::keyPressEvent(event);
}

static QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    // Non-local URLs are left out, so a drag that carries only those yields an empty list and is
    // refused.
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

void PrintList::dragEnterEvent(QDragEnterEvent *event)
{
    if (localPaths(event->mimeData()).isEmpty())
        event->ignore(); // shows the no-drop pointer
    else
        event->acceptProposedAction();
}

void PrintList::dragMoveEvent(QDragMoveEvent *event)
{
    if (localPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PrintList::dropEvent(QDropEvent *event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // The paths go out in the order in which the mime data lists its URLs.
    event->acceptProposedAction();
    emit filesDropped(paths);
}
