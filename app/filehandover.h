#pragma once

// A project file named on the command line of a second start goes to the instance that already
// runs: the first instance listens on a local socket named after its lock file (and so after the
// user and the settings location); the second sends the file's full path, framed as its length
// (4 bytes, big-endian) and its UTF-8 bytes, so that any name (blanks, a line feed) arrives whole,
// and waits for "OK".

#include <QObject>
#include <QString>

class QIODevice;

class QLocalServer;

namespace Vorlix {

// The local socket of the instance that holds `lockFilePath`: in the user's runtime folder.
QString HandOverServerName(const QString &lockFilePath);

// True when the running instance has taken the file (it opens it itself); false when no instance
// answers on `serverName` within `timeoutMs`.
bool HandFileToRunningInstance(const QString &serverName, const QString &fileName,
                               int timeoutMs = 5000);

// The message that carries `fileName`.
QByteArray HandOverMessage(const QString &fileName);

// Takes the message's file name from the socket, or nothing while the message is incomplete;
// empty with `bad` set when the message cannot be one.
QString TakeHandOverMessage(QIODevice &socket, bool &bad);

class FileHandOverServer : public QObject
{
    Q_OBJECT

public:
    explicit FileHandOverServer(QObject *parent = nullptr);

    // Listens on `serverName`, replacing a socket left behind by a crashed instance (only the
    // holder of the lock calls this). False when the socket cannot be made.
    bool listen(const QString &serverName);

Q_SIGNALS:
    // Emitted from the event loop after the socket's own handling is over, so that a receiver
    // may ask questions (and run a box's event loop) while the socket goes away.
    void fileReceived(const QString &fileName);

private:
    void onNewConnection();

    QLocalServer *m_server;
};

} // namespace Vorlix
