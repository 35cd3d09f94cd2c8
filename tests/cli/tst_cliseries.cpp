// vorlix-cli series against the simulator, whose control FIFO unplugs a module and plugs in the
// next: the lines per module, the record read back as CSV, the summary and the exit status, no
// module written twice, Ctrl+C in the middle of a module, and the --json objects.

#include "clirun.h"
#include "modsim.h"
#include "pgserver.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/resource.h>

using namespace Vorlix::Testing;

namespace {

const QString Example = QStringLiteral(VORLIX_FIXTURES_DIR "/example.prj");
const QString Verified = QStringLiteral("zapsáno a ověřeno, meze posunuty na rastr modulu");
const QString Differs = QStringLiteral("zapsáno, ověření nesouhlasí");
const QStringList Header{"time",    "port",     "firmware", "type",    "range",
                         "outputs", "result",   "codes",    "backup",  "result_code",
                         "bench",   "operator", "project",  "checksum"};

// RFC 4180: fields separated by commas, quoted fields with doubled quotes, lines ending in CR LF.
QList<QStringList> parseCsv(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (quoted) {
            if (c == QLatin1Char('"') && next == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && next == QLatin1Char('\n')) {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows.append(row + QStringList{field}); // a line without its end: cut
    return rows;
}

QString ExampleChecksum()
{
    QFile file(Example);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// The commands each module received, by the simulator's marks "# module N".
QList<QList<QByteArray>> framesPerModule(const QList<QByteArray> &logLines)
{
    QList<QList<QByteArray>> modules;
    for (const QByteArray &line : logLines) {
        if (line.startsWith("# module"))
            modules.append(QList<QByteArray>());
        else if (!line.startsWith('#') && !modules.isEmpty())
            modules.last().append(QByteArray::fromHex(line));
    }
    return modules;
}

} // namespace

class TestCliSeries : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_environment = CliEnvironment(m_dir.filePath(QStringLiteral("settings.ini")));
        m_record = m_dir.filePath(QStringLiteral("záznam.csv"));
        QFile::remove(m_record);
    }
    void cleanup() { m_sim.stop(); }

    // Three modules, the second of which holds something else than it was sent.
    void threeModulesOneFailing()
    {
        QVERIFY(m_sim.start({QStringLiteral("--control"), m_sim.controlPath()}));
        CliProcess cli = start(
            {QStringLiteral("--record"), m_record, QStringLiteral("--count"), QStringLiteral("3")});
        playThreeModules(cli);
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 1, qPrintable(result.describe()));

        const QStringList lines = result.outLines();
        QCOMPARE(lines.size(), 7);
        const QStringList texts{Verified, Differs, Verified};
        for (int i = 0; i < 3; ++i) {
            const QRegularExpression line(
                QStringLiteral("^%1  fw 1\\.62  PX-26C  0 - 10 V  6 výstupů  %2  "
                               "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .arg(i + 1)
                    .arg(QRegularExpression::escape(texts.at(i))));
            QVERIFY2(line.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        }
        QCOMPARE(lines.mid(3), (QStringList{"Modulů celkem: 3", "Zapsáno a ověřeno: 2", "Chyba: 1",
                                            "     " + Differs + ": 1"}));
        // The failure rings no bell here: standard error is a pipe, not a terminal, and a bell
        // would only land in a file. The log went to standard error.
        QCOMPARE(result.err.count(QLatin1Char('\a')), 0);
        QCOMPARE(result.err.count(QStringLiteral("Verifikace zapsaných dat ... data nesouhlasí")),
                 1);

        QFile file(m_record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(file.readAll());
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.first(), Header);
        QStringList backups;
        for (int i = 1; i <= 3; ++i) {
            const QStringList &row = rows.at(i);
            QCOMPARE(row.size(), 14);
            QVERIFY2(QDateTime::fromString(row.at(0), Qt::ISODate).isValid(),
                     qPrintable(row.at(0)));
            QCOMPARE(row.mid(1, 5),
                     (QStringList{m_sim.devicePath(), "1.62", "PX-26C", "0 - 10 V", "6"}));
            QCOMPARE(row.at(6), texts.at(i - 1));
            QCOMPARE(row.at(7), QString());
            // Each module's previous contents in a file of its own.
            QVERIFY2(QFileInfo(row.at(8)).isFile(), qPrintable(row.at(8)));
            QVERIFY(!backups.contains(row.at(8)));
            backups.append(row.at(8));
            QCOMPARE(row.at(9), i == 2 ? QStringLiteral("differs") : QStringLiteral("verified"));
            QCOMPARE(row.at(10), QSysInfo::machineHostName());
            QVERIFY(!row.at(11).isEmpty());
            QCOMPARE(row.at(12), QFileInfo(Example).absoluteFilePath());
            QCOMPARE(row.at(13), ExampleChecksum());
        }

        // Every module was written once and read back; none twice.
        const QList<QList<QByteArray>> modules = framesPerModule(m_sim.frameLogLines());
        QCOMPARE(modules.size(), 3);
        for (const QList<QByteArray> &frames : modules) {
            QCOMPARE(commandsOf(frames, 'I'), 1);
            QCOMPARE(commandsOf(frames, 'S'), 1);
        }
    }

    // A shared record on a PostgreSQL server that stops after the first module: the other two
    // wait in the spool in the state folder (the operator is told once), records shows what the
    // database holds and says what waits, and records --flush sends it once the server is back.
    void postgresqlRecord()
    {
        const QString unavailable = PgServer::unavailableReason();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        PgServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(m_sim.start({QStringLiteral("--control"), m_sim.controlPath()}));
        CliProcess cli = start({QStringLiteral("--record"), server.address(),
                                QStringLiteral("--count"), QStringLiteral("3")});
        playThreeModules(cli, [&] { QVERIFY2(server.stop(), qPrintable(server.error())); });
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 1, qPrintable(result.describe()));
        QCOMPARE(result.err.count(QStringLiteral("nelze použít")), 1);
        const QString spool = CliSpoolFile(m_dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY2(result.err.contains(spool), qPrintable(result.err));

        QVERIFY(server.start());
        const CliResult before =
            RunCli({QStringLiteral("records"), server.address()}, m_environment);
        QVERIFY2(before.exitCode == 0, qPrintable(before.describe()));
        QCOMPARE(before.outLines().size(), 1 + 3);
        QVERIFY2(before.err.contains(QStringLiteral("čeká dalších 2 modulů")),
                 qPrintable(before.describe()));

        const CliResult flushed =
            RunCli({QStringLiteral("records"), QStringLiteral("--flush")}, m_environment);
        QVERIFY2(flushed.exitCode == 0, qPrintable(flushed.describe()));
        QCOMPARE(flushed.outLines(),
                 (QStringList{"Odesláno ze zásobníku: 2", "Čeká v zásobníku: 0"}));
        QVERIFY(!QFile::exists(spool));

        const CliResult after = RunCli(
            {QStringLiteral("records"), server.address(), QStringLiteral("--json")}, m_environment);
        QVERIFY2(after.exitCode == 0, qPrintable(after.describe()));
        const QList<QJsonObject> objects = JsonLines(after);
        QCOMPARE(objects.size(), 4);
        QCOMPARE(objects.at(1).value(QStringLiteral("result")).toString(),
                 QStringLiteral("differs"));
        QCOMPARE(objects.at(2).value(QStringLiteral("project")).toString(),
                 QFileInfo(Example).absoluteFilePath());
        const QJsonObject summary = objects.last();
        QCOMPARE(summary.value(QStringLiteral("modules")).toInt(), 3);
        QCOMPARE(summary.value(QStringLiteral("verified")).toInt(), 2);
        QCOMPARE(summary.value(QStringLiteral("failures")).toObject(),
                 (QJsonObject{{QStringLiteral("differs"), 1}}));
    }

    // The module's line does not fit under the file-size limit (as on a full disk): vorlix-cli is
    // not killed, it names the real cause, exits 2 and leaves the record as it was, with no torn
    // line for the next series.
    void recordUnderFileSizeLimit()
    {
        QByteArray old = "time,port,firmware,type,range,outputs,result,codes,backup\r\n";
        // Larger than the module's backup, which must still be written.
        for (int i = 0; i < 60; ++i)
            old += "2026-12-12T08:00:00+01:00,/dev/ttyUSB0,1.62,PX-26C,0 - 10 V,6,zapsáno a "
                   "ověřeno,,/home/op/.local/share/Vorlix/backups/modul.prj\r\n";
        QFile file(m_record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();
        QVERIFY(m_sim.start({}));
        const rlim_t size = rlim_t(old.size() + 40);
        const CliResult result = RunCli(
            {QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("series"), Example,
             QStringLiteral("--record"), m_record, QStringLiteral("--count"), QStringLiteral("1")},
            m_environment, 60000, [size] {
                const rlimit limit{size, size};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral(
                     "nelze zapsat: soubor by překročil největší povolenou velikost")),
                 qPrintable(result.describe()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }

    // A record that already has lines gets no second header.
    void recordAppends()
    {
        QFile file(m_record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("time,port,firmware,type,range,outputs,result,codes,backup\r\nearlier\r\n");
        file.close();
        QVERIFY(m_sim.start({QStringLiteral("--control"), m_sim.controlPath()}));
        CliProcess cli = start(
            {QStringLiteral("--record"), m_record, QStringLiteral("--count"), QStringLiteral("1")});
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(file.readAll());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1), QStringList{"earlier"});
        QCOMPARE(rows.at(2).at(6), Verified);
    }

    // Ctrl+C while a module is being written: the module is finished and recorded whole, then the
    // series ends with its summary.
    void interruptDuringModule()
    {
        QVERIFY(m_sim.start(
            {QStringLiteral("--control"), m_sim.controlPath(), QStringLiteral("--pace")}));
        CliProcess cli = start({QStringLiteral("--record"), m_record});
        QVERIFY2(cli.waitForError(QStringLiteral("Zápis dat do modulu spínače:")),
                 qPrintable(cli.sofar().describe()));
        cli.interrupt();
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        const QStringList lines = result.outLines();
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.first().startsWith(QStringLiteral("1  fw 1.62  ")));
        QCOMPARE(lines.at(1), QStringLiteral("Modulů celkem: 1"));
        QFile file(m_record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        const QList<QStringList> rows = parseCsv(bytes);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).size(), Header.size());
        QCOMPARE(rows.at(1).at(6), Verified);
        // The images went out whole and were read back.
        const QList<QList<QByteArray>> modules = framesPerModule(m_sim.frameLogLines());
        QCOMPARE(modules.size(), 1);
        QCOMPARE(commandsOf(modules.first(), 'I'), 1);
        QCOMPARE(commandsOf(modules.first(), 'S'), 1);
        QCOMPARE(modules.first().last(), QByteArray("/C"));
    }

    // Ctrl+C while no module is there: nothing written, a summary of none, and the shell learns
    // that the series was stopped.
    void interruptWhileWaiting()
    {
        QVERIFY(m_sim.start(
            {QStringLiteral("--control"), m_sim.controlPath(), QStringLiteral("--unplugged")}));
        CliProcess cli = start({QStringLiteral("--record"), m_record});
        QVERIFY(cli.waitForError(QStringLiteral("Čekám na modul č. 1")));
        cli.interrupt();
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 130, qPrintable(result.describe()));
        QCOMPARE(result.outLines(),
                 (QStringList{"Modulů celkem: 0", "Zapsáno a ověřeno: 0", "Chyba: 0"}));
        QFile file(m_record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(parseCsv(file.readAll()), QList<QStringList>{Header});
        QVERIFY(m_sim.frames().isEmpty());
    }

    // Ctrl+C while the series asks whether a module is there, and the module answers only after
    // it: no module is started once Ctrl+C is pressed, whether it comes before the first module
    // or between two. Nothing is written or recorded after it, and the status is 130.
    void interruptWhileAModuleAnswers_data()
    {
        QTest::addColumn<bool>("afterAModule");
        QTest::newRow("before the first") << false;
        QTest::newRow("between two") << true;
    }
    void interruptWhileAModuleAnswers()
    {
        QFETCH(bool, afterAModule);
        QStringList options{QStringLiteral("--control"), m_sim.controlPath(),
                            QStringLiteral("--slow-start-ms"), QStringLiteral("1200")};
        if (!afterAModule)
            options << QStringLiteral("--unplugged");
        QVERIFY(m_sim.start(options));
        CliProcess cli = start({QStringLiteral("--record"), m_record});
        if (afterAModule) {
            QVERIFY2(cli.waitForError(QStringLiteral("Odpojte modul č. 1")),
                     qPrintable(cli.sofar().describe()));
            QVERIFY(m_sim.control("unplug\n"));
        }
        const int waiting = afterAModule ? 2 : 1;
        QVERIFY2(cli.waitForError(QStringLiteral("Čekám na modul č. %1").arg(waiting)),
                 qPrintable(cli.sofar().describe()));
        // The next module answers each question a good while after it.
        QVERIFY(m_sim.control("fault slow-start\nplug\n"));
        const QByteArray plugged = "# module " + QByteArray::number(afterAModule ? 2 : 2);
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const QList<QByteArray> lines = m_sim.frameLogLines();
            const qsizetype at = lines.indexOf(plugged);
            if (at >= 0 && lines.indexOf(QByteArray("2f43"), at) > at)
                break;
            QTest::qWait(5);
        }
        QVERIFY(!deadline.hasExpired());
        // The question is on its way and the module about to answer it.
        cli.interrupt();
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 130, qPrintable(result.describe()));
        const int modules = afterAModule ? 1 : 0;
        QCOMPARE(result.outLines().at(modules), QStringLiteral("Modulů celkem: %1").arg(modules));
        QFile file(m_record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(parseCsv(file.readAll()).size(), 1 + modules);
        const QList<QList<QByteArray>> perModule = framesPerModule(m_sim.frameLogLines());
        QCOMPARE(commandsOf(perModule.last(), 'I'), 0);
        QCOMPARE(commandsOf(perModule.last(), 'S'), 0);
    }

    // A port that cannot be opened is said once; the series goes on asking until Ctrl+C.
    void portNotThere()
    {
        const QString port = m_dir.filePath(QStringLiteral("ttyNone"));
        CliProcess cli({QStringLiteral("--port"), port, QStringLiteral("series"), Example},
                       m_environment);
        QVERIFY(cli.waitForError(QStringLiteral("Čekám na modul č. 1")));
        QVERIFY2(cli.waitForError(QStringLiteral("Port COM1 nelze otevřít (%1)").arg(port)),
                 qPrintable(cli.sofar().describe()));
        cli.interrupt();
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 130, qPrintable(result.describe()));
        QCOMPARE(result.err.count(QStringLiteral("nelze otevřít")), 1);
        QCOMPARE(result.outLines().first(), QStringLiteral("Modulů celkem: 0"));
    }

