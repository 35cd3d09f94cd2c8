/*
 * Builds the text of the comparison report. ReportWriter writes a header with the project file and
 * the start time, then a block for each differing item in a fixed order: device type, output
 * count, range, switching table, calibration. Each block clears the agreement flag, and a summary
 * line closes the report. ComparisonReport gathers the lines with CR LF ends and emits textShown
 * only on clear and on refresh, so lines added in between are not shown until RefreshLogText.
 */
#include "device/comparisonreport.h"

#include "model/bitwork.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/userlocale.h"

namespace Vorlix {

namespace {

// Every text below is part of the report as users copy it: blanks and widths are fixed.
const QString TableHeader =
    QStringLiteral("               PROJEKT            |       MODUL (rozdíly)       ");
const QString TableRule =
    QStringLiteral("    ==============================|============================== ");
const QString CalibrationHeader =
    QStringLiteral("             PROJEKT            |             MODUL             ");
const QString CalibrationRule =
    QStringLiteral("  ---------=====================|============================== ");

// "#0.000": limits of the switching table.
QString limitText(double value)
{
    return FixedText(value, 3);
}

// "#0.00": the hysteresis.
QString hystText(double value)
{
    return FixedText(value, 2);
}

QString patternText(qint32 bits, int width)
{
    // Dec2Bin's text is padded on the left to at least eight characters and never cut.
    return Dec2Bin(bits, static_cast<quint8>(width)).rightJustified(8, QLatin1Char(' '));
}

QString unitField(const QString &unit)
{
    // The bracketed unit is padded or cut to exactly five characters: "[V]" becomes "[V]  " and
    // "[mA]" becomes "[mA] ".
    return (QLatin1Char('[') + unit + QLatin1Char(']')).leftJustified(5, QLatin1Char(' '), true);
}

QString rightField4(const QString &text)
{
    // Exactly four columns, padded on the left and cut when longer: 20 becomes "  20", 12345
    // becomes "1234".
    return text.rightJustified(4, QLatin1Char(' '), true);
}
QString leftField5(const QString &text)
{
    // Exactly five columns, padded on the right and cut when longer.
    return text.leftJustified(5, QLatin1Char(' '), true);
}

QString unitOf(const Project &record)
{
    return HWList()(record.hwType()).Unit;
}

QString rangeText(const Project &record)
{
    return NumberText(record.rangeMin()) + QStringLiteral(" - ") + NumberText(record.rangeMax()) +
           QLatin1Char(' ') + unitOf(record);
}

// A record without a switching table compares as one with an empty table.
const SwitchingTable &tableOf(const Project &record)
{
    static const SwitchingTable none;
    // One shared static empty table stands in for every record without a table.
    return record.table() ? *record.table() : none;
}

double lowerLimit(const Project &record, int column)
{
    // Column 1 starts at the range minimum, and each later column starts at the upper limit of the
    // column before it. This dereferences record.table(), so it relies on compareTables looping
    // only up to a count both tables share.
    return column == 1 ? record.rangeMin() : record.table()->item(column - 1).rangeMaxTech();
}

class ReportWriter
{
public:
    ReportWriter(ComparisonReport &report, const Project &project, const Project &module)
        : m_report(report)
        , m_project(project)
        , m_module(module)
    {}

