#include "model/settingslocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Vorlix {

QString SettingsDirectoryFor(const QString &programDirectory)
{
    const QFileInfo folder(programDirectory);
    const QFileInfo file(QDir(programDirectory).filePath(SettingsFileName));
    const bool writable =
        folder.isDir() && folder.isWritable() && (!file.exists() || file.isWritable());
    if (writable)
        return QDir::cleanPath(folder.absoluteFilePath());
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(fallback);
    return fallback;
}

QString DefaultSettingsFilePath()
{
    return QDir(SettingsDirectoryFor(QCoreApplication::applicationDirPath()))
        .filePath(SettingsFileName);
}

QString BackupFolderFor(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absoluteDir().filePath(QStringLiteral("backups"));
}

} // namespace Vorlix