    void json()
    {
        QVERIFY(m_sim.start({QStringLiteral("--control"), m_sim.controlPath()}));
        CliProcess cli =
            start({QStringLiteral("--json"), QStringLiteral("--count"), QStringLiteral("3")});
        playThreeModules(cli);
        const CliResult result = cli.finish();
        QVERIFY2(result.exitCode == 1, qPrintable(result.describe()));
        const QList<QJsonObject> objects = JsonLines(result);
        QCOMPARE(objects.size(), 4);
        const QStringList keys{"verified", "differs", "verified"};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject &module = objects.at(i);
            QCOMPARE(module.value("command").toString(), QStringLiteral("series"));
            QCOMPARE(module.value("file").toString(), Example);
            QCOMPARE(module.value("number").toInt(), i + 1);
            QCOMPARE(module.value("status").toInt(-1), i == 1 ? 1 : 0);
            QCOMPARE(module.value("result").toString(), keys.at(i));
            QCOMPARE(module.value("text").toString(), i == 1 ? Differs : Verified);
            QCOMPARE(module.value("limitsSnapped").toBool(), true);
            QCOMPARE(module.value("port").toString(), m_sim.devicePath());
            QCOMPARE(module.value("firmware").toString(), QStringLiteral("1.62"));
            QCOMPARE(module.value("type").toString(), QStringLiteral("PX-26C"));
            QCOMPARE(module.value("range").toString(), QStringLiteral("0 - 10 V"));
            QCOMPARE(module.value("outputs").toInt(), 6);
            QCOMPARE(module.value("adcBits").toInt(), 8);
            QCOMPARE(JsonStrings(module.value("codes")), QStringList());
            QVERIFY(QFileInfo(module.value("backup").toString()).isFile());
            QVERIFY(QDateTime::fromString(module.value("time").toString(), Qt::ISODate).isValid());
        }
        const QJsonObject &summary = objects.last();
        QCOMPARE(summary.value("command").toString(), QStringLiteral("series"));
        QCOMPARE(summary.value("status").toInt(-1), 1);
        QCOMPARE(summary.value("modules").toInt(), 3);
        QCOMPARE(summary.value("verified").toInt(), 2);
        QCOMPARE(summary.value("failed").toInt(), 1);
        QCOMPARE(summary.value("failures").toObject(), (QJsonObject{{"differs", 1}}));
        QVERIFY(!summary.contains("number"));
        // The lines for people went to standard error.
        QVERIFY2(result.err.contains(QStringLiteral("Modulů celkem: 3\n")), qPrintable(result.err));
    }

    // What no module can change is refused before the series starts.
    void refusedBeforeTheFirstModule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a project")
            << QStringLiteral(VORLIX_FIXTURES_DIR "/profile-lf.ini") << QStringLiteral("E063");
        QTest::newRow("no table") << QStringLiteral(VORLIX_FIXTURES_DIR "/ident-only.prj")
                                  << QStringLiteral("E030");
    }
    void refusedBeforeTheFirstModule()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QVERIFY(m_sim.start({QStringLiteral("--control"), m_sim.controlPath()}));
        const CliResult result =
            RunCli({QStringLiteral("--port"), m_sim.devicePath(), QStringLiteral("series"), file},
                   m_environment);
        QVERIFY2(result.exitCode == 2, qPrintable(result.describe()));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(m_sim.frames().isEmpty());
    }

    // A project that needed repairs when it was read (the example cut in half) is no project to
    // program a series with: refused before the first module, naming the repairs, unless the
    // operator allows it; then every record line and JSON object carries E011.
    void repairedProject()
    {
        const QByteArray bytes = readBytes(Example);
        const QString cut = m_dir.filePath(QStringLiteral("půlka.prj"));
        writeBytes(cut, bytes.left(bytes.size() / 2));
        QVERIFY(m_sim.start({QStringLiteral("--control"), m_sim.controlPath()}));
        const QStringList series{QStringLiteral("--port"), m_sim.devicePath(),
                                 QStringLiteral("series"), cut};

        const CliResult refused = RunCli(series, m_environment);
        QVERIFY2(refused.exitCode == 2, qPrintable(refused.describe()));
        QVERIFY2(refused.err.contains(QStringLiteral("E011")), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("Série nezačala: projekt byl při načtení "
                                                     "opraven (tabulka spínače, popis projektu")),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("--allow-repaired")), qPrintable(refused.err));
        QVERIFY(refused.out.isEmpty());
        QVERIFY(m_sim.frames().isEmpty());

        CliProcess cli(series + QStringList{QStringLiteral("--allow-repaired"),
                                            QStringLiteral("--record"), m_record,
                                            QStringLiteral("--count"), QStringLiteral("1"),
                                            QStringLiteral("--json")},
                       m_environment);
        const CliResult allowed = cli.finish();
        QVERIFY2(allowed.exitCode == 0, qPrintable(allowed.describe()));
        const QList<QJsonObject> objects = JsonLines(allowed);
        QCOMPARE(objects.size(), 2);
        for (const QJsonObject &object : objects)
            QVERIFY2(JsonStrings(object.value("codes")).contains(QStringLiteral("E011")),
                     qPrintable(allowed.out));
        QFile file(m_record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(file.readAll());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).at(7), QStringLiteral("E011"));
        QCOMPARE(commandsOf(m_sim.frames(), 'I'), 1);
    }

