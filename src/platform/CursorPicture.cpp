/*
 * Decodes a picture by its content rather than its file extension and makes it a pointer, keeping
 * the hot spot that a cursor file's header stores.
 */
#include "platform/CursorPicture.h"

#include "core/AppError.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

// The hot spot of the first image of a cursor file, or (-1, -1) for the centre.
static QPoint cursorHotSpot(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QPoint(-1, -1);
    const QByteArray head = file.read(22);
    // A type of 2 in the header marks a cursor file; an icon keeps the centre as its hot spot.
    if (head.size() < 22 || qFromLittleEndian<quint16>(head.constData() + 2) != 2)
        return QPoint(-1, -1);
    // The first entry follows the six-byte header; bytes 10 and 12 hold its hot spot.
    return QPoint(qFromLittleEndian<quint16>(head.constData() + 10),
                  qFromLittleEndian<quint16>(head.constData() + 12));
}

QCursor LoadCursorPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(AppError::InvalidPicture, QStringLiteral("Invalid picture"));
    const QPoint hotSpot = cursorHotSpot(path);
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}
