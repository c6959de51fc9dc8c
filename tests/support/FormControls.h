#pragma once

#include <QWidget>

// A control of the main window, found by its object name as a user's tool
// would find it; null when there is none of that name and type.
template <typename T> T *control(const QWidget &window, const QString &objectName)
{
    return window.findChild<T *>(objectName);
}
