#include "core/SettingsStore.h"

#include "core/AppError.h"

#include <QSettings>
#include <QStandardPaths>

static const QString Section = QStringLiteral("Quillmoor");

SettingsStore::SettingsStore(const QString &filePath)
    : m_filePath(filePath.isEmpty() ? defaultPath() : filePath)
{}

QString SettingsStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/Tarnwick.ini");
}

QString SettingsStore::read(const QString &name, const QString &defaultValue) const
{
    const auto unwritten = m_unwritten.constFind(name);
    if (unwritten != m_unwritten.cend())
        return *unwritten;
    const QSettings settings(m_filePath, QSettings::IniFormat);
    const QString key = Section + QLatin1Char('/') + name;
    if (!settings.contains(key))
        return defaultValue;
    return settings.value(key).toString();
}

QString SettingsStore::read(const SettingKey &key) const
{
    return read(QString::fromLatin1(key.storedName), QString::fromLatin1(key.defaultText));
}

void SettingsStore::write(const SettingKey &key, const QString &value)
{
    write(QString::fromLatin1(key.storedName), value);
}

void SettingsStore::write(const QString &name, const QString &value)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QString key = Section + QLatin1Char('/') + name;
    const QVariant previous = settings.value(key);
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() == QSettings::NoError) {
        m_unwritten.remove(name);
        return;
    }
    // Put the old value back into the in-process cache, which other stores
    // on the same file share: they read what the disk holds.
    if (previous.isValid())
        settings.setValue(key, previous);
    else
        settings.remove(key);
    m_unwritten.insert(name, value);
    if (m_failureReported)
        return;
    m_failureReported = true;
    throw AppError(AppError::PathFileAccessError,
                   QStringLiteral("The setting \"%1\" could not be written to %2. Changed "
                                  "settings are kept until the program ends.")
                       .arg(name, m_filePath));
}
