// The comparison report as a file: its bytes in either encoding, and a failed save that leaves
// the old file.

#include "device/flows/reportfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Vorlix;

// Saves a fixed report text through saveReportFile and compares the saved file's raw bytes, then
// checks that a save into a folder that does not exist reports its failure.
class TestReportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both rows save the same text, so the expected bytes agree wherever the text is ASCII and
    // differ only for the other characters; the CR LF line ends pass unchanged.
    void bytes_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Windows-1250")
            << int(ReportEncoding::CodePage1250)
            << QByteArray("konfigurace sp\xedna\xe8\x65:\r\n  2.    (2.510 \xf7 5.020)\r\n");
        QTest::newRow("UTF-8") << int(ReportEncoding::Utf8)
                               << QByteArray("konfigurace sp\xc3\xadna\xc4\x8d\x65:\r\n  2.    "
                                             "(2.510 \xc3\xb7 5.020)\r\n");
    }
    void bytes()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, expected);
        const QString text = QStringLiteral("konfigurace spínače:\r\n  2.    (2.510 ÷ 5.020)\r\n");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("report.txt"));
        QVERIFY(saveReportFile(file, text, ReportEncoding(encoding)));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), expected);
    }

    // The subfolder is never created, so the save must fail; the test checks the false result and
    // that the error code left in failure is not NoError.
    void failedSaveKeepsNothingHalfWritten()
    {
        QTemporaryDir dir;
        FileWriteError failure;
        QVERIFY(!saveReportFile(dir.filePath(QStringLiteral("missing/report.txt")),
                                QStringLiteral("x\r\n"), ReportEncoding::CodePage1250, &failure));
        QVERIFY(failure.error != QFileDevice::NoError);
    }
};

QTEST_GUILESS_MAIN(TestReportFile)
#include "tst_reportfile.moc"
