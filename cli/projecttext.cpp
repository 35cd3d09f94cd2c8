#include "cli/projecttext.h"

#include "model/bitwork.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/hardware.h"

namespace Vorlix {

namespace {

// Limits as the comparison report writes them: three decimals, the user's separator.
QString limitText(double value)
{
    return FixedText(value, 3);
}

QStringList tableLines(const CHardware &project, const QString &unit)
{
    QStringList lines;
    const SwitchingTablePtr &table = project.DataTable();
    const int count = table ? table->count() : 0;
    lines.append(QStringLiteral("tabulka spínání: %1").arg(count));
    double lower = project.rangeMin();
    for (int i = 1; i <= count; ++i) {
        const CTableColumn &column = table->item(i);
        const QString limits = limitText(lower) + QStringLiteral(" ÷ ") +
                               limitText(column.rangeMaxTech()) + QLatin1Char(' ') + unit;
        lines.append(QStringLiteral("%1. %2  %3")
                         .arg(i, 4)
                         .arg(limits, -20)
                         .arg(Dec2Bin(column.bits(), static_cast<quint8>(project.Outputs()))));
        lower = column.rangeMaxTech();
    }
    return lines;
}

} // namespace

QStringList ProjectLines(const CHardware &project)
{
    const DeviceInfoTexts texts = DeviceInfoFrameTexts(project);
    const QString unit = HWList()(project.HWType()).Unit;
    QStringList lines{
        QStringLiteral("typ: ") + texts.hwType,
        QStringLiteral("výstupy: ") + texts.outputs,
        QStringLiteral("rozsah: ") + texts.range,
        QStringLiteral("rozlišení AD převodníku: ") + texts.adcBits,
    };
    lines += tableLines(project, unit);
    lines.append(QStringLiteral("komentář:"));
    if (!project.Description().isEmpty()) {
        QString comment = project.Description();
        comment.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString &line : comment.split(QLatin1Char('\n')))
            lines.append(QStringLiteral("    ") + line);
    }
    lines.append(QStringLiteral("kalibrace:"));
    lines.append(QStringLiteral("    perioda: %1 msec").arg(project.Period()));
    lines.append(QStringLiteral("    nula: %1").arg(project.Zero()));
    lines.append(QStringLiteral("    zesílení: %1").arg(project.Gain()));
    lines.append(QStringLiteral("    hystereze: ") + FixedText(project.Hyst(), 2) +
                 QLatin1Char(' ') + unit);
    return lines;
}

QStringList DeviceInfoLines(const DeviceInfoTexts &texts)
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
