/*
 * Removes the last blank-separated word, then keeps removing words while over 40 characters; a
 * name without a blank stays whole.
 */
#include "app/ApplicationTitle.h"

QString shortenedApplicationTitle(const QString &productName)
{
    QString title = productName;
    do {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        title.truncate(blank);
    } while (title.size() > 40);
    return title;
}
