#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

class PrintListView;

// Reorders the list by dragging an entry with the mouse: the dragged text
// exchanges places with each entry the pointer passes over, and the list
// scrolls a row when the pointer is above or below a fixed band of screen rows.
class ListDragger
{
public:
    struct Window
    {
        // A run or a list load is going: no drag moves an entry.
        std::function<bool()> busy;
        // Shows the arrow while the window is not busy.
        std::function<void()> showArrow;
        QString programFolder;
        // The pointer's position on the screen, in pixels.
        std::function<QPoint()> cursorPosition;
    };

    // Exchanges above this screen row reveal the entry before, from the
    // second row on the entry after.
    static constexpr int UpperScrollRow = 305;
    static constexpr int LowerScrollRow = 365;

    ListDragger(PrintListView &list, Window window);

    void mouseDown();
    void itemClick();
    void mouseMove(const QPoint &point);
    void mouseUp();

private:
    PrintListView &m_list;
    Window m_window;
    bool m_dragArmed = false;
    // Position of the row that holds the dragged text.
    std::optional<int> m_draggedEntry;
};
