#pragma once

#include <QTreeView>
#include <optional>

class PrintListModel;
struct ListEntry;

// The print list as the user sees it: a report view with one column over
// the list's entries. Mouse, key and drop events go to the main window's
// handlers as signals.
class PrintListView : public QTreeView
{
    Q_OBJECT
public:
    explicit PrintListView(PrintListModel &entries, QWidget *parent = nullptr);

    PrintListModel &entries() const { return m_entries; }

    // Column set-up done once at start-up.
    void addColumn(const QString &headerText);
    void setColumnWidthTwips(int column, int twips);

    // The point is in the list's own pixel coordinates (its viewport).
    std::optional<ListEntry> entryAtPoint(const QPoint &point) const;

signals:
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
    PrintListModel &m_entries;
};
