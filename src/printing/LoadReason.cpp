/*
 * Makes LoadReason values and turns their kinds into report codes; only HttpStatus carries a
 * number, which fromHttpStatus() sets.
 */
#include "printing/LoadReason.h"

LoadReason LoadReason::fromHttpStatus(int status)
{
    LoadReason reason(Kind::HttpStatus);
    reason.m_httpStatus = status;
    return reason;
}

QString LoadReason::code() const
{
    switch (m_kind) {
    case Kind::None:
        return QString();
    case Kind::NotFound:
        return QStringLiteral("not-found");
    case Kind::HttpStatus:
        return QStringLiteral("http-%1").arg(m_httpStatus);
    case Kind::Timeout:
        return QStringLiteral("timeout");
    case Kind::Refused:
        return QStringLiteral("refused");
    case Kind::Tls:
        return QStringLiteral("tls");
    case Kind::NotADocument:
        return QStringLiteral("not-a-document");
    case Kind::NotResponding:
        return QStringLiteral("not-responding");
    case Kind::LoadFailed:
        return QStringLiteral("load-failed");
    }
    // Reached only for a value outside the listed kinds, which then reads like no reason.
    return QString();
}
