#pragma once

#include <QString>

// Why a document did not load, kept as a kind; reports show it as a short
// code.
class LoadReason
{
public:
    enum class Kind {
        None,
        NotFound,
        // The server answered with an error status (code() says which).
        HttpStatus,
        Timeout,
        // No connection, or an address the engine does not show.
        Refused,
        Tls,
        // A download, a pipe or a device.
        NotADocument,
        NotResponding,
        LoadFailed,
    };

    LoadReason() = default;
    // Any kind but HttpStatus, which fromHttpStatus() makes.
    LoadReason(Kind kind) : m_kind(kind) {}
    static LoadReason fromHttpStatus(int status);

    bool isNone() const { return m_kind == Kind::None; }

    // "not-found", "http-404", "timeout", "refused", "tls",
    // "not-a-document", "not-responding", "load-failed"; "" for none.
    QString code() const;

    friend bool operator==(const LoadReason &, const LoadReason &) = default;

private:
    Kind m_kind = Kind::None;
    int m_httpStatus = 0;
};
