/*
 * Builds the comparison report. ReportWriter compares two records in a fixed order: hardware type,
 * output count, range and unit, switching table, calibration. For each difference it appends
 * fixed-width lines through logAddMessage and passes a structured entry (what, column, project
 * text, other text) to addDifference. Sides names the two records either as module and project or
 * by two file names. ComparisonReport holds the text, the entries, the kind and the output count.
 * logClear resets them all and shows the empty text. Writing shows nothing by itself, so callers
 * must call refreshLogText afterwards.
 */
#include "device/flows/comparisonreport.h"

#include "model/bitwork.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/userlocale.h"

#include <QFileInfo>

#include <algorithm>

namespace Vorlix {

namespace {

// Every text below is part of the report as users copy it: blanks and widths are fixed.
const QString TableRule =
    QStringLiteral("    ==============================|============================== ");
const QString CalibrationRule =
    QStringLiteral("  ---------=====================|============================== ");

// "#0.000": limits of the switching table.
QString limitText(double value)
{
    // Three decimals; limits are compared as this text, too.
    return fixedText(value, 3);
}

// "#0.00": the hysteresis.
QString hystText(double value)
{
    return fixedText(value, 2);
}

// The outputs as the editor shows them, output 0 (bit 0) first: OutputsText(5, 6) is "101000".
// Scripts get the differences in this order.
QString OutputsText(qint32 bits, quint8 width)
{
    // decToBin gives the highest bit first; reversing it puts bit 0 at the left.
    QString text = decToBin(bits, width);
    std::reverse(text.begin(), text.end());
    return text;
}

// Both reports write the highest output first, as the project file does: "000001" is output 0.
QString patternText(qint32 bits, int width)
{
    // Padded on the left to 8 characters but never cut. Example: width 6, bits 1 gives "  000001".
    return decToBin(bits, static_cast<quint8>(width)).rightJustified(8, QLatin1Char(' '));
}

QString unitField(const QString &unit)
{
    // Cut to 5 characters. Example: "V" gives "[V]  ", while "mbar" gives "[mbar" and loses its
    // closing bracket.
    return (QLatin1Char('[') + unit + QLatin1Char(']')).leftJustified(5, QLatin1Char(' '), true);
}

QString rightField4(const QString &text)
{
    return text.rightJustified(4, QLatin1Char(' '), true);
}
QString leftField5(const QString &text)
{
    return text.leftJustified(5, QLatin1Char(' '), true);
}

QString unitOf(const Project &record)
{
    return hwList()(record.hwType()).Unit;
}

QString rangeText(const Project &record)
{
    return numberText(record.rangeMin()) + QStringLiteral(" - ") + numberText(record.rangeMax()) +
           QLatin1Char(' ') + unitOf(record);
}

// A record without a switching table compares as one with an empty table.
const SwitchingTable &tableOf(const Project &record)
{
    static const SwitchingTable none;
    return record.table() ? *record.table() : none;
}

double lowerLimit(const Project &record, int column)
{
    // Column 1 starts at the range minimum, and every later column starts at the previous column's
    // upper limit. Example: column 3 starts at column 2's rangeMaxTech.
    return column == 1 ? record.rangeMin() : record.table()->item(column - 1).rangeMaxTech();
}

// A header half: `name` at `lead` blanks, padded to `width`; a long name moves left to fit.
QString headerHalf(const QString &name, int lead, int width)
{
    // The start is clamped between 0 and lead. Example: "PROJEKT" (7) with lead 15 and width 34
    // starts at 15; a name of 30 starts at 4. A name wider than width is not cut.
    const int start = qMax(0, qMin(lead, width - int(name.size())));
    return (QString(start, QLatin1Char(' ')) + name).leftJustified(width, QLatin1Char(' '));
}

// How the report names its two sides: the module against the open project, or a second project
// file (in the module's place) against the first.
struct Sides
{
    QString projectLabel; // before the colon of the lines of a difference
    QString otherLabel;
    QString projectHeader; // above the project's half of the table and calibration blocks
    QString otherHeader;
    QString agreeSentence;
    QString differSentence;
    QString secondHeading; // a heading line naming the second file; empty for a module
    // Decides whether the writer adds the second-file and output-order lines.
    ComparisonKind kind = ComparisonKind::Module;

