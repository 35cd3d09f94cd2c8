/*
 * Writes calibration values into the module. CalibrationValues::of reads the four values out of a
 * project, and applyCalibration puts them back. writeCalibration is a coroutine that works on its
 * own copies of the project and values: it asks the user, opens a command scope and waits for
 * measurement to settle, checks firmware, applies the values to its copy and sends the calibration
 * image. It turns each stage's result into a CalibrationWrite, whose `applied` tells the caller
 * that the firmware check passed.
 */
#include "device/flows/calibrationcommand.h"

#include "device/flows/commandscope.h"
#include "device/flows/flowsupport.h"
#include "device/flows/measurement.h"
#include "device/flows/transactions.h"
#include "device/link/modulecontext.h"
#include "model/failure.h"
#include "model/guardedtask.h"
#include "model/project.h"
#include "model/userinterface.h"

namespace Vorlix {

// Fields are given in the struct's own order: period, zero, gain, hysteresis.
CalibrationValues CalibrationValues::of(const Project &project)
{
    return {project.period(), project.zero(), project.gain(), project.hyst()};
}

void applyCalibration(Project &project, const CalibrationValues &values)
{
    guardedVoid(QStringLiteral("frmCalibration.Apply"), [&](Steps &at) {
        at(10);
        project.setGain(values.gain);
        project.setHyst(values.hyst);
        project.setPeriod(values.period);
        project.setZero(values.zero);
    });
}

// The project and values are taken by value, so the coroutine keeps them across its suspensions
// and the caller's project is never changed here. The context is held by reference and must
// outlive the task.
QCoro::Task<CalibrationWrite> writeCalibration(Project project, CalibrationValues values,
                                               const ModuleContext &context)
{
    co_return co_await guardedTask(
        QStringLiteral("frmCalibration.cmdDownload_Click"),
        CalibrationWrite{CalibrationWriteOutcome::Failed, false},
        [&](Steps &at) -> QCoro::Task<CalibrationWrite> {
            IMessageLog &log = context.messages();
            // NotWritten stays the answer for unsupported firmware and for a failed send that is
            // neither LineFailed nor Cancelled.
            CalibrationWrite result{CalibrationWriteOutcome::NotWritten, false};
            at(10);
            // Checked before the question, so a busy module asks nothing.
            if (ModuleCommandScope::busy(context))
                co_return CalibrationWrite{CalibrationWriteOutcome::Ignored, false};
            // Any answer other than OK, including closing the box, counts as Declined.
            if (co_await askUser(
                    context.user(), QStringLiteral("Zapsat kalibrační data do modulu?"),
                    MsgButtons::OkCancel, MsgIcon::Question, AppTitle) != MsgAnswer::Ok)
                co_return CalibrationWrite{CalibrationWriteOutcome::Declined, false};
            at(20);
            // The scope opens only after OK, so declining leaves live measurement running.
            ModuleCommandScope command(context);
            // Waits for a measurement exchange still on the line before anything is logged or
            // sent.
            co_await command.stepAside();
            command.logHeading(QStringLiteral("Zápis kalibračních dat do modulu spínače:"));
            int step = log.addLine(FlowText::CheckingModule, StepIndent);
            at(30);
            const FirmwareCheck firmware = co_await checkFirmware(context);
            if (firmware != FirmwareCheck::Supported) {
                log.appendTo(step, FlowText::Failed);
                // Any other firmware answer keeps NotWritten.
                if (firmware == FirmwareCheck::NoModuleImage)
                    result.outcome = CalibrationWriteOutcome::NotVerified;
                else if (firmware == FirmwareCheck::Cancelled)
                    result.outcome = CalibrationWriteOutcome::Cancelled;
            } else {
                log.appendTo(step, FlowText::Done);
                at(40);
                // The values go into the local copy before sending, because the image is built
                // from this project. applied is true from here on, even if the send fails.
                applyCalibration(project, values);
                result.applied = true;
                step = log.addLine(QStringLiteral("Zapisuji kalibrační data ... "));
                at(50);
                // Acknowledged gives Written; Cancelled gives Cancelled without a message box.
                // Every other answer shows one.
                const SendOutcome written = co_await sendCalibration(project, context);
                if (written == SendOutcome::Acknowledged) {
                    log.appendTo(step, FlowText::Done);
                    result.outcome = CalibrationWriteOutcome::Written;
                } else if (written == SendOutcome::Cancelled) {
                    log.appendTo(step, FlowText::Failed);
                    result.outcome = CalibrationWriteOutcome::Cancelled;
                } else {
                    log.appendTo(step, FlowText::Failed);
                    if (written == SendOutcome::LineFailed)
                        result.outcome = CalibrationWriteOutcome::LineFailed;
                    // Values a byte cannot hold never reach the port.
                    co_await askUser(context.user(),
                                     written == SendOutcome::Refused ? FlowText::E060
                                                                     : FlowText::E031,
                                     MsgButtons::Ok, MsgIcon::Error, AppTitle);
                }
            }
            at(60);
            co_return result;
        },
        GuardLevel::Outermost);
}

} // namespace Vorlix
