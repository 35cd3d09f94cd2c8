/*
 * Creates and runs a throwaway PostgreSQL server through its command-line tools. The constructor
 * places a data folder inside a temporary folder; start() runs initdb on its first success and
 * pg_ctl start each time, and stop() runs pg_ctl stop. Every tool goes through run(), which wraps
 * it in runuser as the user nobody when the process runs as root, and puts the tool's output in
 * m_error on failure. The port is chosen once and kept, so address() stays the same across a stop
 * and a restart.
 */
#include "pgserver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <pwd.h>
#include <unistd.h>

namespace Vorlix::Testing {

namespace {

const QString BinFolder = QStringLiteral("/usr/lib/postgresql/15/bin");

QString binary(const QString &name)
{
    // The newest installed version when it is not 15.
    QString path = BinFolder + QLatin1Char('/') + name;
    // The versions folder is listed in name order and tried from its last entry backwards. An
    // empty result means no executable was found.
    if (QFileInfo(path).isExecutable())
        return path;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    while (!found.isEmpty()) {
        path = versions.filePath(found.takeLast() + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// A port nobody listens on now: the one the system gives a socket bound to port 0.
int freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // Binding to port 0 makes the system pick a free port, which getsockname reports. The socket
    // is closed at once, and 0 is returned when any step fails.
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

} // namespace

PgServer::PgServer(bool durable)
    : m_durable(durable)
{
    m_data = m_dir.filePath(QStringLiteral("data"));
}

PgServer::~PgServer()
{
    if (m_running)
        stop();
}

QString PgServer::unavailableReason()
{
    for (const char *name : {"initdb", "pg_ctl"}) {
        if (binary(QLatin1String(name)).isEmpty())
            return QStringLiteral("PostgreSQL is not installed (/usr/lib/postgresql/*/bin/%1; "
                                  "Debian package postgresql)")
                .arg(QLatin1String(name));
    }
    // As root, run() needs runuser and start() gives the folder to nobody, so both must exist.
    if (::geteuid() == 0 && (!::getpwnam("nobody") ||
                             QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()))
        return QStringLiteral("running as root without runuser and the user nobody");
    return {};
}

bool PgServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_dir.path());
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    // Waits up to 120 s. A timeout, a crash or a non-zero exit code all count as failure, and the
    // merged output becomes the reason.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2")
                      .arg(QFileInfo(program).fileName(),
                           QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

bool PgServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_initialised) {
        // As root the tools run as nobody, which must own the folder to create the data folder in
        // it.
        if (::geteuid() == 0 && QProcess::execute(QStringLiteral("chown"),
                                                  {QStringLiteral("-R"), QStringLiteral("nobody"),
                                                   m_dir.path()}) != 0) {
            m_error = QStringLiteral("cannot give the folder to nobody");
            return false;
        }
        // Read and search permission for others lets a user other than the owner reach the data
        // folder and the socket inside.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) |
                                                QFileDevice::ExeOther | QFileDevice::ReadOther);
        // The superuser vorlix and trust authentication let address() connect without a password.
        // --no-sync skips flushing the new files.
        if (!run(binary(QStringLiteral("initdb")),
                 {QStringLiteral("-D"), m_data, QStringLiteral("-U"), QStringLiteral("vorlix"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--no-sync")}))
            return false;
        m_initialised = true;
    }
    // A free port now; the same one again after a stop, so that the address stays.
    if (m_port == 0)
        m_port = freePort();
    // -k puts the server's Unix socket in the temporary folder, next to the data.
    QString options =
        QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(m_port).arg(m_dir.path());
    if (!m_durable)
        options += QStringLiteral(" -c fsync=off");
    if (!run(binary(QStringLiteral("pg_ctl")),
             {QStringLiteral("-D"), m_data, QStringLiteral("-l"),
              m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options,
              QStringLiteral("-w"), QStringLiteral("start")}))
        return false;
    m_running = true;
    return true;
}

bool PgServer::stop()
{
    if (!run(binary(QStringLiteral("pg_ctl")),
             {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("fast"),
              QStringLiteral("-w"), QStringLiteral("stop")}))
        return false;
    // On failure m_running stays true, so the destructor tries to stop the server again.
    m_running = false;
    return true;
}

QString PgServer::address() const
{
    return QStringLiteral("postgresql://vorlix@127.0.0.1:%1/postgres").arg(m_port);
}

} // namespace Vorlix::Testing
