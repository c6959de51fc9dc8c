#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The entries of the print list: texts in display order, nothing else.
class PrintListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PrintListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds the one column; the list shows no rows before it exists.
    void addColumn(const QString &headerText);

    // Row operations take 0-based rows the caller has checked.
    const QString &text(int row) const { return m_texts.at(row); }
    void append(const QString &text);
    void append(const QStringList &texts);
    void insert(int row, const QString &text);
    void setText(int row, const QString &text);
    void remove(int row);
    void clear();

private:
    QStringList m_texts;
    QString m_header;
    bool m_hasColumn = false;
};
