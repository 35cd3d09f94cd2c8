/*
 * Moves the calibration values (period, zero, gain, hysteresis) between the project and the
 * module. CalibrationValues::of reads them from a project and ApplyCalibration writes them back.
 * writeCalibration asks the user, checks the module's firmware, stores the values in the host's
 * project and marks it modified, then sends them, logging each step's result inside a
 * ModuleCommandScope. Its outcome tells the caller whether the write was ignored, cancelled, not
 * verified, failed on the line, otherwise failed, or done.
 */
#include "device/calibrationcommand.h"

#include "device/commandscope.h"
#include "device/flowsupport.h"
#include "device/measurement.h"
#include "device/modulehost.h"
#include "device/transactions.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/userinterface.h"

namespace Vorlix {

CalibrationValues CalibrationValues::of(const Project &project)
{
    return {project.period(), project.zero(), project.gain(), project.hyst()};
}

void ApplyCalibration(Project &project, const CalibrationValues &values)
{
    guardedVoid(QStringLiteral("frmCalibration.Apply"), [&](Steps &at) {
        at(10);
        // All four values are set together; the order of the setters is gain, hysteresis, period,
        // zero.
        project.setGain(values.gain);
        project.setHyst(values.hyst);
        project.setPeriod(values.period);
        project.setZero(values.zero);
    });
}

CalibrationWriteOutcome writeCalibration(IModuleHost &host, const CalibrationValues &values)
{
    return guarded(
        QStringLiteral("frmCalibration.cmdDownload_Click"), CalibrationWriteOutcome::NotWritten,
        [&](Steps &at) {
            at(10);
            // Checked before the confirmation, so a second command never shows a dialog or touches
            // the log.
            if (ModuleCommandScope::busy(host.Measurement()))
                return CalibrationWriteOutcome::Ignored;
            if (Ui().MsgBox(QStringLiteral("Zapsat kalibrační data do modulu?"),
                            MsgButtons::OkCancel, MsgIcon::Question, AppTitle) != MsgAnswer::Ok)
                return CalibrationWriteOutcome::Cancelled;
            at(20);
            // The scope lives until the lambda returns, keeping measurement aside through the
            // whole exchange and closing the log block with an empty line.
            const ModuleCommandScope command(
                host.Measurement(), QStringLiteral("Zápis kalibračních dat do modulu spínače:"));
            int step = Log().addLine(FlowText::CheckingModule, StepIndent);
            // Stays NotWritten unless a later step sets it.
            auto outcome = CalibrationWriteOutcome::NotWritten;
            at(30);
            const FirmwareCheck firmware = checkFirmware();
            if (firmware != FirmwareCheck::Supported) {
                Log().appendTo(step, FlowText::Failed);
                // Only a missing module image is reported as NotVerified; any other unsupported
                // firmware result stays NotWritten, with the step logged as failed.
                if (firmware == FirmwareCheck::NoModuleImage)
                    outcome = CalibrationWriteOutcome::NotVerified;
            } else {
                Log().appendTo(step, FlowText::Done);
                at(40);
                // The project takes the values before sending, so they are kept and the project
                // marked modified even when the transfer fails; the send works from a copy of the
                // updated project.
                host.setProjectCalibration(values);
                host.setProjectModified();
                const Project project = host.project();
                step = Log().addLine(QStringLiteral("Zapisuji kalibrační data ... "));
                at(50);
                const TransferResult written = sendCalibration(project);
                if (written) {
                    Log().appendTo(step, FlowText::Done);
                    outcome = CalibrationWriteOutcome::Written;
                } else {
                    Log().appendTo(step, FlowText::Failed);
                    // A line failure gets its own outcome; every other failure stays NotWritten.
                    // Either way the user sees E060 when the transfer was refused, E031 otherwise.
                    if (written.lineFailed)
                        outcome = CalibrationWriteOutcome::LineFailed;
                    // Values a byte cannot hold never reach the port.
                    Ui().MsgBox(written.refused() ? FlowText::E060 : FlowText::E031, MsgButtons::Ok,
                                MsgIcon::Error, AppTitle);
                }
            }
            at(60);
            return outcome;
        });
}

} // namespace Vorlix
