#pragma once

#include <QCursor>
#include <QString>

// Loads a pointer picture (.cur or .ico) from a file; for a .cur file the
// hot spot stored in the file is kept. Raises AppError 481 when the file is
// not a loadable picture.
QCursor LoadCursorPicture(const QString &path);