    static Sides module()
    {
        return {
            QStringLiteral("projekt"),
            QStringLiteral("modul"),
            QStringLiteral("PROJEKT"),
            QStringLiteral("MODUL"),
            QStringLiteral("Nastavení modulu odpovídá nastavením v právě otevřeném projektu."),
            QStringLiteral("Nastavení modulu neodpovídá nastavením v právě otevřeném projektu."),
            QString()};
    }

    // The sides are named by the files' names; by the paths as given when the names are the same.
    static Sides files(const QString &first, const QString &second)
    {
        // Only the file names are compared; when they are equal, the full paths keep the two sides
        // apart.
        QString a = QFileInfo(first).fileName();
        QString b = QFileInfo(second).fileName();
        if (a == b) {
            a = first;
            b = second;
        }
        // The sentences name the second file first. Example: first "a", second "b" gives
        // "Nastavení v souboru b odpovídá nastavením v souboru a."
        return {
            a,
            b,
            a,
            b,
            QStringLiteral("Nastavení v souboru %1 odpovídá nastavením v souboru %2.").arg(b, a),
            QStringLiteral("Nastavení v souboru %1 neodpovídá nastavením v souboru %2.").arg(b, a),
            QStringLiteral("porovnáno se souborem:  ") + second,
            ComparisonKind::Files};
    }
};

class ReportWriter
{
public:
    ReportWriter(ComparisonReport &report, const Project &project, const Project &module,
                 Sides sides)
        : m_report(report)
        , m_project(project)
        , m_module(module)
        , m_sides(std::move(sides))
    {}

    bool write(const QString &file, const QDateTime &started)
    {
        // The larger output count sets the heading, the order line and the pattern width.
        const int outputs = qMax(m_module.outputs(), m_project.outputs());
        m_report.setHeading(m_sides.kind, outputs);
        // An empty file name is reported as a new project.
        add(QStringLiteral("projekt:  ") +
            (file.isEmpty() ? QStringLiteral("nový projekt") : file));
        // The module's report keeps its own lines: its window says the order of the outputs.
        if (m_sides.kind == ComparisonKind::Files) {
            add(m_sides.secondHeading);
            add(QStringLiteral("pořadí výstupů:  ") + outputsOrderText(outputs));
        }
        add(QStringLiteral("porovnávání zahájeno:  ") + userDateTimeText(started));

        if (m_module.hwType() != m_project.hwType()) {
            difference(QStringLiteral("type"), QStringLiteral("typ zařízení:"),
                       hwList()(m_module.hwType()).Name, hwList()(m_project.hwType()).Name);
        }
        if (m_module.outputs() != m_project.outputs()) {
            difference(QStringLiteral("outputs"), QStringLiteral("počet výstupů:"),
                       QString::number(m_module.outputs()), QString::number(m_project.outputs()));
        }
        if (m_module.rangeMin() != m_project.rangeMin() ||
            m_module.rangeMax() != m_project.rangeMax() || unitOf(m_module) != unitOf(m_project)) {
            difference(QStringLiteral("range"), QStringLiteral("rozsah:"), rangeText(m_module),
                       rangeText(m_project));
        }
        // Each block clears m_agree only when it finds something, so the summary sentence reflects
        // all the blocks.
        compareTables();
        compareCalibration();

        add(QString());
        add(QStringLiteral("Shrnutí:"));
        add(m_agree ? m_sides.agreeSentence : m_sides.differSentence);
        return m_agree;
    }

private:
    void add(const QString &message, int indent = 0) { m_report.logAddMessage(message, indent); }

    void blockHeading(const QString &heading, int emptyLinesAfter)
    {
        add(QString());
        add(heading);
        for (int i = 0; i < emptyLinesAfter; ++i)
            add(QString());
    }

