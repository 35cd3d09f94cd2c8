#pragma once

// Tells when serial devices come or go, without asking anything in between: watches the device
// folders (an adapter's node appears in /dev, its stable link in /dev/serial/by-id, which itself
// appears with the first adapter) and reports once the changes have settled, so that a plug-in,
// which makes several nodes and links one after another, is reported once.

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace Vorlix {

class SerialPortWatch final : public QObject
{
    Q_OBJECT

public:
    // Folders that do not exist yet are watched once they do (their parent is watched anyway).
    explicit SerialPortWatch(QObject *parent = nullptr,
                             QStringList folders = {QStringLiteral("/dev"),
                                                    QStringLiteral("/dev/serial"),
                                                    QStringLiteral("/dev/serial/by-id")},
                             int settleMs = 400);

signals:
    // Devices came or went; the list of serial devices is worth reading again.
    void changed();

private:
    void watchExistingFolders();

    QStringList m_folders;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace Vorlix
