/*
 * Holds the print list's texts as one-column rows, along with per-row problem reasons and a
 * selection model over itself. Every change to the texts first calls clearMarks, because reasons
 * are keyed by row and an insert or removal would shift them onto other entries. markProblem adds
 * reasons after a print run. Public positions are 1-based and checked by checkedRow, which throws
 * AppError when a position is out of range.
 */
#include "printlist/PrintListModel.h"

#include "core/AppError.h"
#include "core/ShownText.h"

// The selection model is built over this model, so it stays valid for the model's whole life.
PrintListModel::PrintListModel(QObject *parent) : QAbstractListModel(parent), m_selection(this) {}

int PrintListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_texts.size());
}

int PrintListModel::columnCount(const QModelIndex &parent) const
{
    // No column exists until addColumn, so a view shows nothing even though rowCount already
    // counts the texts.
    return parent.isValid() || !m_hasColumn ? 0 : 1;
}

QVariant PrintListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_texts.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return ShownText::withoutPassword(m_texts.at(index.row()));
    // value gives an empty string for an unmarked row.
    const QString problem = m_problems.value(index.row());
    // A long entry shows whole in its tooltip, with why it did not print.
    if (role == Qt::ToolTipRole)
        return ShownText::withoutPassword(m_texts.at(index.row())) +
               (problem.isEmpty() ? QString() : QStringLiteral("\n") + problem);
    // A role other than display and tooltip has data only on a marked row.
    if (problem.isEmpty())
        return QVariant();
    if (role == ProblemRole)
        return problem;
    if (role == Qt::AccessibleDescriptionRole)
        return QStringLiteral("Not printed: ") + problem;
    return QVariant();
}

QVariant PrintListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only section 0 across the top has a header.
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole && m_hasColumn)
        return m_header;
    return QVariant();
}

void PrintListModel::addColumn(const QString &headerText)
{
    beginInsertColumns(QModelIndex(), 0, 0);
    m_header = headerText;
    m_hasColumn = true;
    endInsertColumns();
}

int PrintListModel::checkedRow(int position, int count) const
{
    if (position < 1 || position > count)
        throw AppError(AppError::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
    return position - 1;
}

void PrintListModel::appendEntry(const QString &text)
{
    // Appending is inserting at one past the last position, so it clears marks like any insert.
    insertEntry(entryCount() + 1, text);
}

void PrintListModel::appendEntries(const QStringList &texts)
{
    // beginInsertRows needs last >= first, which an empty list would break. With 3 entries,
    // appending 2 announces rows 3 to 4.
    if (texts.isEmpty())
        return;
    clearMarks();
    const int first = entryCount();
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    m_texts.append(texts);
    endInsertRows();
}

void PrintListModel::insertEntry(int position, const QString &text)
{
    clearMarks();
    // count + 1 lets position entryCount() + 1 through as an append.
    const int row = checkedRow(position, entryCount() + 1);
    beginInsertRows(QModelIndex(), row, row);
    m_texts.insert(row, text);
    endInsertRows();
}

QString PrintListModel::entryText(int position) const
{
    return m_texts.at(checkedRow(position, entryCount()));
}

void PrintListModel::setEntryText(int position, const QString &text)
{
    clearMarks();
    const int row = checkedRow(position, entryCount());
    m_texts[row] = text;
    const QModelIndex changed = index(row, 0);
    // Only the display role is announced as changed.
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void PrintListModel::removeEntry(int position)
{
    clearMarks();
    const int row = checkedRow(position, entryCount());
    beginRemoveRows(QModelIndex(), row, row);
    m_texts.removeAt(row);
    endRemoveRows();
}

void PrintListModel::clearEntries()
{
    clearMarks();
    beginResetModel();
    m_texts.clear();
    endResetModel();
}

void PrintListModel::markProblem(int position, const QString &reason)
{
    const int row = checkedRow(position, entryCount());
    // insert replaces any earlier reason for the same row.
    m_problems.insert(row, reason);
    const QModelIndex marked = index(row, 0);
    emit dataChanged(marked, marked);
}

void PrintListModel::clearMarks()
{
    // The keys are copied first so the rows are announced after the hash is empty, when data
    // already returns no reason for them. A row beyond the texts is not announced.
    const QList<int> rows = m_problems.keys();
    m_problems.clear();
    for (int row : rows) {
        if (row < m_texts.size())
            emit dataChanged(index(row, 0), index(row, 0));
    }
}

std::optional<ListEntry> PrintListModel::selectedEntry() const
{
    // Only the first selected row is returned, with its 1-based position.
    const QModelIndexList rows = m_selection.selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    const int row = rows.first().row();
    return ListEntry{row + 1, m_texts.at(row)};
}

void PrintListModel::selectEntry(int position)
{
    const QModelIndex selected = index(checkedRow(position, entryCount()), 0);
    m_selection.setCurrentIndex(selected,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PrintListModel::revealEntry(int position)
{
    // The model scrolls nothing itself; it emits the row's index for whichever view listens.
    emit revealRequested(index(checkedRow(position, entryCount()), 0));
}
