#pragma once

#include <QString>

// The program's error for a failed file operation, from the system's errno:
// 53 no such file, 70 permission denied, 75 path/file access error (a
// folder where a file was expected), 76 path not found, 57 device I/O error
// for the rest. The description names the path.
[[noreturn]] void raiseFileError(int error, const QString &path);
