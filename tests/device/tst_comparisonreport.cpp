/*
 * Checks what writeComparison and writeFileComparison leave in a ComparisonReport after comparing
 * two Project records: the CRLF text, the list of differences for scripts, the kind and the output
 * count. init gives both records the same settings and a one-column table, so each test changes
 * only what it wants to differ. Expected text is built line by line and joined, and the
 * fixed-width layout is checked so that every side divider stands at index 36. Only rows and
 * fields that differ reach the report; equal records give a header and the agreeing summary.
 */
#include "device/flows/comparisonreport.h"
#include "model/project.h"
#include "model/strings.h"
#include "model/userlocale.h"

#include <QSignalSpy>
#include <QTest>

using namespace Vorlix;

namespace {

// One switch-table column as fill takes it: the column's upper limit in volts and its output
// pattern.
struct Column
{
    // The report shows a row's range from the previous column's limit up to this one. For example,
    // L128 after L64 prints as (2.510 ÷ 5.020).
    double limit;
    // Bit 0 is output 0. The text report prints the highest output first, so 0b000011 with six
    // outputs is 000011. The differences list writes output 0 first, so the same pattern is
    // 110000.
    int bits;
};

// Puts exactly the given columns, in order, into the record's table.
void fill(Project &record, const QList<Column> &columns)
{
    // The table is started anew, so a test's own fill replaces the single column that init put
    // there. differentColumnCounts relies on this to give the project exactly two columns against
    // the module's one.
    record.initTable();
    for (const Column &c : columns)
        record.table()->add(TableColumn(c.bits, c.limit));
}

// 64 × 10 / 255 = 2.5098…, which the report rounds to three decimals as 2.510. L128 is 5.0196… and
// prints as 5.020.
const double L64 = 64 * 10.0 / 255;   // 2.510
const double L128 = 128 * 10.0 / 255; // 5.020

// A CRLF follows the last line as well, because the report ends every line, the summary included,
// with "\r\n".
QString joined(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + "\r\n";
}

// First line written when the project is passed with an empty path: the new-project label stands
// in place of a file path.
const QString Started = QStringLiteral("projekt:  nový projekt");
// Last line of a module comparison when nothing differs. File comparisons write their own summary,
// which names both files.
const QString AgreeSummary =
    QStringLiteral("Nastavení modulu odpovídá nastavením v právě otevřeném projektu.");
const QString DisagreeSummary =
    QStringLiteral("Nastavení modulu neodpovídá nastavením v právě otevřeném projektu.");

} // namespace

class TestComparisonReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void exampleReport();
    void equalRecordsAgree();
    void limitsEqualToThreeDecimalsAgree();
    void differentColumnCounts();
    void missingTableComparesAsEmpty_data();
    void missingTableComparesAsEmpty();
    void hysteresisAndWidePatterns();
    void typeOutputsAndRangeBlocks();
    void textSurvivesUntilCleared();
    void twoFilesNameTheirSides();

private:
    // The left (project) and right (module) sides. Each test overwrites the settings it needs
    // after init.
    Project project;
    Project module;
    // Shared by all tests. init clears it, so no text, differences or output count carries over
    // from an earlier test.
    ComparisonReport report;
    // A fixed start time, so the start line reads 8.1.2004 9:44:13 in the Czech date format.
    const QDateTime when{QDate(2004, 1, 8), QTime(9, 44, 13)};
};

void TestComparisonReport::init()
{
    // Czech locale with "." as decimal separator, so limits print as 2.510.
    // typeOutputsAndRangeBlocks switches to "," itself, and cleanup undoes the locale.
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    setDecimalSeparator(QStringLiteral("."));
    report.logClear();
    // Both records get identical type, outputs (6), range 0–10 V, period, gain, zero, hysteresis
    // and one 10 V column with no outputs on. As a result, equalRecordsAgree sees no block at all.
    for (Project *r : {&project, &module}) {
        r->setHwType(4);
        r->setOutputs(6);
        r->setRangeMin(0);
        r->setRangeMax(10);
        r->setPeriod(4);
        r->setGain(0);
        r->setZero(0);
        r->setHyst(0);
        fill(*r, {{10.0, 0}});
    }
}

void TestComparisonReport::cleanup()
{
    resetUserLocale();
}

