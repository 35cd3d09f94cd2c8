#pragma once

// A PostgreSQL server of a test's own: initdb into a temporary folder, started on a free TCP port
// of 127.0.0.1 with its socket in that folder, trusting local connections, stopped at the end.
// initdb and pg_ctl refuse to run as root: as root they run as the user nobody, in a folder that
// user owns.

#include <QString>
#include <QTemporaryDir>

namespace Vorlix::Testing {

class PgServer
{
public:
    // durable: the server syncs its writes to the disk as a production server does (slower);
    // otherwise not, for tests.
    explicit PgServer(bool durable = false);
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // Why no server can be made here (no PostgreSQL binaries); empty when one can.
    static QString unavailableReason();

    // initdb (once) and start; false with the reason in error().
    bool start();
    // Stops it (fast shutdown: open connections are cut); start() starts it again.
    bool stop();

    int port() const { return m_port; }
    // postgresql://vorlix@127.0.0.1:PORT/postgres
    QString address() const;
    const QString &error() const { return m_error; }

private:
    bool run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_data;
    int m_port = 0;
    bool m_initialised = false;
    bool m_running = false;
    bool m_durable = false;
    QString m_error;
};

} // namespace Vorlix::Testing
