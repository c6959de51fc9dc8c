/*
 * A tree view set up as a flat, single-selection list over a PrintListModel. It shares the model's
 * selection model, scrolls when the model asks, and puts a warning icon on entries that carry a
 * problem text. Presses, moves, key presses and drops of local files are turned into signals for
 * the window. Its public methods count entries and columns from 1, while the view counts rows and
 * columns from 0.
 */
#include "app/PrintListView.h"

#include "app/Twips.h"
#include "core/AppError.h"
#include "printlist/PrintListModel.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// A warning sign before each entry that did not print as itself.
class MarkedEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Entries with an empty problem text keep their usual look; any other entry gets the
        // style's warning icon.
        if (index.data(PrintListModel::ProblemRole).toString().isEmpty())
            return;
        const QWidget *view = option->widget;
        const QStyle *style = view ? view->style() : QApplication::style();
        option->icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, view);
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
};

} // namespace

PrintListView::PrintListView(PrintListModel &entries, QWidget *parent)
    : QTreeView(parent), m_entries(entries)
{
    setModel(&m_entries);
    setItemDelegate(new MarkedEntryDelegate(this));
    // Using the model's own selection model means selection changes made through the model show
    // here too.
    setSelectionModel(m_entries.selectionModel());
    connect(&m_entries, &PrintListModel::revealRequested, this,
            [this](const QModelIndex &index) { scrollTo(index, EnsureVisible); });
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    // Reordering by mouse is the program's own; the view neither drags nor scrolls by itself.
    setAutoScroll(false);
    // Tracking lets moves with no button held reach mouseMoveEvent, and so the mouseMoved signal.
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void PrintListView::addColumn(const QString &headerText)
{
    m_entries.addColumn(headerText);
}

void PrintListView::setColumnWidthTwips(int column, int twips)
{
    // Columns are counted from 1: with two columns, 1 and 2 pass and map to view columns 0 and 1,
    // while 0 or 3 throws IndexOutOfBounds.
    if (column < 1 || column > m_entries.columnCount())
        throw AppError(AppError::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
    setColumnWidth(column - 1, twipsToPixels(twips));
}

std::optional<ListEntry> PrintListView::entryAtPoint(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    // Row 0 is entry 1.
    return ListEntry{index.row() + 1, m_entries.entryText(index.row() + 1)};
}

void PrintListView::mousePressEvent(QMouseEvent *event)
{
    // Sent before the view handles the press, so listeners hear it even for a press on the blank
    // part.
    emit mouseDown();
    if (!indexAt(event->position().toPoint()).isValid()) {
        // A press on the blank part keeps the selection: a double-click
        // there removes the selected entry.
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QTreeView::mousePressEvent(event);
    // Sent only for a press on an entry, after the view has selected it.
    emit itemClick();
}

void PrintListView::mouseMoveEvent(QMouseEvent *event)
{
    // With a button held the view would move the selection itself; the
    // drag handler decides that.
    if (event->buttons() == Qt::NoButton)
        QTreeView::mouseMoveEvent(event);
    emit mouseMoved(event->position().toPoint());
}

void PrintListView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    emit mouseUp();
}

void PrintListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    emit doubleClick();
}

void PrintListView::keyPressEvent(QKeyEvent *event)
{
    // Listeners hear the key before the view moves the selection with it.
    emit keyDown(event->key(), event->modifiers());
    QTreeView::keyPressEvent(event);
}

// Only URLs that are local files count; a drag carrying nothing else is refused by every drag
// handler below.
static QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

void PrintListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (localPaths(event->mimeData()).isEmpty())
        event->ignore(); // shows the no-drop pointer
    else
        event->acceptProposedAction();
}

void PrintListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (localPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PrintListView::dropEvent(QDropEvent *event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Signalled only after the drop is accepted, with the paths in the drag's order.
    emit filesDropped(paths);
}
