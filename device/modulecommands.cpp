#include "device/modulecommands.h"

#include "device/codecs.h"
#include "device/commandscope.h"
#include "device/comparison.h"
#include "device/compatibility.h"
#include "device/flowsupport.h"
#include "device/measurement.h"
#include "device/modulebackup.h"
#include "device/modulehost.h"
#include "device/transactions.h"
#include "device/transfermonitor.h"
#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/userinterface.h"

namespace Vorlix {

namespace {

// Sends the configuration image once the check has passed and reports the write and, when the
// program settings ask for it, the comparison after it.
WriteOutcome writeChecked(IModuleHost &host, Project &project, Steps &at)
{
    at(100);
    int step = Log().addLine(QStringLiteral("Zapisuji do spínače ... "), StepIndent);
    const int columns = project.table()->count();
    const TransferResult written = sendConfiguration(project);
    at(110);
    if (!written) {
        // Encoding merged equal neighbours in the project's table: that stays so.
        if (project.table()->count() != columns) {
            host.setProjectTable(*project.table());
            host.setProjectModified();
        }
        Log().appendTo(step, FlowText::Failed);
        // A project the image refuses never reached the port: nothing was sent.
        ShowError(written.refused() ? FlowText::E060 : FlowText::E031);
        if (written.refused())
            return WriteOutcome::Inconsistent;
        return written.lineFailed ? WriteOutcome::LineFailed : WriteOutcome::NotAcknowledged;
    }
    at(120);
    // Encoding may have merged equal neighbouring columns.
    host.setProjectTable(*project.table());
    host.ProcessEvents();
    host.setProjectModified();
    Log().appendTo(step, FlowText::Done);
    if (!host.CompareAfterWrite())
        return WriteOutcome::Written;
    at(130);
    step = Log().addLine(QStringLiteral("Verifikace zapsaných dat ... "), StepIndent);
    const TransferMonitor::ReadPurpose verifying(TransferActivity::Verify);
    switch (compareWithinCommand(host)) {
    case Comparison::Agree:
        Log().appendTo(step, QStringLiteral("v pořádku"));
        return WriteOutcome::Verified;
    case Comparison::Differ:
        Log().appendTo(step, QStringLiteral("data nesouhlasí"));
        host.showComparison();
        return WriteOutcome::Differs;
    case Comparison::NotCompared:
        break;
    }
    Log().appendTo(step, FlowText::Failed);
    Log().addLine(QStringLiteral("E005: Verifikaci se nepodařilo provést."), StepIndent);
    return WriteOutcome::VerifyFailed;
}

WriteOutcome runWrite(IModuleHost &host, Steps &at)
{
    at(10);
    if (ModuleCommandScope::busy(host.Measurement()))
        return WriteOutcome::Ignored;
    Project project = host.project();
    if (!HasSwitchingTable(project)) {
        ShowError(FlowText::E030);
        return WriteOutcome::NoProject;
    }
    at(20);
    if (Ui().MsgBox(QStringLiteral("Zapsat do modulu?"), MsgButtons::OkCancel, MsgIcon::Question) !=
        MsgAnswer::Ok)
        return WriteOutcome::Cancelled;
    at(30);
    const ModuleCommandScope command(host.Measurement(),
                                     QStringLiteral("Zápis dat do modulu spínače:"));
    const int step = Log().addLine(FlowText::CheckingModule, StepIndent);
    at(40);
    // What the module holds now, decoded from the check's own read: the copy kept below.
    Project previousContents;
    const Compatibility compatible = checkCompatibility(project, &previousContents);
    if (compatible != Compatibility::NotVerified)
        host.moduleAnswered(previousContents);
    at(50);
    WriteOutcome outcome = WriteOutcome::NotVerified;
    if (compatible == Compatibility::Compatible) {
        Log().appendTo(step, FlowText::Done);
        at(60);
        const QString folder = host.BackupFolder();
        if (!folder.isEmpty())
            BackupModuleContents(previousContents, folder);
        outcome = writeChecked(host, project, at);
    } else {
        Log().appendTo(step, FlowText::Failed);
        at(70);
        switch (compatible) {
        case Compatibility::Incompatible:
            ShowError(QStringLiteral("E032: Projekt není kompatibilní s připojeným modulem!"));
            outcome = WriteOutcome::Incompatible;
            break;
        case Compatibility::Inconsistent:
            ShowError(FlowText::E060);
            outcome = WriteOutcome::Inconsistent;
            break;
        case Compatibility::NotVerified:
        case Compatibility::Compatible:
            outcome = WriteOutcome::NotVerified; // the read has shown its message
            break;
        }
    }
    at(80);
    return outcome;
}

// Puts the module image into a new current project.
void takeModuleAsProject(IModuleHost &host, const QByteArray &image)
{
    Project module;
    decodeModuleImage(image, module);
    // Saving goes to the same file; description and save time are those of a new record.
    host.replaceProject(module);
    host.showIdentity(module);
    host.setProjectModified();
}

// Reads the module image for a Read or the module identity and completes the step line with
// "Hotovo" or "Chyba".
std::optional<QByteArray> readImageForStep(int step)
{
    std::optional<QByteArray> image = readCheckedImage();
    Log().appendTo(step, image ? FlowText::DoneCapital : FlowText::FailedCapital);
    return image;
}

ReadOutcome runRead(IModuleHost &host, Steps &at)
{
    at(10);
    if (ModuleCommandScope::busy(host.Measurement()))
        return ReadOutcome::Ignored;
    if (!host.AskForSave())
        return ReadOutcome::Cancelled;
    at(20);
    const ModuleCommandScope command(host.Measurement(),
                                     QStringLiteral("Načítání z modulu spínače:"));
    const int step = Log().addLine(QStringLiteral("Načítání dat ... "), StepIndent);
    ReadOutcome outcome = ReadOutcome::Failed;
    at(30);
    if (const std::optional<QByteArray> image = readImageForStep(step)) {
        at(40);
        takeModuleAsProject(host, *image);
        outcome = ReadOutcome::Read;
    }
    at(50);
    return outcome;
}

bool showDeviceInfo(IModuleHost &host, Steps &at)
{
    at(10);
    if (ModuleCommandScope::busy(host.Measurement()))
        return false;
    ModuleCommandScope command(host.Measurement());
    at(20);
    command.logHeading(QStringLiteral("Načítání informací o připojeném modulu:"));
    const int step = Log().addLine(QStringLiteral("Načítání dat ... "), StepIndent);
    bool shown = false;
    at(30);
    if (const std::optional<QByteArray> image = readImageForStep(step)) {
        Project module;
        decodeIdentity(*image, module);
        at(40);
        host.showIdentity(module);
        shown = true;
    }
    at(50);
    return shown;
}

} // namespace

WriteOutcome writeProject(IModuleHost &host)
{
    return guarded(QStringLiteral("frmMain.cmdDownload_Click"), WriteOutcome::NotAcknowledged,
                   [&](Steps &at) { return runWrite(host, at); });
}

ReadOutcome readModule(IModuleHost &host)
{
    return guarded(QStringLiteral("frmMain.cmdUpload_Click"), ReadOutcome::Failed,
                   [&](Steps &at) { return runRead(host, at); });
}

bool readIdentity(IModuleHost &host)
{
    return guarded(QStringLiteral("frmMain.DeviceInfo"), false,
                   [&](Steps &at) { return showDeviceInfo(host, at); });
}

DeviceInfoTexts DeviceInfoTexts::none()
{
    const QString dash = QStringLiteral("-");
    return {dash, dash, dash, dash, dash};
}

DeviceInfoTexts DeviceInfoFrameTexts(const Project &module)
{
    const HWDef &type = HWList()(module.hwType());
    DeviceInfoTexts texts;
    texts.version =
        QString::number(module.version()) + QLatin1Char('.') + QString::number(module.subversion());
    texts.hwType = type.Name;
    texts.range = NumberText(module.rangeMin()) + QStringLiteral(" - ") +
                  NumberText(module.rangeMax()) + QLatin1Char(' ') + type.Unit;
    texts.outputs = QString::number(module.outputs());
    texts.adcBits = QString::number(module.adConvBits()) + QStringLiteral(" bitů");
    return texts;
}

} // namespace Vorlix