void TestComparisonReport::exampleReport()
{
    // Row 1 is equal on both sides, so the report leaves it out. Row 2 differs in limit (5.020 vs
    // 6.000) and pattern. Row 3 differs only in its lower bound, which follows row 2's limit.
    fill(project, {{L64, 1}, {L128, 0b000011}, {10.0, 0}});
    fill(module, {{L64, 1}, {6.0, 0b000111}, {10.0, 0}});
    project.setPeriod(20);
    module.setPeriod(8);

    // False means the records differ. The empty path makes the header show the new-project label.
    QVERIFY(!writeComparison(report, project, QString(), module, when));

    // On the module side only differing fields appear: row 3's pattern is equal, so its place is
    // left as blanks. Each number after ÷ fills six places, so 5.020 gets a leading blank and
    // 10.000 stands directly after ÷. The calibration block lists only the period, the one setting
    // that differs.
    const QStringList expected = {
        Started,
        QStringLiteral("porovnávání zahájeno:  8.1.2004 9:44:13"),
        QString(),
        QStringLiteral("konfigurace spínače:"),
        QString(),
        QString(),
        QStringLiteral("                 PROJEKT            |       MODUL (rozdíly)       "),
        QStringLiteral("                                    |"),
        QStringLiteral("             napětí [V]     výstupy |       napětí [V]     výstupy  "),
        QStringLiteral("      ==============================|============================== "),
        QStringLiteral("  2.    (2.510 ÷ 5.020)      000011 |  (2.510 ÷ 6.000)      000111"),
        QStringLiteral("  3.    (5.020 ÷10.000)      000000 |  (6.000 ÷10.000)    "),
        QStringLiteral("  "),
        QString(),
        QStringLiteral("kalibrace:"),
        QString(),
        QString(),
        QStringLiteral("                 PROJEKT            |             MODUL             "),
        QStringLiteral("      ---------=====================|============================== "),
        QStringLiteral("        perioda      20 msec        |                8 msec"),
        QString(),
        QString(),
        QStringLiteral("Shrnutí:"),
        DisagreeSummary,
    };
    QCOMPARE(report.text(), joined(expected));
    // The same differences as a list for scripts: the project's value, then the module's.
    const QList<ComparisonDifference> differences{
        {QStringLiteral("limits"), 2, QStringLiteral("2.510 ÷ 5.020"),
         QStringLiteral("2.510 ÷ 6.000")},
        {QStringLiteral("pattern"), 2, QStringLiteral("110000"), QStringLiteral("111000")},
        {QStringLiteral("limits"), 3, QStringLiteral("5.020 ÷ 10.000"),
         QStringLiteral("6.000 ÷ 10.000")},
        {QStringLiteral("period"), 0, QStringLiteral("20"), QStringLiteral("8")}};
    // Same differences in row order, then calibration. Limits are written as "a ÷ b" with single
    // spaces and no padding, patterns output 0 first, and the period bare with row 0 because it
    // belongs to no row.
    QVERIFY(report.differences() == differences);
    // The module's report keeps its lines; its window says the order of the outputs.
    QCOMPARE(report.kind(), ComparisonKind::Module);
    // The count is the module's six outputs. From it, outputsOrderText names the highest output, 6
    // − 1 = 5, as the first digit.
    QCOMPARE(report.outputs(), 6);
    QCOMPARE(outputsOrderText(report.outputs()),
             QStringLiteral("první číslice je výstup 5, poslední výstup 0"));
    // Clearing also resets the differences and the output count, not only the text.
    report.logClear();
    QVERIFY(report.differences().isEmpty());
    QCOMPARE(report.outputs(), 0);
    // Every bar stands in column 37.
    for (const QString &line : expected) {
        if (line.contains(QLatin1Char('|')))
            QCOMPARE(line.indexOf(QLatin1Char('|')), 36);
    }
}

// Equal records return true. The text holds only the project path, the start time, a blank line
// and the agreeing summary.
void TestComparisonReport::equalRecordsAgree()
{
    QVERIFY(
        writeComparison(report, project, QStringLiteral("/home/technik/hala.prj"), module, when));
    QCOMPARE(report.text(), joined({QStringLiteral("projekt:  /home/technik/hala.prj"),
                                    QStringLiteral("porovnávání zahájeno:  8.1.2004 9:44:13"),
                                    QString(), QStringLiteral("Shrnutí:"), AgreeSummary}));
}

void TestComparisonReport::limitsEqualToThreeDecimalsAgree()
{
    // 2.5098 and 2.5100 both round to 2.510, and limits are compared at that precision, so the
    // records agree.
    fill(project, {{2.5098, 1}, {10.0, 2}});
    fill(module, {{2.5100, 1}, {10.0, 2}});
    QVERIFY(writeComparison(report, project, QString(), module, when));
}

