#include "app/filehandover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace Vorlix {

namespace {

const QByteArray Accepted = QByteArrayLiteral("OK\n");
// A path longer than this is not a file name; the connection is dropped.
constexpr qsizetype MaxLineLength = 64 * 1024;

} // namespace

QString HandOverServerName(const QString &lockFilePath)
{
    // The runtime folder belongs to the user; the hash keeps the name short (sockets allow about
    // 100 bytes of path) and tells apart instances with different settings.
    const QByteArray hash =
        QCryptographicHash::hash(QFileInfo(lockFilePath).absoluteFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const QString name = QStringLiteral("vorlix-%1.socket").arg(QString::fromLatin1(hash));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

bool HandFileToRunningInstance(const QString &serverName, const QString &fileName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(fileName.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    while (reply.size() < Accepted.size() && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    return reply.startsWith(Accepted);
}

FileHandOverServer::FileHandOverServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &FileHandOverServer::onNewConnection);
}

bool FileHandOverServer::listen(const QString &serverName)
{
    QLocalServer::removeServer(serverName);
    return m_server->listen(serverName);
}

void FileHandOverServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxLineLength)
                    socket->abort();
                return;
            }
            const QString fileName = QString::fromUtf8(socket->readLine()).chopped(1);
            socket->write(Accepted);
            socket->disconnectFromServer();
            if (!fileName.isEmpty())
                Q_EMIT fileReceived(fileName);
        });
    }
}

} // namespace Vorlix
