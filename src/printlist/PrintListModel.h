#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QStringList>
#include <optional>

// One entry of the print list: its 1-based position and its text.
struct ListEntry
{
    int position;
    QString text;
    bool operator==(const ListEntry &) const = default;
};

// The entries of the print list in display order, and the one selected.
// Positions are 1-based; a position out of range raises AppError 35600.
// A view shows it through model() and selectionModel().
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
    QItemSelectionModel *selectionModel() { return &m_selection; }

    void appendEntry(const QString &text);
    // Appends several entries at once, as appendEntry would one by one.
    void appendEntries(const QStringList &texts);
    void insertEntry(int position, const QString &text);
    int entryCount() const { return int(m_texts.size()); }
    QString entryText(int position) const;
    void setEntryText(int position, const QString &text);
    void removeEntry(int position);
    void clearEntries();
    // Case-sensitive, untrimmed comparison with every entry.
    bool containsEntry(const QString &text) const { return m_texts.contains(text); }

    // The reason an entry did not print as itself in the last run, under
    // this role (and as its tooltip); empty for one that did.
    static constexpr int ProblemRole = Qt::UserRole + 1;
    // Marks the entry with why it did not print as itself; any change to
    // the list clears every mark, as they belong to the list as it was.
    void markProblem(int position, const QString &reason);
    QString problemOf(int position) const
    {
        return m_problems.value(checkedRow(position, entryCount()));
    }

    std::optional<ListEntry> selectedEntry() const;
    void selectEntry(int position);
    // Asks the views to scroll the entry into sight.
    void revealEntry(int position);

signals:
    void revealRequested(const QModelIndex &index);

private:
    int checkedRow(int position, int count) const;
    void clearMarks();

    QStringList m_texts;
    // Marked rows and their reasons.
    QHash<int, QString> m_problems;
    QString m_header;
    bool m_hasColumn = false;
    QItemSelectionModel m_selection;
};
