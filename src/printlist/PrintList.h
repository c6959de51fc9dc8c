#pragma once

#include <QTreeView>
#include <optional>

class PrintListModel;

// One entry of the print list: its 1-based position and its text.
struct ListEntry
{
    int position;
    QString text;
    bool operator==(const ListEntry &) const = default;
};

// The print list as the user sees it (ListView1): a report view with one
// column. Positions are 1-based in display order; a position out of range
// raises AppError 35600.
class PrintList : public QTreeView
{
    Q_OBJECT
public:
    explicit PrintList(QWidget *parent = nullptr);

    // Column set-up done once at start-up.
    void addColumn(const QString &headerText);
    void setColumnWidthTwips(int column, int twips);

    void AppendEntry(const QString &text);
    // Appends several entries at once, as AppendEntry would one by one.
    void AppendEntries(const QStringList &texts);
    void InsertEntry(int position, const QString &text);
    int EntryCount() const;
    QString EntryText(int position) const;
    void SetEntryText(int position, const QString &text);
    void RemoveEntry(int position);
    void ClearEntries();
    std::optional<ListEntry> SelectedEntry() const;
    void SelectEntry(int position);
    void RevealEntry(int position);
    // The point is in the list's own pixel coordinates (its viewport).
    std::optional<ListEntry> EntryAtPoint(const QPoint &point) const;
    // Case-sensitive, untrimmed comparison with every entry.
    bool ContainsEntry(const QString &text) const;

signals:
    // The list's own events, for the main window's handlers.
    void mouseDown();
    void itemClick();
    void mouseMoved(const QPoint &point);
    void mouseUp();
    void doubleClick();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // Local files and folders dropped on the list, in the order handed over.
    void filesDropped(const QStringList &paths);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int checkedRow(int position, int count) const;

    PrintListModel *m_model;
};