    bool write(const QString &file, const QDateTime &started)
    {
        // An unsaved project, with an empty file name, is called a new project.
        add(QStringLiteral("projekt:  ") +
            (file.isEmpty() ? QStringLiteral("nový projekt") : file));
        add(QStringLiteral("porovnávání zahájeno:  ") + UserDateTimeText(started));

        // Each differing field gets its own block, with the module value written before the
        // project value.
        if (m_module.hwType() != m_project.hwType()) {
            difference(QStringLiteral("typ zařízení:"), HWList()(m_module.hwType()).Name,
                       HWList()(m_project.hwType()).Name);
        }
        if (m_module.outputs() != m_project.outputs()) {
            difference(QStringLiteral("počet výstupů:"), QString::number(m_module.outputs()),
                       QString::number(m_project.outputs()));
        }
        // The range differs when either limit or the unit differs; the full range texts are shown
        // for both.
        if (m_module.rangeMin() != m_project.rangeMin() ||
            m_module.rangeMax() != m_project.rangeMax() || unitOf(m_module) != unitOf(m_project)) {
            difference(QStringLiteral("rozsah:"), rangeText(m_module), rangeText(m_project));
        }
        compareTables();
        compareCalibration();

        add(QString());
        add(QStringLiteral("Shrnutí:"));
        add(m_agree
                ? QStringLiteral("Nastavení modulu odpovídá nastavením v právě otevřeném projektu.")
                : QStringLiteral(
                      "Nastavení modulu neodpovídá nastavením v právě otevřeném projektu."));
        return m_agree;
    }

private:
    void add(const QString &message, int indent = 0) { m_report.LogAddMessage(message, indent); }

    // Every block starts with an empty line and the heading, followed by the given number of empty
    // lines.
    void blockHeading(const QString &heading, int emptyLinesAfter)
    {
        add(QString());
        add(heading);
        for (int i = 0; i < emptyLinesAfter; ++i)
            add(QString());
    }

    void difference(const QString &heading, const QString &moduleText, const QString &projectText)
    {
        m_agree = false;
        blockHeading(heading, 1);
        add(QStringLiteral("  modul: ") + moduleText, 6);
        add(QStringLiteral("projekt: ") + projectText, 6);
        add(QString());
    }

    void compareTables()
    {
        const SwitchingTable &projectTable = tableOf(m_project);
        const SwitchingTable &moduleTable = tableOf(m_module);
        // Different counts end the table comparison with just the count block; the columns are not
        // compared one by one.
        if (projectTable.count() != moduleTable.count()) {
            difference(QStringLiteral("počet definovaných výstupních konfigurací:"),
                       QString::number(moduleTable.count()), QString::number(projectTable.count()));
            return;
        }
        // The wider output count sets the pattern width on both sides, so equal bits still print
        // alike when the output counts differ.
        const int width = qMax(m_module.outputs(), m_project.outputs());
        QStringList lines;
        for (int i = 1; i <= projectTable.count(); ++i) {
            const TableColumn &p = projectTable.item(i);
            const TableColumn &m = moduleTable.item(i);
            const QString pL = limitText(lowerLimit(m_project, i));
            const QString pU = limitText(p.rangeMaxTech());
            const QString mL = limitText(lowerLimit(m_module, i));
            const QString mU = limitText(m.rangeMaxTech());
            const QString pB = patternText(p.bits(), width);
            const QString mB = patternText(m.bits(), width);
            // Limits are compared as formatted text, so values equal to three decimals count as
            // equal.
            const bool limitsDiffer = pL != mL || pU != mU;
            if (!limitsDiffer && pB == mB)
                continue;
            // Example for column 2 whose bits alone differ: "2.    (2.510 ÷ 5.020)    " plus the
            // project bits and " |  ", then 19 blanks and the module bits.
            QString line = QString::number(i) + QStringLiteral(".    (") +
                           rangePair(pL, pU, p.rangeMaxTech()) + QStringLiteral(")    ") + pB +
                           QStringLiteral(" |  ");
            if (limitsDiffer)
                line += QLatin1Char('(') + rangePair(mL, mU, m.rangeMaxTech()) +
                        QStringLiteral(")    ");
            else
                line += QString(19, QLatin1Char(' '));
            if (pB != mB)
                line += mB;
            lines.append(line);
        }
        // When every column matches, no block is written and agreement stands.
        if (lines.isEmpty())
            return;
        m_agree = false;
        blockHeading(QStringLiteral("konfigurace spínače:"), 2);
        add(TableHeader, 2);
        add(QString(34, QLatin1Char(' ')) + QLatin1Char('|'), 2);
        add(QStringLiteral("           napětí ") + unitField(unitOf(m_project)) +
                QStringLiteral("   výstupy |       napětí ") + unitField(unitOf(m_module)) +
                QStringLiteral("   výstupy  "),
            2);
        add(TableRule, 2);
        for (const QString &line : std::as_const(lines))
            add(line, 2);
        add(QString(), 2);
    }

