#include "app/filehandover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

namespace Vorlix {

namespace {

const QByteArray Accepted = QByteArrayLiteral("OK\n");
constexpr qsizetype LengthSize = 4;
// A path longer than this is not a file name; the connection is dropped.
constexpr quint32 MaxPathLength = 64 * 1024;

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
    socket.write(HandOverMessage(fileName));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    while (reply.size() < Accepted.size() && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    return reply.startsWith(Accepted);
}

QByteArray HandOverMessage(const QString &fileName)
{
    const QByteArray path = fileName.toUtf8();
    QByteArray message(LengthSize, Qt::Uninitialized);
    qToBigEndian(quint32(path.size()), message.data());
    return message + path;
}

QString TakeHandOverMessage(QIODevice &socket, bool &bad)
{
    bad = false;
    char length[LengthSize];
    if (socket.peek(length, LengthSize) < LengthSize)
        return {};
    const quint32 size = qFromBigEndian<quint32>(length);
    if (size == 0 || size > MaxPathLength) {
        bad = true;
        return {};
    }
    if (socket.bytesAvailable() < LengthSize + qint64(size))
        return {};
    socket.skip(LengthSize);
    return QString::fromUtf8(socket.read(size));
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
            bool bad = false;
            const QString fileName = TakeHandOverMessage(*socket, bad);
            if (bad) {
                socket->abort();
                return;
            }
            if (fileName.isEmpty())
                return; // the rest of the message is still on its way
            socket->write(Accepted);
            socket->disconnectFromServer();
            // Opening the file may ask whether to save; that box must not run inside this slot,
            // where the socket can be deleted under it.
            QMetaObject::invokeMethod(
                this, [this, fileName] { Q_EMIT fileReceived(fileName); }, Qt::QueuedConnection);
        });
    }
}

} // namespace Vorlix
