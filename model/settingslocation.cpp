/*
 * Chooses the folder for settings.ini: beside the executable when that folder can be written and
 * is not named bin, else the user's configuration folder. Where backups of a settings file go
 * depends on which of the two it sits in.
 */
#include "model/settingslocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Vorlix {

QString settingsDirectoryFor(const QString &programDirectory)
{
    const QFileInfo folder(programDirectory);
    const QFileInfo file(QDir(programDirectory).filePath(SettingsFileName));
    // A settings.ini that does not exist yet counts as writable when its folder is, so the first
    // run can create it there.
    const bool writable =
        folder.isDir() && folder.isWritable() && (!file.exists() || file.isWritable());
    // An installed program (<prefix>/bin) never writes beside itself, even when root could.
    const bool installed = folder.fileName() == QLatin1String("bin");
    if (writable && !installed)
        return QDir::cleanPath(folder.absoluteFilePath());
    // The fallback folder is created here so that callers can write into it at once, and a failing
    // mkpath is not reported.
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(fallback);
    return fallback;
}

QString defaultSettingsFilePath()
{
    return QDir(settingsDirectoryFor(QCoreApplication::applicationDirPath()))
        .filePath(SettingsFileName);
}

bool isUserSettingsFile(const QString &settingsFile)
{
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // With no configuration location known, no file counts as the user's. Otherwise the file's
    // absolute folder is compared with the cleaned configuration folder.
    return !configFolder.isEmpty() &&
           QFileInfo(settingsFile).absolutePath() == QDir::cleanPath(configFolder);
}

QString backupFolderFor(const QString &settingsFile)
{
    const QString backups = QStringLiteral("backups");
    if (isUserSettingsFile(settingsFile))
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(backups);
    return QFileInfo(settingsFile).absoluteDir().filePath(backups);
}

} // namespace Vorlix
