/*
 * Turns an errno value into an AppError, picking the error number by the kind of failure and
 * adding the system's message and the path.
 */
#include "platform/FileErrors.h"

#include "core/AppError.h"

#include <cerrno>
#include <cstring>

void raiseFileError(int error, const QString &path)
{
    // Any errno not listed below stays a device error.
    int number = AppError::DeviceIoError;
    switch (error) {
    case ENOENT:
        number = AppError::FileNotFound;
        break;
    case EACCES:
    case EPERM:
        number = AppError::PermissionDenied;
        break;
    case EISDIR:
        number = AppError::PathFileAccessError;
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        number = AppError::PathNotFound;
        break;
    default:
        break;
    }
    throw AppError(number,
                   QString::fromLocal8Bit(std::strerror(error)) + QLatin1String(": ") + path);
}
