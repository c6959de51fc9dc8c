/*
 * Splits a byte buffer into decoded text entries, one per line, handing them out in batches. The
 * constructor decides once whether the whole buffer is UTF-8 and skips a leading byte-order mark.
 * nextEntries then walks the bytes, keeping its place in m_position, m_lineEnd and m_nextLine
 * between calls, so a caller can take a few entries at a time until atEnd holds. Each entry's
 * bytes go through decode, which uses the UTF-8 decoder or the Windows-1252 table according to
 * that one decision.
 */
#include "printlist/ListFileText.h"

#include <cstring>

ListFileText::ListFileText(const QByteArray &bytes)
    : m_bytes(bytes), m_utf8(isValidUtf8(bytes.constData(), bytes.size()))
{
    // The mark is skipped by moving the start position, whichever decoding m_utf8 chose, so
    // m_utf8Decoder never sees it and all offsets stay those of m_bytes.
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_position = 3;
}

bool ListFileText::atEnd() const
{
    // m_position alone is not enough to tell the end. For "a\n", after the first batch m_position
    // is 2 and m_lineEnd is still 2, so atEnd is false until one more call finds the final LF and
    // returns nothing.
    return m_lineEnd < 0 && m_position >= m_bytes.size();
}

QStringList ListFileText::nextEntries(qsizetype maxEntries)
{
    QStringList entries;
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    while (entries.size() < maxEntries) {
        // Between lines, the next CR bounds a stretch whose LFs are split below. For "a\r\nb" the
        // stretch ends at 1 and m_nextLine skips both CR and LF to 3; with no CR the stretch ends
        // at the buffer's end and m_nextLine is one past it.
        if (m_lineEnd < 0) {
            if (m_position >= size)
                break;
            const void *cr = std::memchr(data + m_position, '\r', size_t(size - m_position));
            m_lineEnd = cr ? static_cast<const char *>(cr) - data : size;
            m_nextLine = m_lineEnd + 1;
            if (m_nextLine < size && data[m_nextLine] == '\n')
                ++m_nextLine;
        }
        // The search stops at the stretch's end, so an LF after the CR belongs to the next stretch
        // or was already skipped as part of CR LF.
        const void *lf = std::memchr(data + m_position, '\n', size_t(m_lineEnd - m_position));
        if (lf) {
            const qsizetype at = static_cast<const char *>(lf) - data;
            entries.append(decode(m_position, at));
            m_position = at + 1;
        } else if (m_position == size && m_position > 0 && data[m_position - 1] == '\n') {
            // A final LF ends the last line; it starts no empty one.
            m_lineEnd = -1;
        } else {
            // No LF is left in the stretch, so its rest is one entry even when it is empty: "\r\r"
            // yields two empty entries.
            entries.append(decode(m_position, m_lineEnd));
            m_position = m_nextLine;
            m_lineEnd = -1;
        }
    }
    return entries;
}

QString ListFileText::decode(qsizetype from, qsizetype to)
{
    const char *data = m_bytes.constData() + from;
    // The choice covers the whole buffer, so one invalid byte anywhere sends every line through
    // Windows-1252.
    if (m_utf8)
        return m_utf8Decoder.decode(QByteArrayView(data, to - from));
    return fromWindows1252(data, to - from);
}

bool ListFileText::isValidUtf8(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // Leads 80..C1 (continuation bytes and overlong two-byte forms) and F5..FF start no valid
        // sequence and fall to the final else.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        // The length test comes first so that a sequence cut off by the end of the buffer is
        // refused before its bytes are read. Example: C3 A9 passes, with the second byte A9 inside
        // 80..BF; E0 80 80 fails because its second byte is below A0.
        if (i + length > size || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        // Bytes after the second only need the 10xxxxxx continuation form; for a two-byte sequence
        // this loop does nothing.
        for (int k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

QString ListFileText::fromWindows1252(const char *data, qsizetype size)
{
    // 0x80..0x9F; the five unassigned bytes keep their own code.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // A byte outside 80..9F keeps its own code point, e.g. 0xE9 becomes U+00E9; only the 32
        // bytes from 0x80 go through the table, indexed from 0x80.
        out[i] = (byte >= 0x80 && byte <= 0x9F) ? QChar(high[byte - 0x80]) : QChar(byte);
    }
    return text;
}