private:
    CliProcess start(const QStringList &options)
    {
        return CliProcess(QStringList{QStringLiteral("--port"), m_sim.devicePath(),
                                      QStringLiteral("series"), Example} +
                              options,
                          m_environment);
    }

    // Module 1 as the simulator starts; module 2 reads back wrong; module 3. Each is unplugged
    // once the series waits for that, and the next plugged in once it waits for the next.
    // `afterFirst` runs once the first module is recorded.
    void playThreeModules(CliProcess &cli, const std::function<void()> &afterFirst = {})
    {
        for (int module = 1; module <= 2; ++module) {
            QVERIFY2(cli.waitForError(QStringLiteral("Odpojte modul č. %1").arg(module)),
                     qPrintable(cli.sofar().describe()));
            if (module == 1 && afterFirst)
                afterFirst();
            QVERIFY(m_sim.control("unplug\n"));
            QVERIFY2(cli.waitForError(QStringLiteral("Čekám na modul č. %1").arg(module + 1)),
                     qPrintable(cli.sofar().describe()));
            QVERIFY(m_sim.control(module == 1 ? "plug\nfault wrong-readback\n" : "plug\n"));
        }
    }

    ModSim m_sim;
    QTemporaryDir m_dir;
    QString m_record;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(TestCliSeries)
#include "tst_cliseries.moc"
