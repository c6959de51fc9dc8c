#pragma once

#include "core/SettingKeys.h"

#include <QHash>
#include <QString>

// The program's remembered texts: one INI file for the application name
// "Tarnwick", section "Quillmoor", in the user's configuration folder.
class SettingsStore
{
public:
    // Uses the file at the given path; an empty path means defaultPath().
    explicit SettingsStore(const QString &filePath = QString());

    // $XDG_CONFIG_HOME/Tarnwick.ini (or ~/.config/Tarnwick.ini).
    static QString defaultPath();

    // The stored text, or the default when nothing is stored. A text that
    // could not be written is read as written. Creates nothing.
    QString read(const QString &name, const QString &defaultValue) const;
    QString read(const SettingKey &key) const;

    // Replaces the stored text and writes it to disk at once. When the file
    // cannot be written the text is kept in memory for as long as this
    // store lives, and the first such failure raises an AppError; later
    // ones are silent, so a typed pause does not report every keystroke.
    void write(const QString &name, const QString &value);
    void write(const SettingKey &key, const QString &value);

private:
    QString m_filePath;
    QHash<QString, QString> m_unwritten;
    bool m_failureReported = false;
};
