#pragma once

#include "printlist/PrintListModel.h"

#include <QStringList>

// The texts of the list's entries, in order.
inline QStringList listEntries(const PrintListModel &list)
{
    QStringList result;
    for (int position = 1; position <= list.entryCount(); ++position)
        result << list.entryText(position);
    return result;
}
