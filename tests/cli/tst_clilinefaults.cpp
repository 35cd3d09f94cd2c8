// Noise on the line taken for a module: a reply that begins with "/c" but names no module type
// or no input range a module reports is no module. "read" saves nothing and "info" shows nothing;
// both say E035 and end with status 2, while every module type's own image is still read.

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
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_environment = CliEnvironment(m_dir->filePath(QStringLiteral("settings.ini")));
    }
    void cleanup() { m_sim.stop(); }

    void imageOfNoModule_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("module");
        for (const char *name : {"read", "info"}) {
            const QString command = QString::fromLatin1(name);
            QTest::addRow("module code 0, %s", name)
                << QStringList{"--module-code", "0"} << command << false;
            QTest::addRow("module code 86, %s", name)
                << QStringList{"--module-code", "86"} << command << false;
            QTest::addRow("range code 0, %s", name)
                << QStringList{"--range-code", "0"} << command << false;
            QTest::addRow("range code 143, %s", name)
                << QStringList{"--range-code", "143"} << command << false;
            QTest::addRow("KL-28A, %s", name)
                << QStringList{"--module-code", "5"} << command << true;
            QTest::addRow("PX-24C with firmware 2.05, %s", name)
                << QStringList{"--module-code", "1", "--firmware", "2.05"} << command << true;
        }
    }
    void imageOfNoModule()
    {
        QFETCH(QStringList, simulator);
        QFETCH(QString, command);
        QFETCH(bool, module);
        QVERIFY2(m_sim.start(simulator), qPrintable(m_sim.errorOutput()));
        const QString out = m_dir->filePath(QStringLiteral("module.prj"));
        QStringList arguments{QStringLiteral("--port"), m_sim.devicePath(), command};
        if (command == QLatin1String("read"))
            arguments << out;
        const CliResult result = RunCli(arguments, m_environment);
        QVERIFY2(result.finished, qPrintable(result.describe()));
        const QString e035 = QStringLiteral("E035: Nepodařilo se ověřit typ připojeného modulu!");
        QVERIFY2(result.err.contains(e035) != module, qPrintable(result.describe()));
        QVERIFY2((result.exitCode == 0) == module, qPrintable(result.describe()));
        if (!module)
            QCOMPARE(result.exitCode, 2);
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
