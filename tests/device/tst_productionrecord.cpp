// The production record in its three kinds: a CSV file (old and new columns, a torn last line
// mended, a line that cannot be written whole cut back), SQLite (two processes writing one file at
// once) and PostgreSQL on a server of the test's own, stopped in the middle of a series: the
// modules go to the spool, the operator is told once, and the spool is sent when the server is
// back.

#include "childprocess.h"
#include "device/record/csvformat.h"
#include "device/record/csvrecord.h"
#include "device/record/productionrecord.h"
#include "device/record/recordspool.h"
#include "device/record/recordwriter.h"
#include "device/record/seriesrecord.h"
#include "pgserver.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Vorlix;
using namespace Vorlix::Testing;

namespace {

RecordEntry module(int number, const QString &resultCode = QStringLiteral("verified"))
{
    RecordEntry entry;
    entry.time = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 0).addSecs(number), QTimeZone(3600));
    entry.bench = QStringLiteral("bench3");
    entry.port = QStringLiteral("/dev/ttyUSB%1").arg(number % 4);
    entry.firmware = QStringLiteral("1.62");
    entry.type = QStringLiteral("PX-26C");
    entry.range = QStringLiteral("0 - 2,5 V"); // a comma: quoted in the CSV
    entry.outputs = QStringLiteral("6");
    entry.resultCode = resultCode;
    entry.resultText = seriesResultText(*seriesResultForKey(resultCode));
    entry.codes = resultCode == QLatin1String("verified") ? QString() : QStringLiteral("E031");
    entry.backup = QStringLiteral("/home/op/backups/modul-%1.prj").arg(number);
    entry.project = QStringLiteral("/home/op/čerpadlo \"A\".prj");
    entry.checksum = QString(64, QLatin1Char('a'));
    entry.operatorName = QStringLiteral("novak");
    return entry;
}

QByteArray contents(const QString &file)
{
    QFile input(file);
    return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile output(file);
    QVERIFY(output.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(output.write(bytes), bytes.size());
}

QByteArray csvLineOf(const RecordEntry &entry)
{
    QStringList fields;
    for (const RecordColumn column : recordColumns())
        fields.append(recordField(entry, column));
    return csvLine(fields);
}

// A writer whose notices are kept.
struct Writer
{
    Writer(const QString &target, const QString &spool)
    {
        QString error;
        writer = RecordWriter::create(target, spool, &error);
        if (writer) {
            writer->setNotice([this](const QString &text) { notices.append(text); });
            writer->setRetryInterval(0);
        }
    }
    std::unique_ptr<RecordWriter> writer;
    QStringList notices;
};

} // namespace

