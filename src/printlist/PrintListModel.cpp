#include "printlist/PrintListModel.h"

PrintListModel::PrintListModel(QObject *parent) : QAbstractListModel(parent) {}

int PrintListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_texts.size());
}

int PrintListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_hasColumn ? 0 : 1;
}

QVariant PrintListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_texts.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_texts.at(index.row());
    return QVariant();
}

QVariant PrintListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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

void PrintListModel::append(const QString &text)
{
    insert(int(m_texts.size()), text);
}

void PrintListModel::append(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    const int first = int(m_texts.size());
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    m_texts.append(texts);
    endInsertRows();
}

void PrintListModel::insert(int row, const QString &text)
{
    beginInsertRows(QModelIndex(), row, row);
    m_texts.insert(row, text);
    endInsertRows();
}

void PrintListModel::setText(int row, const QString &text)
{
    m_texts[row] = text;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void PrintListModel::remove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_texts.removeAt(row);
    endRemoveRows();
}

void PrintListModel::clear()
{
    beginResetModel();
    m_texts.clear();
    endResetModel();
}