    void difference(const QString &what, const QString &heading, const QString &moduleText,
                    const QString &projectText)
    {
        // The entry lists the project text before the module text, the reverse of this method's
        // parameters. Column 0 marks a difference that is not in the table.
        m_report.addDifference({what, 0, projectText, moduleText});
        m_agree = false;
        blockHeading(heading, 1);
        // Both colons in one column: "  modul: " above "projekt: ".
        const int width = qMax(m_sides.projectLabel.size(), m_sides.otherLabel.size());
        add(m_sides.otherLabel.rightJustified(width) + QStringLiteral(": ") + moduleText, 6);
        add(m_sides.projectLabel.rightJustified(width) + QStringLiteral(": ") + projectText, 6);
        add(QString());
    }

    void compareTables()
    {
        const SwitchingTable &projectTable = tableOf(m_project);
        const SwitchingTable &moduleTable = tableOf(m_module);
        // Differing counts are reported only as a count; no column is compared then.
        if (projectTable.count() != moduleTable.count()) {
            difference(QStringLiteral("columns"),
                       QStringLiteral("počet definovaných výstupních konfigurací:"),
                       QString::number(moduleTable.count()), QString::number(projectTable.count()));
            return;
        }
        const int width = qMax(m_module.outputs(), m_project.outputs());
        QStringList lines;
        for (int i = 1; i <= projectTable.count(); ++i) {
            const TableColumn &p = projectTable.item(i);
            const TableColumn &m = moduleTable.item(i);
            // Limits are compared as three-decimal text, so values that differ only beyond the
            // third decimal count as equal.
            const QString pL = limitText(lowerLimit(m_project, i));
            const QString pU = limitText(p.rangeMaxTech());
            const QString mL = limitText(lowerLimit(m_module, i));
            const QString mU = limitText(m.rangeMaxTech());
            const QString pB = patternText(p.bits(), width);
            const QString mB = patternText(m.bits(), width);
            const bool limitsDiffer = pL != mL || pU != mU;
            // A column that matches in limits and pattern writes no line.
            if (!limitsDiffer && pB == mB)
                continue;
            if (limitsDiffer) {
                m_report.addDifference({QStringLiteral("limits"), i,
                                        pL + QStringLiteral(" ÷ ") + pU,
                                        mL + QStringLiteral(" ÷ ") + mU});
            }
            if (pB != mB)
                m_report.addDifference({QStringLiteral("pattern"), i,
                                        OutputsText(p.bits(), quint8(width)),
                                        OutputsText(m.bits(), quint8(width))});
            // The project side is always written in full; the other side carries only its
            // differing parts.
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
        // With no differing column, the block is not written and m_agree keeps its value.
        if (lines.isEmpty())
            return;
        m_agree = false;
        blockHeading(QStringLiteral("konfigurace spínače:"), 2);
        // The two halves are 34 and 29 characters wide around the bar; the blank line under them
        // puts its bar in the same column.
        add(headerHalf(m_sides.projectHeader, 15, 34) + QLatin1Char('|') +
                headerHalf(m_sides.otherHeader + QStringLiteral(" (rozdíly)"), 7, 29),
            2);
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
        // The extra blank makes "÷ 5.020" as wide as "÷10.000", so a pair with a one-digit lower
        // limit is 13 characters.
        return lower + QStringLiteral(" ÷") +
               (upperValue < 10.0 ? QStringLiteral(" ") : QString()) + upper;
    }

    void compareCalibration()
    {
        const bool periodDiffers = m_module.period() != m_project.period();
        const bool zeroDiffers = m_module.zero() != m_project.zero();
        const bool gainDiffers = m_module.gain() != m_project.gain();
        // The hysteresis is compared as an exact double, not as the two-decimal text the report
        // prints.
        const bool hystDiffers = m_module.hyst() != m_project.hyst();
        if (!periodDiffers && !zeroDiffers && !gainDiffers && !hystDiffers)
            return;
        m_agree = false;
        blockHeading(QStringLiteral("kalibrace:"), 2);
        add(headerHalf(m_sides.projectHeader, 13, 32) + QLatin1Char('|') +
                headerHalf(m_sides.otherHeader, 13, 31),
            4);
        add(CalibrationRule, 4);
        const QString middle = QStringLiteral("             |             ");
        if (periodDiffers) {
            m_report.addDifference({QStringLiteral("period"), 0,
                                    QString::number(m_project.period()),
                                    QString::number(m_module.period())});
            add(QStringLiteral("    perioda    ") +
                    rightField4(QString::number(m_project.period())) +
                    QStringLiteral(" msec        |             ") +
                    rightField4(QString::number(m_module.period())) + QStringLiteral(" msec"),
                4);
        }
        if (zeroDiffers) {
            m_report.addDifference({QStringLiteral("zero"), 0, QString::number(m_project.zero()),
                                    QString::number(m_module.zero())});
            add(QStringLiteral("       nula    ") + rightField4(QString::number(m_project.zero())) +
                    middle + rightField4(QString::number(m_module.zero())),
                4);
        }
        if (gainDiffers) {
            m_report.addDifference({QStringLiteral("gain"), 0, QString::number(m_project.gain()),
                                    QString::number(m_module.gain())});
            add(QStringLiteral("   zesílení    ") + rightField4(QString::number(m_project.gain())) +
                    middle + rightField4(QString::number(m_module.gain())),
                4);
        }
        if (hystDiffers) {
            m_report.addDifference(
                {QStringLiteral("hyst"), 0, hystText(m_project.hyst()), hystText(m_module.hyst())});
            // Each unit follows its hysteresis, cut to five characters.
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
    const Sides m_sides;
    bool m_agree = true;
};

} // namespace

QString outputsOrderText(int outputs)
{
    // Example: 6 outputs gives "výstup 5"; 0 or fewer outputs gives 0.
    return QStringLiteral("první číslice je výstup %1, poslední výstup 0")
        .arg(qMax(outputs, 1) - 1);
}

void ComparisonReport::setHeading(ComparisonKind kind, int outputs)
{
    // Only stores the values; the text is left untouched.
    m_kind = kind;
    m_outputs = outputs;
}

void ComparisonReport::logClear()
{
    guardedVoid(QStringLiteral("frmCompareLog.LogClear"), [&](Steps &at) {
        at(10);
        m_text.clear();
        m_differences.clear();
        // Resets to the module kind, so a later file comparison must set its own kind through
        // setHeading.
        m_kind = ComparisonKind::Module;
        m_outputs = 0;
        at(20);
        Q_EMIT textShown(m_text);
    });
}

void ComparisonReport::logAddMessage(const QString &message, int indent)
{
    guardedVoid(QStringLiteral("frmCompareLog.LogAddMessage"), [&](Steps &at) {
        at(10);
        // A negative indent counts as no indent.
        m_text += QString(qMax(indent, 0), QLatin1Char(' ')) + message + QStringLiteral("\r\n");
    });
}

void ComparisonReport::refreshLogText()
{
    guardedVoid(QStringLiteral("frmCompareLog.RefreshLogText"), [&](Steps &at) {
        at(10);
        Q_EMIT textShown(m_text);
    });
}

bool writeComparison(ComparisonReport &report, const Project &project, const QString &projectFile,
                     const Project &module, const QDateTime &started)
{
    // The module takes the other side; the writer is a temporary that holds references only for
    // this call.
    return ReportWriter(report, project, module, Sides::module()).write(projectFile, started);
}

bool writeFileComparison(ComparisonReport &report, const Project &first, const QString &firstFile,
                         const Project &second, const QString &secondFile, const QDateTime &started)
{
    // The second file takes the module's place, and the first file's name is the one shown on the
    // project line.
    return ReportWriter(report, first, second, Sides::files(firstFile, secondFile))
        .write(firstFile, started);
}

} // namespace Vorlix
