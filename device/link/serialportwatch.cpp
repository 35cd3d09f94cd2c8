/*
 * Any change in a watched folder restarts the single-shot settle timer, so a burst of changes from
 * one plug-in gives one timeout; that timeout first adds folders that have appeared since, then
 * emits changed.
 */
#include "device/link/serialportwatch.h"

#include <QFileInfo>

namespace Vorlix {

SerialPortWatch::SerialPortWatch(QObject *parent, QStringList folders, int settleMs)
    : QObject(parent)
    , m_folders(std::move(folders))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
    connect(&m_settle, &QTimer::timeout, this, [this] {
        watchExistingFolders();
        emit changed();
    });
    watchExistingFolders();
}

void SerialPortWatch::watchExistingFolders()
{
    // Folders already watched or not yet existing are skipped, so each settle adds only those
    // created since the last look.
    const QStringList watched = m_watcher.directories();
    QStringList missing;
    for (const QString &folder : m_folders)
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            missing.append(folder);
    if (!missing.isEmpty())
        m_watcher.addPaths(missing);
}

} // namespace Vorlix
