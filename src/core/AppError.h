#pragma once

#include <QString>
#include <exception>

// A failing step of a guarded routine: an error number and the description
// the error report shows.
class AppError : public std::exception
{
public:
    AppError(int number, const QString &description)
        : m_number(number), m_description(description), m_what(description.toUtf8())
    {}

    int number() const { return m_number; }
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    // Error numbers the program raises itself.
    enum : int {
        Overflow = 6,
        TypeMismatch = 13,
        ObjectVariableNotSet = 91,
        InvalidPropertyValue = 380,
        PrinterError = 482,
        FileNotFound = 53,
        DeviceIoError = 57,
        PermissionDenied = 70,
        PathFileAccessError = 75,
        PathNotFound = 76,
        InvalidPicture = 481,
        FileNamesTooLong = 20476,
        IndexOutOfBounds = 35600,
    };

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
