#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// Turns the bytes of a list file into its entries: UTF-8 when the bytes
// are valid UTF-8 (a leading byte-order mark dropped), Windows-1252
// otherwise. A line ends at CR LF, a lone CR or a lone LF; a line end at
// the very end of the file ends the last line and adds no empty entry.
class ListFileText
{
public:
    explicit ListFileText(const QByteArray &bytes);

    // The next batch of at most maxEntries entries; empty at the end.
    QStringList nextEntries(qsizetype maxEntries);
    bool atEnd() const;

    static bool isValidUtf8(const char *data, qsizetype size);
    static QString fromWindows1252(const char *data, qsizetype size);

private:
    QString decode(qsizetype from, qsizetype to);

    const QByteArray m_bytes;
    bool m_utf8;
    // Keeps a mark that starts a later line: that is content, not encoding.
    QStringDecoder m_utf8Decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                           QStringDecoder::Flag::ConvertInitialBom};
    qsizetype m_position = 0;
    // End of the line being split at LFs (its CR or the end of the file),
    // -1 between lines; and where the line after it starts.
    qsizetype m_lineEnd = -1;
    qsizetype m_nextLine = 0;
};