class TestProductionRecord : public QObject
{
    Q_OBJECT

private slots:
    void kindOf_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("kind");
        QTest::newRow("csv") << "line3.csv" << int(RecordKind::Csv);
        QTest::newRow("any other file") << "line3.txt" << int(RecordKind::Csv);
        QTest::newRow("sqlite") << "/srv/line3.sqlite" << int(RecordKind::Sqlite);
        QTest::newRow("db") << "line3.DB" << int(RecordKind::Sqlite);
        QTest::newRow("postgresql")
            << "postgresql://op@server/vyroba" << int(RecordKind::Postgresql);
        QTest::newRow("postgres") << "postgres://op@server:5433/vyroba"
                                  << int(RecordKind::Postgresql);
    }
    void kindOf()
    {
        QFETCH(QString, target);
        QFETCH(int, kind);
        QCOMPARE(int(recordKindOf(target)), kind);
        QString error;
        QVERIFY2(makeProductionRecord(target, &error), qPrintable(error));
    }

    // Addresses that are no record are refused before anything is tried; a password never
    // stands in the address (nor in the spool, nor in messages).
    void badAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::newRow("password") << "postgresql://op:tajne@server/vyroba"
                                  << "heslo do adresy nepatří";
        QTest::newRow("no database") << "postgresql://op@server"
                                     << "postgresql://uživatel@";
        QTest::newRow("two folders") << "postgresql://op@server/a/b"
                                     << "postgresql://uživatel@";
    }
    void badAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!makeProductionRecord(address, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!error.contains(QLatin1String("tajne")));
    }

    // A new CSV record: the header with every column, then one line per module, read back as it
    // was written.
    void csvRoundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("záznam.csv"));
        CsvRecord record(file);
        QVERIFY2(record.open(), qPrintable(record.error()));
        QVERIFY(record.open()); // no second header
        QVERIFY(record.append(module(1)));
        QVERIFY(record.append(module(2, QStringLiteral("differs"))));
        QCOMPARE(contents(file).left(CsvRecord::header().size()),
                 QByteArray("time,port,firmware,type,range,outputs,result,codes,backup,"
                            "result_code,bench,operator,project,checksum\r\n"));
        QCOMPARE(contents(file), CsvRecord::header() + csvLineOf(module(1)) +
                                     csvLineOf(module(2, QStringLiteral("differs"))));
        const auto entries = record.readAll();
        QVERIFY(entries);
        QCOMPARE(*entries, (QList<RecordEntry>{module(1), module(2, QStringLiteral("differs"))}));
        QVERIFY(record.takeNotes().isEmpty());
    }

    // A file of the first versions keeps its nine columns, so that it stays one table; reading it
    // back finds the result code by the text. The operator is told why the new columns are
    // missing.
    void csvOldColumns()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.csv"));
        const QByteArray old = "time,port,firmware,type,range,outputs,result,codes,backup\r\n"
                               "2026-12-12T08:00:00+01:00,/dev/ttyUSB0,1.62,PX-26C,0 - 10 V,6,"
                               "\"zapsáno, ověření nesouhlasí\",,\r\n";
        writeFile(file, old);
        CsvRecord record(file);
        QVERIFY(record.open());
        QVERIFY(record.append(module(1)));
        const QList<QStringList> rows = parseCsv(contents(file)).rows;
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(2).size(), 9);
        QCOMPARE(rows.at(2).at(6), module(1).resultText);
        const QStringList notes = record.takeNotes();
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(QLatin1String("result_code")), qPrintable(notes.first()));
        const auto entries = record.readAll();
        QVERIFY(entries);
        QCOMPARE(entries->size(), 2);
        QCOMPARE(entries->at(0).resultCode, QStringLiteral("differs"));
        QCOMPARE(entries->at(1).resultCode, QStringLiteral("verified"));
        QCOMPARE(entries->at(1).bench, QString()); // not kept in this file
    }

    // Something else than a record is not appended to.
    void csvRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("another CSV") << QByteArray("name,value\r\na,1\r\n");
        QTest::newRow("a project") << QByteArray("[HEADER]\r\nIdent=PROJECT_TORVEL\r\n");
    }
    void csvRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("other.csv"));
        writeFile(file, bytes);
        CsvRecord record(file);
        QVERIFY(!record.open());
        QVERIFY(!record.append(module(1)));
        QCOMPARE(contents(file), bytes);
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        CsvRecord notAFile(fifo);
        QVERIFY(!notAFile.open());
        QCOMPARE(notAFile.error(), QStringLiteral("není obyčejný soubor"));
    }

    // A torn last line (a full disk or a power loss in an older run) is cut off when the record is
    // opened, said so, and the next line starts on a line of its own.
    void tornLineMended_data()
    {
        QTest::addColumn<QByteArray>("torn");
        QTest::newRow("inside a quoted field") << QByteArray("2026-12-13T10:15:02+01:00,/dev/"
                                                             "ttyUSB0,1.62,PX-26C,\"0 - 2");
        QTest::newRow("between fields") << QByteArray("2026-12-13T10:15:02+01:00,/dev/tty");
        QTest::newRow("before the line feed") << csvLineOf(module(7)).chopped(1);
        QTest::newRow("a quoted line end") << QByteArray("2026-12-13T10:15:02+01:00,\"a\r\nb");
    }
    void tornLineMended()
    {
        QFETCH(QByteArray, torn);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("záznam.csv"));
        const QByteArray whole = CsvRecord::header() + csvLineOf(module(1));
        writeFile(file, whole + torn);
        CsvRecord record(file);
        QVERIFY2(record.open(), qPrintable(record.error()));
        const QStringList notes = record.takeNotes();
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(QStringLiteral("neúplným řádkem")),
                 qPrintable(notes.first()));
        QCOMPARE(contents(file), whole);
        QVERIFY(record.append(module(2)));
        QCOMPARE(contents(file), whole + csvLineOf(module(2)));
    }

    // A line that cannot be written whole (the file-size limit falls inside it, as a full disk
    // would) is not left torn: the file is cut back to where the line began, the failure names
    // the real cause, and the next run appends to a sound file.
    void shortWriteCutBack_data()
    {
        QTest::addColumn<int>("room"); // bytes the file may still grow by
        QTest::newRow("none") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("inside the quoted range") << 40;
        QTest::newRow("all but the line feed") << int(csvLineOf(module(2)).size()) - 1;
    }
    void shortWriteCutBack()
    {
        QFETCH(int, room);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("záznam.csv"));
        const QByteArray whole = CsvRecord::header() + csvLineOf(module(1));
        writeFile(file, whole);
        const QString errorFile = dir.filePath(QStringLiteral("error.txt"));
        const int status = runInChild(
            [&] {
                CsvRecord record(file);
                if (!record.open())
                    return 3;
                if (record.append(module(2)))
                    return 0;
                QFile out(errorFile);
                out.open(QIODevice::WriteOnly);
                out.write(record.error().toUtf8());
                return 1;
            },
            whole.size() + room);
        QCOMPARE(status, 1);
        QCOMPARE(contents(file), whole);
        const QString error = QString::fromUtf8(contents(errorFile));
        QCOMPARE(error, QStringLiteral("soubor by překročil největší povolenou velikost"));

        CsvRecord record(file);
        QVERIFY(record.open());
        QVERIFY(record.takeNotes().isEmpty());
        QVERIFY(record.append(module(3)));
        QCOMPARE(contents(file), whole + csvLineOf(module(3)));
    }

    // The same on a full filesystem (a tiny tmpfs, so only as root).
    void fullDiskCutBack()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs the superuser");
        QTemporaryDir dir;
        const QString mountPoint = dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(mountPoint));
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=16k") !=
            0)
            QSKIP("mounting a tmpfs is not permitted here");
        const auto unmount =
            qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });
        // Fill it up to a few bytes.
        const QString filler = mountPoint + QStringLiteral("/filler");
        {
            QFile fill(filler);
            QVERIFY(fill.open(QIODevice::WriteOnly));
            while (fill.write(QByteArray(512, 'x')) == 512 && fill.flush()) {
            }
        }
        const QString file = mountPoint + QStringLiteral("/záznam.csv");
        CsvRecord record(file);
        // Either the header itself does not fit, or the first line does not.
        const bool opened = record.open();
        const QByteArray before = contents(file);
        QVERIFY(!opened || !record.append(module(1)));
        QCOMPARE(record.error(), QStringLiteral("disk je plný"));
        QCOMPARE(contents(file), opened ? before : QByteArray());
        QVERIFY(parseCsv(contents(file)).completeEnd == contents(file).size());
    }

    // Two benches on one computer writing one SQLite file at the same moment: every module of
    // both is there once.
    void sqliteTwoProcesses()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("záznam.sqlite"));
        constexpr int Each = 60;
        const auto bench = [&](int first) {
            return [file, first] {
                QString error;
                std::unique_ptr<ProductionRecord> record = makeProductionRecord(file, &error);
                if (!record || !record->open())
                    return 3;
                for (int i = 0; i < Each; ++i) {
                    if (!record->append(module(first + i))) {
                        qWarning("%s", qPrintable(record->error()));
                        return 1;
                    }
                }
                return 0;
            };
        };
        pid_t children[2];
        for (int b = 0; b < 2; ++b) {
            children[b] = ::fork();
            if (children[b] == 0)
                ::_exit(bench(b * 1000)());
            QVERIFY(children[b] > 0);
        }
        for (const pid_t child : children) {
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        QString error;
        std::unique_ptr<ProductionRecord> record = makeProductionRecord(file, &error);
        const auto entries = record->readAll();
        QVERIFY2(entries, qPrintable(record->error()));
        QCOMPARE(entries->size(), 2 * Each);
        QSet<QDateTime> times;
        for (const RecordEntry &entry : *entries)
            times.insert(entry.time);
        QCOMPARE(times.size(), 2 * Each);
        QCOMPARE(entries->first().project, module(0).project);
    }

    // A database that cannot be used at the start (a SQLite file in a folder that is not there
    // yet): the modules go to the spool, the operator is told once; once it can be used, the spool
    // is sent before the next module and emptied.
    void spoolUntilUsable()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("later"));
        const QString target = folder + QStringLiteral("/záznam.db");
        const QString spoolFile = dir.filePath(QStringLiteral("record-spool.csv"));
        Writer w(target, spoolFile);
        QString error;
        QVERIFY(w.writer->open(&error));
        QVERIFY(w.writer->append(module(1), &error));
        QVERIFY(w.writer->append(module(2), &error));
        QCOMPARE(w.notices.size(), 1);
        QVERIFY2(w.notices.first().contains(spoolFile), qPrintable(w.notices.first()));
        QCOMPARE(w.writer->spooled(), 2);
        const auto waiting = RecordSpool(spoolFile).entries(&error);
        QVERIFY(waiting);
        QCOMPARE(waiting->size(), 2);
        QCOMPARE(waiting->at(1), std::make_pair(target, module(2)));

        QVERIFY(QDir().mkpath(folder));
        QVERIFY(w.writer->append(module(3), &error));
        QVERIFY2(w.writer->spooled() == 0, qPrintable(w.writer->record().error()));
        QVERIFY(!QFile::exists(spoolFile));
        std::unique_ptr<ProductionRecord> record = makeProductionRecord(target, &error);
        const auto entries = record->readAll();
        QVERIFY(entries);
        QCOMPARE(entries->size(), 3);
        QCOMPARE(w.notices.size(), 3); // back, and the spool sent
    }

    // A CSV record that cannot be written is not spooled: its line is lost and the series says so.
    void csvNotSpooled()
    {
        QTemporaryDir dir;
        const QString spoolFile = dir.filePath(QStringLiteral("record-spool.csv"));
        Writer w(dir.filePath(QStringLiteral("missing/záznam.csv")), spoolFile);
        QString error;
        QVERIFY(!w.writer->open(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(spoolFile));
    }

    // A real PostgreSQL server: the table is made, modules go in; the server stops in the middle
    // of the series: the modules go to the spool and the operator is told once; the server comes
    // back: the spool is sent with the next module; a spool left from a series is sent by a flush.
    void postgresql()
    {
        const QString unavailable = PgServer::unavailableReason();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        PgServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QTemporaryDir dir;
        const QString spoolFile = dir.filePath(QStringLiteral("record-spool.csv"));
        {
            Writer w(server.address(), spoolFile);
            QString error;
            QVERIFY2(w.writer->open(&error), qPrintable(error));
            QVERIFY(w.writer->append(module(1), &error));
            QVERIFY(w.writer->append(module(2, QStringLiteral("notAcknowledged")), &error));
            QVERIFY2(w.notices.isEmpty(), qPrintable(w.notices.join(QLatin1Char('\n'))));

            QVERIFY2(server.stop(), qPrintable(server.error()));
            QVERIFY2(w.writer->append(module(3), &error), qPrintable(error));
            QVERIFY(w.writer->append(module(4), &error));
            QCOMPARE(w.notices.size(), 1);
            QCOMPARE(w.writer->spooled(), 2);

            QVERIFY2(server.start(), qPrintable(server.error()));
            QVERIFY(w.writer->append(module(5), &error));
            QCOMPARE(w.writer->spooled(), 0);
            QCOMPARE(w.notices.size(), 3);
            QVERIFY(!QFile::exists(spoolFile));

            // Stopped again before the series ends: what it spooled stays for a flush.
            QVERIFY(server.stop());
            QVERIFY(w.writer->append(module(6), &error));
            QCOMPARE(w.writer->spooled(), 1);
        }
        RecordSpool spool(spoolFile);
        SpoolFlush flushed = spool.flush();
        QCOMPARE(flushed.sent, 0);
        QCOMPARE(flushed.left, 1);
        QCOMPARE(flushed.failures.size(), 1);
        QVERIFY(server.start());
        flushed = spool.flush();
        QCOMPARE(flushed.sent, 1);
        QCOMPARE(flushed.left, 0);
        QVERIFY(!QFile::exists(spoolFile));

        QString error;
        std::unique_ptr<ProductionRecord> record = makeProductionRecord(server.address(), &error);
        const auto entries = record->readAll();
        QVERIFY2(entries, qPrintable(record->error()));
        QCOMPARE(entries->size(), 6);
        QList<int> seconds;
        for (const RecordEntry &entry : *entries)
            seconds.append(entry.time.time().second());
        std::sort(seconds.begin(), seconds.end());
        QCOMPARE(seconds, (QList<int>{1, 2, 3, 4, 5, 6}));
        RecordEntry second = entries->at(1);
        QCOMPARE(second.time, module(2).time);
        second.time = module(2).time;
        QCOMPARE(second, module(2, QStringLiteral("notAcknowledged")));
    }
};

QTEST_GUILESS_MAIN(TestProductionRecord)
#include "tst_productionrecord.moc"
