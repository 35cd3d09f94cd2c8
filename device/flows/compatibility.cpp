/*
 * Reads the connected module's image and checks the current project against it, then wraps that
 * check in the user's verify command. checkCompatibility runs checkAgainstModule inside a guarded
 * task and sets the log indent back to StepIndent after the check returns. verifyProject claims
 * the module command scope and steps aside for measurement. It then calls checkCompatibility with
 * a record for the module's contents, appends the result to its step line and maps the
 * Compatibility answer onto a VerifyOutcome. The checks run in a fixed order: firmware, A/D
 * resolution, outputs (warnings only), range and unit, then table consistency. The first one that
 * fails decides the answer.
 */
#include "device/flows/compatibility.h"

#include "device/flows/commandscope.h"
#include "device/flows/flowsupport.h"
#include "device/flows/measurement.h"
#include "device/flows/transactions.h"
#include "device/link/codecs.h"
#include "device/link/modulecontext.h"
#include "model/catalogue.h"
#include "model/failure.h"
#include "model/guardedtask.h"
#include "model/project.h"
#include "model/userinterface.h"

#include <QString>

#include <optional>

namespace Vorlix {

namespace {

// Every column's upper limit must reach the module as a byte above 0 and above the limit before
// it; the last one (rangeMax, 255) included.
bool tableIsConsistent(const Project &project)
{
    // The only caller reaches this after hasSwitchingTable has passed, because the ||
    // short-circuits, so table() is not null here.
    const SwitchingTable &table = *project.table();
    // A table with more columns than a frame carries cannot be sent at all.
    if (table.count() > Frame::MaxRanges)
        return false;
    // Starting at -1 lets any first byte pass the rising test. For example, limits 10, 40, 255
    // pass, while 10, 10 fail at column 2 because 10 <= 10.
    int previous = -1;
    for (int column = 1; column <= table.count(); ++column) {
        // Columns are numbered from 1. No value comes back when the limit does not fit a byte.
        const std::optional<quint8> limit = deviceByte(project, table.item(column).rangeMaxTech());
        if (!limit || *limit == 0 || *limit <= previous)
            return false;
        previous = *limit;
    }
    return true;
}

QString unitOf(const Project &record)
{
    // The unit comes from the catalogue entry of the record's hardware type, so two records match
    // only when their types share a unit.
    return hwList()(record.hwType()).Unit;
}

} // namespace

namespace {

// The check itself; ProjIsDeviceCompatible sets the log indent back to 5 on every way out.
QCoro::Task<Compatibility> checkAgainstModule(const Project &project, const ModuleContext &context,
                                              Project *moduleContents, Steps &at)
{
    IMessageLog &log = context.messages();
    at(10);
    // A cancelled or failed read returns before any finding is logged, so the indent is still the
    // caller's.
    const ImageReply reply = co_await readCheckedImage(context);
    if (reply.status == ReadStatus::Cancelled)
        co_return Compatibility::Cancelled;
    if (!reply.read())
        co_return Compatibility::NotVerified;
    at(30);
    // Only the identity is decoded for the comparisons. The caller's record gets the whole image
    // before any check runs, so it is filled even when the module turns out incompatible.
    Project module;
    decodeIdentity(reply.image, module);
    if (moduleContents)
        decodeModuleImage(reply.image, *moduleContents);
    log.setIndent(FindingIndent);
    at(40);
    if (!isFirmwareSupported(module.version(), module.subversion())) {
        log.addLine(FlowText::E013);
        co_return Compatibility::Incompatible;
    }
    if (module.adConvBits() != project.adConvBits()) {
        log.addLine(QStringLiteral(
            "E014: Připojeno nekompatibilní zařízení (odlišné rozlišení AD převodníku)!"));
        co_return Compatibility::Incompatible;
    }
    at(50);
    // A different number of outputs only warns, so the answer can still be Compatible.
    if (module.outputs() < project.outputs()) {
        log.addLine(QStringLiteral(
            "W015: Připojené zařízení má nižší počet výstupů, konfigurace spínače bude upravena!"));
    } else if (module.outputs() > project.outputs()) {
        log.addLine(QStringLiteral("W016: Připojeno zařízení, má vyšší počet výstupů!"));
    }
    at(60);
    // Both ends of the range and the unit must agree. A mismatch in any one of them is E017.
    if (module.rangeMin() != project.rangeMin() || module.rangeMax() != project.rangeMax() ||
        unitOf(module) != unitOf(project)) {
        log.addLine(QStringLiteral("E017: Připojeno nekompatibilní zařízení, odlišný rozsah!"));
        co_return Compatibility::Incompatible;
    }
    at(70);
    // The table test comes last, so Inconsistent is returned only for a module that passed every
    // other check.
    if (!hasSwitchingTable(project) || !tableIsConsistent(project)) {
        log.addLine(QStringLiteral("E018: Nekonzistence v konfiguraci spínače!"));
        co_return Compatibility::Inconsistent;
    }
    co_return Compatibility::Compatible;
}

} // namespace

QCoro::Task<Compatibility> checkCompatibility(Project project, const ModuleContext &context,
                                              Project *moduleContents)
{
    // An unexpected failure inside the check answers NotVerified.
    co_return co_await guardedTask(
        QStringLiteral("frmMain.ProjIsDeviceCompatible"), Compatibility::NotVerified,
        [&](Steps &at) -> QCoro::Task<Compatibility> {
            const Compatibility result =
                co_await checkAgainstModule(project, context, moduleContents, at);
            // The indent reset sits after the awaited check, so it also covers the early returns
            // inside it.
            at(80);
            context.messages().setIndent(StepIndent);
            co_return result;
        });
}

QCoro::Task<VerifyResult> verifyProject(Project project, const ModuleContext &context)
{
    co_return co_await guardedTask(
        QStringLiteral("frmMain.Verify"), VerifyResult{VerifyOutcome::Failed, std::nullopt},
        [&](Steps &at) -> QCoro::Task<VerifyResult> {
            IMessageLog &log = context.messages();
            at(10);
            // Another command already holds the port, so nothing is logged or shown.
            if (ModuleCommandScope::busy(context))
                co_return VerifyResult{VerifyOutcome::Ignored, std::nullopt};
            ModuleCommandScope command(context);
            co_await command.stepAside();
            at(20);
            if (!hasSwitchingTable(project)) {
                co_await showError(context, FlowText::E030);
                // A refused project leaves measurement off when the command ends.
                command.keepMeasurementOff();
                co_return VerifyResult{VerifyOutcome::NoProject, std::nullopt};
            }
            at(30);
            command.logHeading(QStringLiteral("Ověření kompatibility projektu:"));
            // The returned index lets the step line get its result appended once the check has
            // finished.
            const int step = log.addLine(FlowText::CheckingModule, StepIndent);
            at(40);
            Project module;
            const Compatibility result = co_await checkCompatibility(project, context, &module);
            // The module answered with its image unless the read failed or was stopped.
            std::optional<Project> answered;
            // Only Compatible, Incompatible and Inconsistent carry the module's contents. A failed
            // or cancelled read leaves the record unfilled.
            if (result != Compatibility::NotVerified && result != Compatibility::Cancelled)
                answered = module;
            at(50);
            // Any answer other than Compatible marks the step line as failed.
            log.appendTo(step,
                         result == Compatibility::Compatible ? FlowText::Done : FlowText::Failed);
            switch (result) {
            case Compatibility::Compatible:
                log.addLine(QStringLiteral("Projekt lze zapsat do připojeného modulu."));
                co_return VerifyResult{VerifyOutcome::Compatible, answered};
            case Compatibility::Incompatible: {
                const QString e023 =
                    QStringLiteral("E023: Projekt není kompatibilní s připojeným modulem!");
                // The error box is awaited before the same text goes into the log.
                co_await showError(context, e023);
                log.addLine(e023);
                co_return VerifyResult{VerifyOutcome::Incompatible, answered};
            }
            case Compatibility::NotVerified:
                log.addLine(QStringLiteral("E024: Chyba komunikace, ověření nelze provést."));
                co_return VerifyResult{VerifyOutcome::NotVerified, std::nullopt};
            case Compatibility::Inconsistent:
                log.addLine(FlowText::E060, StepIndent);
                co_return VerifyResult{VerifyOutcome::Inconsistent, answered};
            case Compatibility::Cancelled:
                // Cancelled leaves the switch and returns the Cancelled outcome below, without a
                // closing line.
                break;
            }
            at(60);
            co_return VerifyResult{VerifyOutcome::Cancelled, std::nullopt};
        },
        GuardLevel::Outermost);
}

} // namespace Vorlix
