#pragma once

// A project file named on the command line of a second start goes to the instance that already
// runs: the first instance listens on a local socket named after its lock file (and so after the
// user and the settings location); the second sends the file's full path as one UTF-8 line and
// waits for "OK".

#include <QObject>
#include <QString>

class QLocalServer;

namespace Vorlix {

// The local socket of the instance that holds `lockFilePath`: in the user's runtime folder.
QString HandOverServerName(const QString &lockFilePath);

// True when the running instance has taken the file (it opens it itself); false when no instance
// answers on `serverName` within `timeoutMs`.
bool HandFileToRunningInstance(const QString &serverName, const QString &fileName,
                               int timeoutMs = 5000);

class FileHandOverServer : public QObject
{
    Q_OBJECT

public:
    explicit FileHandOverServer(QObject *parent = nullptr);

    // Listens on `serverName`, replacing a socket left behind by a crashed instance (only the
    // holder of the lock calls this). False when the socket cannot be made.
    bool listen(const QString &serverName);

Q_SIGNALS:
    void fileReceived(const QString &fileName);

private:
    void onNewConnection();

    QLocalServer *m_server;
};

} // namespace Vorlix
