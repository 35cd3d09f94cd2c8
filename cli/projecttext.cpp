/*
 * Builds the lines vorlix-cli prints for a project and for a module's identity. projectLines
 * starts from the texts the window's info frame would show for the project. It then adds the
 * switching table with each range's limits and output pattern, the comment indented line by line,
 * and the calibration values. The hysteresis and limits carry the unit of the project's hardware
 * type, taken from the catalogue.
 */
#include "cli/projecttext.h"

#include "model/bitwork.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/project.h"

namespace Vorlix {

namespace {

// Limits as the comparison report writes them: three decimals, the user's separator.
QString limitText(double value)
{
    return fixedText(value, 3);
}

// Ranges are contiguous: each starts where the previous one ended, and the first starts at the
// project's range minimum. With a minimum of 0 and columns ending at 2.5 and 10, the rows read
// "0.000 ÷ 2.500" and "2.500 ÷ 10.000".
QStringList tableLines(const Project &project, const QString &unit)
{
    QStringList lines;
    const SwitchingTable *table = project.table();
    // A project without a table prints "tabulka spínání: 0" and no rows, so the null table is
    // never dereferenced.
    const int count = table ? table->count() : 0;
    lines.append(QStringLiteral("tabulka spínání: %1").arg(count));
    double lower = project.rangeMin();
    for (int i = 1; i <= count; ++i) {
        // The loop treats items as numbered from 1 to count.
        const TableColumn &column = table->item(i);
        const QString limits = limitText(lower) + QStringLiteral(" ÷ ") +
                               limitText(column.rangeMaxTech()) + QLatin1Char(' ') + unit;
        // Width 4 right-aligns the row number, and width -20 pads the limits on the right so the
        // bit patterns line up in one column.
        lines.append(QStringLiteral("%1. %2  %3")
                         .arg(i, 4)
                         .arg(limits, -20)
                         .arg(decToBin(column.bits(), static_cast<quint8>(project.outputs()))));
        lower = column.rangeMaxTech();
    }
    return lines;
}

} // namespace

QStringList projectLines(const Project &project)
{
    const DeviceInfoTexts texts = deviceInfoFrameTexts(project);
    const QString unit = hwList()(project.hwType()).Unit;
    QStringList lines{
        QStringLiteral("typ: ") + texts.hwType,
        QStringLiteral("výstupy: ") + texts.outputs,
        QStringLiteral("rozsah: ") + texts.range,
        QStringLiteral("rozlišení AD převodníku: ") + texts.adcBits,
    };
    lines += tableLines(project, unit);
    lines.append(QStringLiteral("komentář:"));
    if (!project.description().isEmpty()) {
        QString comment = project.description();
        // Windows line ends are normalized first, so splitting on '\n' leaves no carriage return
        // at the end of a printed line.
        comment.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString &line : comment.split(QLatin1Char('\n')))
            lines.append(QStringLiteral("    ") + line);
    }
    lines.append(QStringLiteral("kalibrace:"));
    lines.append(QStringLiteral("    perioda: %1 msec").arg(project.period()));
    lines.append(QStringLiteral("    nula: %1").arg(project.zero()));
    lines.append(QStringLiteral("    zesílení: %1").arg(project.gain()));
    lines.append(QStringLiteral("    hystereze: ") + fixedText(project.hyst(), 2) +
                 QLatin1Char(' ') + unit);
    return lines;
}

// Works only from the texts, so the caller decides which module's identity they describe.
QStringList deviceInfoLines(const DeviceInfoTexts &texts)
{
    return {
        QStringLiteral("verze firmware: ") + texts.version,
        QStringLiteral("HW konfigurace: ") + texts.hwType,
        QStringLiteral("rozsah: ") + texts.range,
        QStringLiteral("počet výstupů: ") + texts.outputs,
        QStringLiteral("rozlišení AD převodníku: ") + texts.adcBits,
    };
}

} // namespace Vorlix
