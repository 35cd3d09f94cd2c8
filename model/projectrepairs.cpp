/*
 * Turns a set of repair flags into a comma-separated list of their Czech names.
 */
#include "model/projectrepairs.h"

#include <QStringList>

#include <utility>

namespace Vorlix {

QString projectRepairsText(ProjectRepairs repairs)
{
    // The table's order, not the flag values, sets the output order, and a flag missing from the
    // table is never named.
    static const std::pair<ProjectRepair, const char *> names[] = {
        {ProjectRepair::ModuleType, "typ modulu"},
        {ProjectRepair::Outputs, "počet výstupů"},
        {ProjectRepair::Resolution, "rozlišení AD převodníku"},
        {ProjectRepair::Range, "rozsah"},
        {ProjectRepair::Table, "tabulka spínače"},
        {ProjectRepair::Description, "popis projektu"},
        {ProjectRepair::Calibration, "kalibrační data"}};
    QStringList parts;
    for (const auto &[repair, name] : names) {
        if (repairs.testFlag(repair))
            parts.append(QString::fromUtf8(name));
    }
    // No flags give an empty text, and ModuleType with Table gives "typ modulu, tabulka spínače".
    return parts.join(QStringLiteral(", "));
}

} // namespace Vorlix
