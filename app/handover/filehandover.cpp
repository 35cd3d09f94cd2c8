/*
 * Carries a project file from a second start to the running instance over D-Bus. The running side
 * builds a FileHandOverServer, whose constructor attaches an ApplicationAdaptor, then calls
 * listen() to claim the bus name and export the adaptor at the matching object path. Incoming Open
 * and Activate calls become queued fileReceived() and activated() signals. The starting side
 * derives the same name with handOverServiceName() and calls handFileToRunningInstance(), which
 * sends Open and waits for the reply.
 */
#include "app/handover/filehandover.h"

#include <QCryptographicHash>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

namespace Vorlix {

namespace {

const QString DesktopId = QStringLiteral("cz.vorlix.Vorlix");
const QString ApplicationInterface = QStringLiteral("org.freedesktop.Application");

// The object path that goes with a bus name: its dots as slashes.
QString objectPathFor(const QString &serviceName)
{
    // For example "a.b.C" gives "/a/b/C"; listen() and handFileToRunningInstance() both use this,
    // so caller and owner agree on the path.
    return QLatin1Char('/') + QString(serviceName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

} // namespace

// org.freedesktop.Application on the running instance.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(FileHandOverServer *server)
        : QDBusAbstractAdaptor(server)
        , m_server(server)
    {}

public Q_SLOTS:
    void Activate(const QVariantMap &)
    {
        // Queued like takeUris(): the signal is emitted from the event loop after this call has
        // returned its reply.
        QMetaObject::invokeMethod(
            m_server, [server = m_server] { Q_EMIT server->activated(); }, Qt::QueuedConnection);
    }
    void Open(const QStringList &uris, const QVariantMap &) { m_server->takeUris(uris); }
    // No actions are offered; the call is answered and otherwise ignored.
    void ActivateAction(const QString &, const QVariantList &, const QVariantMap &) {}

private:
    FileHandOverServer *m_server;
};

QString handOverServiceName(const QString &lockFilePath, const QString &ownLockFilePath)
{
    const QString lock = QFileInfo(lockFilePath).absoluteFilePath();
    // Both paths are made absolute first, so a relative and an absolute spelling of the same lock
    // give the same name.
    if (lock == QFileInfo(ownLockFilePath).absoluteFilePath())
        return DesktopId;
    // Other settings, another instance: the hash keeps the name short and valid (an element may
    // not start with a digit).
    const QByteArray hash =
        QCryptographicHash::hash(lock.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return DesktopId + QStringLiteral(".Settings_") + QString::fromLatin1(hash);
}

bool handFileToRunningInstance(const QString &serviceName, const QString &fileName, int timeoutMs,
                               QDBusConnection bus)
{
    // A missing bus, a missing bus interface or no owner of the name all mean there is no instance
    // to take the file.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(serviceName).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName, objectPathFor(serviceName), ApplicationInterface, QStringLiteral("Open"));
    const QUrl uri = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
    // Open's arguments are a list holding the one encoded file URI and an empty platform-data map.
    call << QStringList{QString::fromLatin1(uri.toEncoded())} << QVariantMap();
    // The bus is not started on our behalf: only a running instance takes the file.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    // An error reply, or no answer within timeoutMs, comes back as another message type and gives
    // false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

// m_bus starts as a connection with an empty name, which is not connected, and listen() replaces
// it. The adaptor is a child of the server, so it is exported and destroyed with it.
FileHandOverServer::FileHandOverServer(QObject *parent)
    : QObject(parent)
    , m_bus(QString())
{
    new ApplicationAdaptor(this);
}

FileHandOverServer::~FileHandOverServer()
{
    // The name is set only by a successful listen(), so a server that never listened has nothing
    // to unregister.
    if (m_serviceName.isEmpty())
        return;
    m_bus.unregisterObject(m_objectPath);
    m_bus.unregisterService(m_serviceName);
}

bool FileHandOverServer::listen(const QString &serviceName, QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    const QString path = objectPathFor(serviceName);
    if (!bus.registerObject(path, this, QDBusConnection::ExportAdaptors))
        return false;
    // When the name is taken, the object registration is undone, so a failed listen() leaves
    // nothing on the bus and the members unchanged.
    if (!bus.registerService(serviceName)) {
        bus.unregisterObject(path);
        return false;
    }
    m_bus = bus;
    m_serviceName = serviceName;
    m_objectPath = path;
    return true;
}

void FileHandOverServer::takeUris(const QStringList &uris)
{
    for (const QString &uri : uris) {
        const QUrl url = QUrl::fromEncoded(uri.toUtf8());
        // Only file URIs are taken; a URI with any other scheme is skipped without an error.
        if (!url.isLocalFile())
            continue;
        // Opening the file may ask whether to save; that box must not run inside the call.
        QMetaObject::invokeMethod(
            this, [this, fileName = url.toLocalFile()] { Q_EMIT fileReceived(fileName); },
            Qt::QueuedConnection);
    }
}

} // namespace Vorlix

#include "filehandover.moc"
