#pragma once

// A project file named on the command line of a second start goes to the instance that already
// runs, the freedesktop way: the first instance owns a name on the user's session bus and offers
// org.freedesktop.Application there; the second calls its Open with the file's URI and ends. The
// program's own settings give the name "cz.vorlix.Vorlix", the one its desktop entry is known by
// (so the desktop can start it through the bus, or hand it files); an instance with other
// settings owns a name of its own. Without a session bus nothing is handed over.

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace Vorlix {

// The bus name of the instance that holds `lockFilePath`; `ownLockFilePath` is the lock of the
// program's own settings.
QString handOverServiceName(const QString &lockFilePath, const QString &ownLockFilePath);

// True when the running instance has taken the file (it opens it itself); false when no instance
// owns `serviceName` on `bus` or none answers within `timeoutMs`. Blocks: for the start-up of a
// second instance, before any window.
bool handFileToRunningInstance(const QString &serviceName, const QString &fileName,
                               int timeoutMs = 5000,
                               QDBusConnection bus = QDBusConnection::sessionBus());

class FileHandOverServer : public QObject
{
    Q_OBJECT

public:
    explicit FileHandOverServer(QObject *parent = nullptr);
    ~FileHandOverServer() override;

    // Owns `serviceName` on `bus` and offers org.freedesktop.Application on its object path.
    // False when there is no bus or another process owns the name.
    bool listen(const QString &serviceName, QDBusConnection bus = QDBusConnection::sessionBus());

Q_SIGNALS:
    // Emitted from the event loop after the call has been answered, so that a receiver may ask
    // questions (and run a box's event loop) while the caller goes on.
    void fileReceived(const QString &fileName);
    // The desktop asked for the program (a second start from the menu): the window comes up.
    void activated();

private:
    friend class ApplicationAdaptor;
    void takeUris(const QStringList &uris);

    QString m_serviceName;
    QString m_objectPath;
    QDBusConnection m_bus;
};

} // namespace Vorlix
