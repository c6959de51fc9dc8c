#pragma once

#include "printlist/FolderScan.h"

#include <QObject>
#include <QStringList>

class Dialogs;
class FileSystem;
class PrintListModel;

// Walks a folder tree and appends its files to the print list a slice at a
// time on the event loop, so a long walk leaves the window painting; a
// small tree is done before start() returns. finished() once the last file
// is in.
class FolderWalk : public QObject
{
    Q_OBJECT
public:
    FolderWalk(Dialogs &dialogs, FileSystem &fileSystem, PrintListModel &list,
               QObject *parent = nullptr);

    // Files of the folder and all below it that match the pattern; a walk
    // that fails is reported with the routine's location and walkStep.
    void start(const QString &folder, const QString &pattern, const QString &location,
               int walkStep);

signals:
    void finished();

private:
    void goOn();

    Dialogs &m_dialogs;
    PrintListModel &m_list;
    FolderScan m_scan;
    QString m_pattern;
    QString m_location;
    int m_walkStep = 0;
    bool m_collecting = false;
    QStringList m_folders;
    qsizetype m_nextFolder = 0;
};
