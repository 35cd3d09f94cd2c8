/*
 * Checks a project against the connected module's image and logs what it finds. checkCompatibility
 * runs checkAgainstModule inside a guard; when the check returns, the guard's body puts the log
 * indent back to StepIndent. verifyProject is the user's command: it refuses while another command
 * runs, needs a switching table, opens a command scope, runs the check with a fresh record for the
 * module image, hands that record to the host whenever the module answered, and then logs the
 * outcome. The check stops at its first error, in this order: image read, firmware, A/D
 * resolution, range and unit, table. Output counts only warn.
 */
#include "device/compatibility.h"

#include "device/codecs.h"
#include "device/commandscope.h"
#include "device/flowsupport.h"
#include "device/measurement.h"
#include "device/modulehost.h"
#include "device/transactions.h"
#include "model/catalogue.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/userinterface.h"

#include <optional>

namespace Vorlix {

namespace {

// Every column's upper limit must reach the module as a byte above 0 and above the limit before
// it; the last one (rangeMax, 255) included.
bool tableIsConsistent(const Project &project)
{
    // Reached only after HasSwitchingTable passed, because the call at the check short-circuits,
    // so table() is not null here.
    const SwitchingTable &table = *project.table();
    // A table with more columns than a frame carries cannot reach the module at all.
    if (table.count() > Frame::MaxRanges)
        return false;
    // Starting at -1 lets the first column pass the rising test; the separate zero test still
    // rejects a first limit of 0.
    int previous = -1;
    for (int column = 1; column <= table.count(); ++column) {
        // Columns are numbered from 1. An empty answer means the limit has no byte value. Example:
        // device bytes 40 then 40 fail at column 2, because 40 <= 40.
        const std::optional<quint8> limit = deviceByte(project, table.item(column).rangeMaxTech());
        if (!limit || *limit == 0 || *limit <= previous)
            return false;
        previous = *limit;
    }
    return true;
}

// Taken from the hardware catalogue entry, so two records with the same range still differ when
// their hardware types have different units.
QString unitOf(const Project &record)
{
    return HWList()(record.hwType()).Unit;
}

} // namespace

namespace {

// The check itself; ProjIsDeviceCompatible sets the log indent back to 5 on every way out.
Compatibility checkAgainstModule(const Project &project, Project *moduleContents, Steps &at)
{
    at(10);
    // When no image was read, the answer is NotVerified before anything is logged at the finding
    // indent.
    const std::optional<QByteArray> image = readCheckedImage();
    if (!image)
        return Compatibility::NotVerified;
    at(30);
    // Only the identity is decoded into this local record; the full image goes into
    // moduleContents, which a caller can keep.
    Project module;
    decodeIdentity(*image, module);
    if (moduleContents)
        decodeModuleImage(*image, *moduleContents);
    Log().setIndent(FindingIndent);
    at(40);
    if (!isFirmwareSupported(module.version(), module.subversion())) {
        Log().addLine(FlowText::E013);
        return Compatibility::Incompatible;
    }
    // The resolutions must match exactly; a higher resolution in the module is still incompatible.
    if (module.adConvBits() != project.adConvBits()) {
        Log().addLine(QStringLiteral(
            "E014: Připojeno nekompatibilní zařízení (odlišné rozlišení AD převodníku)!"));
        return Compatibility::Incompatible;
    }
    at(50);
    // Both output cases only log a warning; the check goes on and can still answer Compatible.
    if (module.outputs() < project.outputs()) {
        Log().addLine(QStringLiteral(
            "W015: Připojené zařízení má nižší počet výstupů, konfigurace spínače bude upravena!"));
    } else if (module.outputs() > project.outputs()) {
        Log().addLine(QStringLiteral("W016: Připojeno zařízení, má vyšší počet výstupů!"));
    }
    at(60);
    // All three must match: minimum, maximum and the unit from the catalogue.
    if (module.rangeMin() != project.rangeMin() || module.rangeMax() != project.rangeMax() ||
        unitOf(module) != unitOf(project)) {
        Log().addLine(QStringLiteral("E017: Připojeno nekompatibilní zařízení, odlišný rozsah!"));
        return Compatibility::Incompatible;
    }
    at(70);
    // The table test comes last and gives Inconsistent rather than Incompatible, so callers can
    // tell a bad table from a foreign module.
    if (!HasSwitchingTable(project) || !tableIsConsistent(project)) {
        Log().addLine(QStringLiteral("E018: Nekonzistence v konfiguraci spínače!"));
        return Compatibility::Inconsistent;
    }
    return Compatibility::Compatible;
}

} // namespace

Compatibility checkCompatibility(const Project &project, Project *moduleContents)
{
    // NotVerified is the fallback value the guard is given for this check.
    return guarded(QStringLiteral("frmMain.ProjIsDeviceCompatible"), Compatibility::NotVerified,
                   [&](Steps &at) {
                       const Compatibility result = checkAgainstModule(project, moduleContents, at);
                       at(80);
                       // Runs on every normal return of the check, including its early ones.
                       Log().setIndent(StepIndent);
                       return result;
                   });
}

std::optional<Compatibility> verifyProject(IModuleHost &host)
{
    using Answer = std::optional<Compatibility>;
    return guarded(QStringLiteral("frmMain.Verify"), Answer(), [&](Steps &at) -> Answer {
        at(10);
        // Returns before a scope exists, so measurement and the log stay untouched.
        if (ModuleCommandScope::busy(host.Measurement()))
            return std::nullopt;
        ModuleCommandScope command(host.Measurement());
        at(20);
        const Project project = host.project();
        // Without a table, measurement is left off when the scope ends.
        if (!HasSwitchingTable(project)) {
            ShowError(FlowText::E030);
            command.keepMeasurementOff();
            return std::nullopt;
        }
        at(30);
        command.logHeading(QStringLiteral("Ověření kompatibility projektu:"));
        // The line's index is kept so that Done or Failed is appended to this same line once the
        // answer is known.
        const int step = Log().addLine(FlowText::CheckingModule, StepIndent);
        at(40);
        Project module;
        const Compatibility result = checkCompatibility(project, &module);
        // A module that answered is passed on even when it proved Incompatible or Inconsistent.
        if (result != Compatibility::NotVerified)
            host.moduleAnswered(module);
        at(50);
        Log().appendTo(step,
                       result == Compatibility::Compatible ? FlowText::Done : FlowText::Failed);
        // Only Incompatible both shows a message box and logs it; NotVerified is only logged;
        // Inconsistent logs E060 at the step indent.
        switch (result) {
        case Compatibility::Compatible:
            Log().addLine(QStringLiteral("Projekt lze zapsat do připojeného modulu."));
            break;
        case Compatibility::Incompatible: {
            const QString e023 =
                QStringLiteral("E023: Projekt není kompatibilní s připojeným modulem!");
            ShowError(e023);
            Log().addLine(e023);
            break;
        }
        case Compatibility::NotVerified:
            Log().addLine(QStringLiteral("E024: Chyba komunikace, ověření nelze provést."));
            break;
        case Compatibility::Inconsistent:
            Log().addLine(FlowText::E060, StepIndent);
            break;
        }
        at(60);
        return result;
    });
}

} // namespace Vorlix