    // "2.510 ÷ 5.020", with one more blank before an upper limit below 10.
    static QString rangePair(const QString &lower, const QString &upper, double upperValue)
    {
        return lower + QStringLiteral(" ÷") +
               (upperValue < 10.0 ? QStringLiteral(" ") : QString()) + upper;
    }

    void compareCalibration()
    {
        // Each value is compared exactly; only differing rows are printed, project on the left and
        // module on the right.
        const bool periodDiffers = m_module.period() != m_project.period();
        const bool zeroDiffers = m_module.zero() != m_project.zero();
        const bool gainDiffers = m_module.gain() != m_project.gain();
        const bool hystDiffers = m_module.hyst() != m_project.hyst();
        if (!periodDiffers && !zeroDiffers && !gainDiffers && !hystDiffers)
            return;
        m_agree = false;
        blockHeading(QStringLiteral("kalibrace:"), 2);
        add(CalibrationHeader, 4);
        add(CalibrationRule, 4);
        const QString middle = QStringLiteral("             |             ");
        if (periodDiffers) {
            add(QStringLiteral("    perioda    ") +
                    rightField4(QString::number(m_project.period())) +
                    QStringLiteral(" msec        |             ") +
                    rightField4(QString::number(m_module.period())) + QStringLiteral(" msec"),
                4);
        }
        if (zeroDiffers) {
            add(QStringLiteral("       nula    ") + rightField4(QString::number(m_project.zero())) +
                    middle + rightField4(QString::number(m_module.zero())),
                4);
        }
        if (gainDiffers) {
            add(QStringLiteral("   zesílení    ") + rightField4(QString::number(m_project.gain())) +
                    middle + rightField4(QString::number(m_module.gain())),
                4);
        }
        if (hystDiffers) {
            // The hysteresis has two decimals and is followed by each record's own unit.
            add(QStringLiteral("  hystereze    ") + rightField4(hystText(m_project.hyst())) +
                    QLatin1Char(' ') + leftField5(unitOf(m_project)) +
                    QStringLiteral("       |             ") +
                    rightField4(hystText(m_module.hyst())) + QLatin1Char(' ') +
                    leftField5(unitOf(m_module)),
                4);
        }
        add(QString());
    }

    ComparisonReport &m_report;
    const Project &m_project;
    const Project &m_module;
    bool m_agree = true;
};

} // namespace

void ComparisonReport::LogClear()
{
    guardedVoid(QStringLiteral("frmCompareLog.LogClear"), [&](Steps &at) {
        at(10);
        m_text.clear();
        at(20);
        // Emitted at once, so a shown report empties immediately.
        Q_EMIT textShown(m_text);
    });
}

void ComparisonReport::LogAddMessage(const QString &message, int indent)
{
    guardedVoid(QStringLiteral("frmCompareLog.LogAddMessage"), [&](Steps &at) {
        at(10);
        // A negative indent counts as zero, and each line ends with CR LF.
        m_text += QString(qMax(indent, 0), QLatin1Char(' ')) + message + QStringLiteral("\r\n");
    });
}

void ComparisonReport::RefreshLogText()
{
    guardedVoid(QStringLiteral("frmCompareLog.RefreshLogText"), [&](Steps &at) {
        at(10);
        Q_EMIT textShown(m_text);
    });
}

bool WriteComparison(ComparisonReport &report, const Project &project, const QString &projectFile,
                     const Project &module, const QDateTime &started)
{
    // The writer is a temporary and lives only for this one report.
    return ReportWriter(report, project, module).write(projectFile, started);
}

} // namespace Vorlix
