// The record's report as a PDF, read back with pdftotext: its headings in Czech, the totals and
// every chart's rows with their figures, also when the charts run onto further pages.

#include "device/record/seriesrecord.h"
#include "report/recordreport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Vorlix;

namespace {

// Builds one entry for a module of the fixed type PX-26C; its result key and result text both come
// from the same SeriesResult, so they always agree.
RecordEntry module(const QDateTime &time, const QString &bench, const QString &port,
                   SeriesResult result, const QString &firmware)
{
    RecordEntry e;
    e.time = time;
    e.bench = bench;
    e.port = port;
    e.resultCode = seriesResultKey(result);
    e.resultText = seriesResultText(result);
    e.firmware = firmware;
    e.type = QStringLiteral("PX-26C");
    return e;
}

// The PDF's text; ligatures spelt out.
QString pdfText(const QString &pdf)
{
    // The -layout option keeps each table row on one line with its label and figure, and "-" sends
    // the text to standard output; on a timeout or a non-zero exit the text is empty and every
    // later check fails, showing the blank text.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // Spelling out the fi and fl ligature characters lets plain substring and line comparisons
    // match words such as "firmware".
    return QString::fromUtf8(process.readAllStandardOutput())
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"));
}

} // namespace

class TestRecordReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The whole test case depends on the external pdftotext tool, so without it the tests are
        // skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    void headingsAndFigures()
    {
        // A fixed one-hour offset keeps the two days, and the grouping by day, independent of the
        // machine's time zone.
        const QTimeZone zone(3600);
        const QDateTime day1(QDate(2026, 12, 12), QTime(10, 0), zone);
        const QDateTime day2(QDate(2026, 12, 13), QTime(10, 0), zone);
        // Five modules, three of them verified, give a yield of 3/5 = 60,0 %. Day one has 2/2 and
        // day two 1/3. bench1 has COM1, COM2 and the unacknowledged COM2, so 2/3; bench2 1/2; COM1
        // 2/3; COM2 1/2. Firmware 1.62 appears three times and 1.63 twice.
        const QList<RecordEntry> entries{
            module(day1, "bench1", "COM1", SeriesResult::Verified, "1.62"),
            module(day1.addSecs(60), "bench1", "COM2", SeriesResult::Verified, "1.62"),
            module(day2, "bench2", "COM1", SeriesResult::Differs, "1.63"),
            module(day2.addSecs(60), "bench2", "COM1", SeriesResult::Verified, "1.63"),
            module(day2.addSecs(120), "bench1", "COM2", SeriesResult::NotAcknowledged, "1.62")};
        RecordReportContent content;
        content.record = QStringLiteral("linka3.sqlite");
        content.filterText = QStringLiteral("pracoviště bench1");
        content.made = day2.addDays(1);
        content.statistics = recordStatistics(entries);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("zpráva.pdf"));
        QString failure;
        QVERIFY2(writeRecordReportPdf(pdf, content, &failure), qPrintable(failure));
        const QString text = pdfText(pdf);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // A row matches when one trimmed line starts with the label and ends with the figure, so
        // the layout-dependent gap between them does not matter.
        const auto row = [&](const QString &label, const QString &figure) {
            for (const QString &line : lines) {
                if (line.trimmed().startsWith(label) && line.trimmed().endsWith(figure))
                    return true;
            }
            return false;
        };
        // Each heading must be a whole line of the text, not merely a substring of one.
        for (const QString heading :
             {"Výtěžnost výroby", "Souhrn", "Výtěžnost po dnech", "Výtěžnost podle pracoviště",
              "Výtěžnost podle portu", "Chyby podle důvodu", "Verze firmwaru", "Typy modulů"})
            QVERIFY2(lines.contains(heading), qPrintable(heading + QLatin1Char('\n') + text));
        // The filter text is only set in the content; the statistics still come from all five
        // entries, so the figures below count bench2 too.
        const QList<std::pair<QString, QString>> rows{
            {"záznam:", "linka3.sqlite"},
            {"výběr:", "pracoviště bench1"},
            {"Modulů celkem", "5"},
            {"Zapsáno a ověřeno", "3"},
            {"Chybných", "2"},
            {"Výtěžnost", "60,0 %"},
            {"12.12.2026", "100,0 % (2/2)"},
            {"13.12.2026", "33,3 % (1/3)"},
            {"bench1", "66,7 % (2/3)"},
            {"bench2", "50,0 % (1/2)"},
            {"COM1", "66,7 % (2/3)"},
            {"COM2", "50,0 % (1/2)"},
            {seriesResultText(SeriesResult::Differs), "1"},
            {seriesResultText(SeriesResult::NotAcknowledged), "1"},
            {"1.62", "3"},
            {"1.63", "2"},
            {"PX-26C", "5"}};
        for (const auto &[label, figure] : rows)
            QVERIFY2(row(label, figure), qPrintable(label + " … " + figure + "\n" + text));
    }

    // Two months of days: the chart goes on over the page, every day on it, pages numbered.
    void manyDays()
    {
        QList<RecordEntry> entries;
        const QDateTime first(QDate(2026, 1, 1), QTime(12, 0));
        // Sixty days with one verified module each, at noon, so every entry falls on its own
        // calendar day.
        for (int d = 0; d < 60; ++d)
            entries.append(
                module(first.addDays(d), "bench1", "COM1", SeriesResult::Verified, "1.62"));
        RecordReportContent content;
        content.record = QStringLiteral("linka3.csv");
        content.made = first;
        content.statistics = recordStatistics(entries);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("dny.pdf"));
        QVERIFY(writeRecordReportPdf(pdf, content));
        const QString text = pdfText(pdf);
        for (int d = 0; d < 60; ++d) {
            // Days appear with unpadded day and month, as in 1.1.2026.
            const QString day = first.addDays(d).toString(QStringLiteral("d.M.yyyy"));
            QVERIFY2(text.contains(day + QStringLiteral(" ")), qPrintable(day));
        }
        // A second page number shows the chart ran on, and the last heading shows the report went
        // on after it.
        QVERIFY(text.contains(QStringLiteral("strana 2")));
        QVERIFY(text.contains(QStringLiteral("Typy modulů")));
    }

    // A file that cannot be written: the reason, and no file.
    void unwritable()
    {
        QString failure;
        // Default content is enough here, since the directory in the path does not exist.
        QVERIFY(!writeRecordReportPdf(QStringLiteral("/nonexistent/zpráva.pdf"), {}, &failure));
        QVERIFY(!failure.isEmpty());
    }
};

QTEST_MAIN(TestRecordReport)
#include "tst_recordreport.moc"
