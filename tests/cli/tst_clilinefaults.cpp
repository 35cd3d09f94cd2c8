// What a module may send is a module: every module code (5 and every unknown one read as KL-28A)
// and every range code is read and shown. A reply that does not begin with "/c" is no module
// image: "read" saves nothing and "info" shows nothing; both say E035 and end with status 2.

#include "clirun.h"
#include "modsim.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix::Testing;

class TestCliLineFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each data row gets a new temporary directory, so a module.prj saved by an earlier read
        // row cannot satisfy the file check of a later row.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The environment is rebuilt for each row around a settings.ini path inside that fresh
        // directory.
        m_environment = CliEnvironment(m_dir->filePath(QStringLiteral("settings.ini")));
    }
    // Each row starts the simulator with its own options, and cleanup stops it so the next row can
    // start it again.
    void cleanup() { m_sim.stop(); }

    void everyModuleImageIsAModule_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("module");
        // Each command gets twelve rows: four module codes, five range codes, the wrong header,
        // code 5 and the firmware row, 24 rows in all.
        for (const char *name : {"read", "info"}) {
            const QString command = QString::fromLatin1(name);
            for (const char *code : {"0", "6", "86", "255"}) {
                QTest::addRow("module code %s, %s", code, name)
                    << QStringList{"--module-code", code} << command << true;
            }
            for (const char *code : {"0", "2", "7", "143", "255"}) {
                QTest::addRow("range code %s, %s", code, name)
                    << QStringList{"--range-code", code} << command << true;
            }
            // This is the only row expected to fail, because the simulator's reply does not begin
            // with "/c".
            QTest::addRow("wrong header, %s", name)
                << QStringList{"--fault", "wrong-header"} << command << false;
            QTest::addRow("KL-28A, %s", name)
                << QStringList{"--module-code", "5"} << command << true;
            QTest::addRow("PX-24C with firmware 2.05, %s", name)
                << QStringList{"--module-code", "1", "--firmware", "2.05"} << command << true;
        }
    }
    void everyModuleImageIsAModule()
    {
        QFETCH(QStringList, simulator);
        QFETCH(QString, command);
        QFETCH(bool, module);
        QVERIFY2(m_sim.start(simulator), qPrintable(m_sim.errorOutput()));
        const QString out = m_dir->filePath(QStringLiteral("module.prj"));
        QStringList arguments{QStringLiteral("--port"), m_sim.devicePath(), command};
        // Only read takes an output path, so the file check at the end runs for read alone.
        if (command == QLatin1String("read"))
            arguments << out;
        const CliResult result = RunCli(arguments, m_environment);
        QVERIFY2(result.finished, qPrintable(result.describe()));
        const QString e035 = QStringLiteral("E035: Nepodařilo se ověřit typ připojeného modulu!");
        // E035 must appear exactly when the image is no module, and must be absent for every
        // accepted code.
        QVERIFY2(result.err.contains(e035) != module, qPrintable(result.describe()));
        QVERIFY2((result.exitCode == 0) == module, qPrintable(result.describe()));
        // A rejected image must end with status 2 in particular, not with just any non-zero
        // status.
        if (!module)
            QCOMPARE(result.exitCode, 2);
        // For read, the file exists exactly when the module was accepted: 'module.prj' after a
        // good reply, nothing after the wrong header.
        if (command == QLatin1String("read"))
            QCOMPARE(QFile::exists(out), module);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcessEnvironment m_environment;
    ModSim m_sim;
};

QTEST_GUILESS_MAIN(TestCliLineFaults)
#include "tst_clilinefaults.moc"