void TestComparisonReport::differentColumnCounts()
{
    // The project has two columns against the module's one from init. The count block lists the
    // module first, and the switch-table block is left out entirely.
    fill(project, {{5.0, 1}, {10.0, 2}});
    QVERIFY(!writeComparison(report, project, QString(), module, when));
    QVERIFY(report.text().contains(
        QStringLiteral("\r\n\r\npočet definovaných výstupních konfigurací:\r\n\r\n"
                       "        modul: 1\r\n      projekt: 2\r\n\r\n")));
    QVERIFY(!report.text().contains(QStringLiteral("konfigurace spínače:")));
}

void TestComparisonReport::missingTableComparesAsEmpty_data()
{
    QTest::addColumn<bool>("projectHasTable");
    QTest::addColumn<bool>("moduleHasTable");
    // The module's count fills %1 and the project's %2. A missing table counts as 0 columns, so a
    // missing table on both sides (0 against 0) agrees.
    QTest::addColumn<QString>("counts"); // the column-count block, empty when they agree
    const QString block = QStringLiteral("\r\n\r\npočet definovaných výstupních konfigurací:\r\n"
                                         "\r\n        modul: %1\r\n      projekt: %2\r\n\r\n");
    QTest::newRow("project") << false << true << block.arg(1).arg(0);
    QTest::newRow("module") << true << false << block.arg(0).arg(1);
    QTest::newRow("both") << false << false << QString();
}

void TestComparisonReport::missingTableComparesAsEmpty()
{
    QFETCH(bool, projectHasTable);
    QFETCH(bool, moduleHasTable);
    QFETCH(QString, counts);
    // Copies every scalar setting but not the table, so the only difference from the original is a
    // missing table. The assert checks that a fresh Project starts without one.
    const auto withoutTable = [](const Project &record) {
        Project bare;
        bare.setHwType(record.hwType());
        bare.setOutputs(record.outputs());
        bare.setRangeMin(record.rangeMin());
        bare.setRangeMax(record.rangeMax());
        bare.setPeriod(record.period());
        bare.setGain(record.gain());
        bare.setZero(record.zero());
        bare.setHyst(record.hyst());
        Q_ASSERT(!bare.table());
        return bare;
    };
    const Project p = projectHasTable ? project : withoutTable(project);
    const Project m = moduleHasTable ? module : withoutTable(module);

    // The result is true exactly in the row that expects no count block.
    QCOMPARE(writeComparison(report, p, QString(), m, when), counts.isEmpty());
    if (counts.isEmpty())
        QVERIFY(report.text().endsWith(AgreeSummary + QStringLiteral("\r\n")));
    else
        QVERIFY2(report.text().contains(counts), qPrintable(report.text()));
}

void TestComparisonReport::hysteresisAndWidePatterns()
{
    // Hysteresis 3.0 vs 2.98 prints with two decimals. The module's eight outputs widen the
    // patterns on both sides to eight digits, so the project's 0b000101 prints as 00000101
    // although the project has six outputs.
    project.setHyst(3.0);
    module.setHyst(2.98);
    module.setOutputs(8);
    fill(project, {{10.0, 0b000101}});
    fill(module, {{10.0, 0b10000101}});
    QVERIFY(!writeComparison(report, project, QString(), module, when));
    const QString text = report.text();
    // Equal limits leave 19 blanks where the module's limits would stand.
    QVERIFY(text.contains(QStringLiteral("  1.    (0.000 ÷10.000)    00000101 |  ") +
                          QString(19, QLatin1Char(' ')) + QStringLiteral("10000101\r\n")));
    // The hysteresis line belongs to the calibration block and keeps its divider at index 36, like
    // the tables.
    const QString hystLine = QStringLiteral("      hystereze    3.00 V    ") +
                             QStringLiteral("       |             2.98 V    \r\n");
    QVERIFY(text.contains(hystLine));
    QCOMPARE(hystLine.indexOf(QLatin1Char('|')), 36);
}

void TestComparisonReport::typeOutputsAndRangeBlocks()
{
    // Hardware type, output count and range each get their own block, module first. The type
    // numbers 5 and 4 are printed by name.
    module.setHwType(5);
    module.setOutputs(8);
    module.setRangeMax(5);
    fill(module, {{5.0, 0}});
    // The range block prints whole volts (0 - 5 V), so the "," separator does not show in it.
    setDecimalSeparator(QStringLiteral(","));
    QVERIFY(!writeComparison(report, project, QString(), module, when));
    const QString text = report.text();
    QVERIFY(text.contains(QStringLiteral(
        "\r\ntyp zařízení:\r\n\r\n        modul: PX-28C\r\n      projekt: PX-26C\r\n\r\n")));
    QVERIFY(text.contains(
        QStringLiteral("\r\npočet výstupů:\r\n\r\n        modul: 8\r\n      projekt: 6\r\n\r\n")));
    QVERIFY(text.contains(QStringLiteral(
        "\r\nrozsah:\r\n\r\n        modul: 0 - 5 V\r\n      projekt: 0 - 10 V\r\n\r\n")));
}

