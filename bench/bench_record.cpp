// The production record's cost per module against a module's wire time: appending one module
// through the writer a series uses (one CSV line on the disk, one SQLite transaction, one
// PostgreSQL transaction on a server on this machine), as a ratio to the wire time of the 500
// characters a module of a series exchanges at 1200 bit/s 8E1 (about 4.6 s). The target is below
// 1 %. PostgreSQL is left out where it is not installed.
//
//     bench_record [modules]

#include "device/record/recordwriter.h"
#include "device/record/seriesrecord.h"
#include "pgserver.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

using namespace Vorlix;
using namespace Vorlix::Testing;
using namespace VorlixBench;

namespace {

RecordEntry module(int number)
{
    RecordEntry entry;
    entry.time = QDateTime::currentDateTime();
    entry.bench = QStringLiteral("bench3");
    entry.port = QStringLiteral("/dev/ttyUSB0");
    entry.firmware = QStringLiteral("1.62");
    entry.type = QStringLiteral("PX-26C");
    entry.range = QStringLiteral("0 - 10 V");
    entry.outputs = QStringLiteral("6");
    entry.resultCode = seriesResultKey(SeriesResult::Verified);
    entry.resultText = seriesResultText(SeriesResult::Verified);
    entry.backup = QStringLiteral("/home/op/.local/share/Vorlix/backups/modul-%1.prj").arg(number);
    entry.project = QStringLiteral("/home/op/pump.prj");
    entry.checksum = QString(64, QLatin1Char('f'));
    entry.operatorName = QStringLiteral("novak");
    return entry;
}

// The median time of one module appended, in ms; negative when a module was not recorded.
double medianAppendMs(const QString &target, const QString &spool, int modules)
{
    QString error;
    std::unique_ptr<RecordWriter> writer = RecordWriter::create(target, spool, &error);
    if (!writer || !writer->open(&error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(target), qPrintable(error));
        return -1.0;
    }
    QList<double> times;
    for (int i = 0; i < modules; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!writer->append(module(i), &error) || writer->spooled() > 0) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(target), qPrintable(error));
            return -1.0;
        }
        times.append(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void report(const char *kind, double ms)
{
    const double wireMs = SeriesModuleCharacters * CharacterMs;
    if (ms < 0)
        std::printf("%-12s failed\n", kind);
    else
        std::printf("%-12s %8.3f ms per module  %.4f %% of the wire time (%.0f ms)\n", kind, ms,
                    100.0 * ms / wireMs, wireMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int modules = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    const QString spool = dir.filePath(QStringLiteral("record-spool.csv"));
    report("CSV", medianAppendMs(dir.filePath(QStringLiteral("record.csv")), spool, modules));
    report("SQLite", medianAppendMs(dir.filePath(QStringLiteral("record.sqlite")), spool, modules));
    const QString unavailable = PgServer::unavailableReason();
    if (!unavailable.isEmpty()) {
        std::printf("%-12s skipped: %s\n", "PostgreSQL", qPrintable(unavailable));
        return 0;
    }
    PgServer server(true); // syncing its writes, as a production server does
    if (!server.start()) {
        std::printf("%-12s skipped: %s\n", "PostgreSQL", qPrintable(server.error()));
        return 0;
    }
    report("PostgreSQL", medianAppendMs(server.address(), spool, modules));
    return 0;
}