void TestComparisonReport::textSurvivesUntilCleared()
{
    // textShown carries the whole text. It is emitted by refreshLogText and logClear but not by
    // logAddMessage.
    QSignalSpy shown(&report, &ComparisonReport::textShown);
    // Adds "x" indented by three blanks, which gives "   x\r\n" once refreshed.
    report.logAddMessage(QStringLiteral("x"), 3);
    QCOMPARE(shown.count(), 0); // appending does not refresh
    report.refreshLogText();
    QCOMPARE(shown.last().first().toString(), QStringLiteral("   x\r\n"));
    report.logClear();
    QCOMPARE(shown.last().first().toString(), QString());
    QVERIFY(report.text().isEmpty());
}

void TestComparisonReport::twoFilesNameTheirSides()
{
    // Only row 2's patterns differ: 0 against 2 (output 1). Output counts (6 vs 8) and periods (4
    // vs 8) differ too.
    fill(project, {{L64, 1}, {10.0, 0}});
    fill(module, {{L64, 1}, {10.0, 2}});
    module.setOutputs(8);
    module.setPeriod(8);
    const QString a = QStringLiteral("/data/loni.prj");
    const QString b = QStringLiteral("/data/letos-hala.prj");
    // The header names both paths and, for the second file's eight outputs, the digit order. Table
    // headings and count labels use bare file names; count labels are right-aligned to the longer
    // name.
    QVERIFY(!writeFileComparison(report, project, a, module, b, when));

    const QStringList expected = {
        QStringLiteral("projekt:  /data/loni.prj"),
        QStringLiteral("porovnáno se souborem:  /data/letos-hala.prj"),
        // Which digit is which output: eight digits, the highest output first.
        QStringLiteral("pořadí výstupů:  první číslice je výstup 7, poslední výstup 0"),
        QStringLiteral("porovnávání zahájeno:  8.1.2004 9:44:13"),
        QString(),
        QStringLiteral("počet výstupů:"),
        QString(),
        QStringLiteral("      letos-hala.prj: 8"),
        QStringLiteral("            loni.prj: 6"),
        QString(),
        QString(),
        QStringLiteral("konfigurace spínače:"),
        QString(),
        QString(),
        // A long name moves left to keep the line's width.
        QStringLiteral("                 loni.prj           |     letos-hala.prj (rozdíly)"),
        QStringLiteral("                                    |"),
        QStringLiteral("             napětí [V]     výstupy |       napětí [V]     výstupy  "),
        QStringLiteral("      ==============================|============================== "),
        // Output 1 on: two files write their outputs as the module's report does.
        QStringLiteral("  2.    (2.510 ÷10.000)    00000000 |                     00000010"),
        QStringLiteral("  "),
        QString(),
        QStringLiteral("kalibrace:"),
        QString(),
        QString(),
        QStringLiteral("                 loni.prj           |             letos-hala.prj    "),
        QStringLiteral("      ---------=====================|============================== "),
        QStringLiteral("        perioda       4 msec        |                8 msec"),
        QString(),
        QString(),
        QStringLiteral("Shrnutí:"),
        QStringLiteral(
            "Nastavení v souboru letos-hala.prj neodpovídá nastavením v souboru loni.prj."),
    };
    // Splitting on CRLF leaves an empty string after the final "\r\n", hence the added empty
    // entry.
    QCOMPARE(report.text().split(QStringLiteral("\r\n")), expected + QStringList{QString()});
    QCOMPARE(report.kind(), ComparisonKind::Files);
    // The count is the second file's eight outputs, the same number the order line in the header
    // uses.
    QCOMPARE(report.outputs(), 8);
    // Scripts get the pattern as before, output 0 first.
    QVERIFY(report.differences().contains(ComparisonDifference{
        QStringLiteral("pattern"), 2, QStringLiteral("00000000"), QStringLiteral("01000000")}));

    // Equal files agree; two files of one name are named by their paths.
    report.logClear();
    // Both sides share the name x.prj, so the summary names them by their full paths instead.
    QVERIFY(writeFileComparison(report, project, QStringLiteral("a/x.prj"), project,
                                QStringLiteral("b/x.prj"), when));
    QVERIFY(report.text().endsWith(
        QStringLiteral("Nastavení v souboru b/x.prj odpovídá nastavením v souboru a/x.prj.\r\n")));
}

QTEST_GUILESS_MAIN(TestComparisonReport)
#include "tst_comparisonreport.moc"
