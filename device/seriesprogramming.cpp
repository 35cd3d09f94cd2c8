#include "device/seriesprogramming.h"

#include "device/codecs.h"
#include "device/compatibility.h"
#include "device/flowsupport.h"
#include "device/frame.h"
#include "device/link.h"
#include "device/modulebackup.h"
#include "model/failure.h"
#include "model/project.h"
#include "model/userinterface.h"

namespace Vorlix {

namespace {

// Where the images sent lie in the module image (0-based).
constexpr int ConfigurationInImage = 27; // configuration image position 2 -> module image 28
constexpr int CalibrationFrom = 10;      // calibration image positions 11 to 16 ...
constexpr int CalibrationInImage = 21;   // ... -> module image 22 to 27
constexpr int CalibrationFields = 6;

// An image that went out: the step line gets its result word, a refusal its message.
std::optional<SeriesResult> sent(const TransferResult &transfer, int step)
{
    if (transfer) {
        Log().appendTo(step, FlowText::Done);
        return std::nullopt;
    }
    Log().appendTo(step, FlowText::Failed);
    ShowError(transfer.refused() ? FlowText::E060 : FlowText::E031);
    if (transfer.refused())
        return SeriesResult::Inconsistent;
    return transfer.lineFailed ? SeriesResult::LineFailed : SeriesResult::NotAcknowledged;
}

SeriesWrite runProgramModule(Project project, const QString &backupFolder, Steps &at)
{
    SeriesWrite outcome;
    at(10);
    Log().addLine(QStringLiteral("Zápis dat do modulu spínače:"), HeadingIndent);
    int step = Log().addLine(FlowText::CheckingModule, StepIndent);
    Project previousContents;
    const Compatibility compatible = checkCompatibility(project, &previousContents);
    Log().appendTo(step,
                   compatible == Compatibility::Compatible ? FlowText::Done : FlowText::Failed);
    at(20);
    switch (compatible) {
    case Compatibility::Compatible:
        break;
    case Compatibility::Incompatible:
        ShowError(QStringLiteral("E032: Projekt není kompatibilní s připojeným modulem!"));
        outcome.result = SeriesResult::Incompatible;
        return outcome;
    case Compatibility::Inconsistent:
        ShowError(FlowText::E060);
        outcome.result = SeriesResult::Inconsistent;
        return outcome;
    case Compatibility::NotVerified:
        outcome.result = SeriesResult::NotRead; // the read has shown its message
        return outcome;
    }
    at(30);
    if (!backupFolder.isEmpty())
        outcome.backupFile = BackupModuleContents(previousContents, backupFolder);
    at(40);
    step = Log().addLine(QStringLiteral("Zapisuji do spínače ... "), StepIndent);
    if (const std::optional<SeriesResult> failed = sent(sendConfiguration(project), step)) {
        outcome.result = *failed;
        return outcome;
    }
    at(50);
    step = Log().addLine(QStringLiteral("Zapisuji kalibrační data ... "), StepIndent);
    if (const std::optional<SeriesResult> failed = sent(sendCalibration(project), step)) {
        outcome.result = *failed;
        return outcome;
    }
    at(60);
    // sendConfiguration merged the table: these are the very bytes that went out.
    const QByteArray configuration = encodeConfiguration(project).bytes;
    const QByteArray calibration = encodeCalibration(project).bytes;
    outcome.limitsSnapped = limitsOffGrid(project);
    step = Log().addLine(QStringLiteral("Verifikace zapsaných dat ... "), StepIndent);
    at(70);
    const std::optional<QByteArray> image = readCheckedImage();
    if (!image) {
        Log().appendTo(step, FlowText::Failed);
        Log().addLine(QStringLiteral("E005: Verifikaci se nepodařilo provést."), StepIndent);
        outcome.result = SeriesResult::ReadBackFailed;
        return outcome;
    }
    at(80);
    const bool holds = moduleHoldsImages(*image, configuration, calibration);
    Log().appendTo(step, holds ? QStringLiteral("v pořádku") : QStringLiteral("data nesouhlasí"));
    outcome.result = holds ? SeriesResult::Verified : SeriesResult::Differs;
    return outcome;
}

} // namespace

std::optional<QByteArray> probeModule(const QString &portName, bool *portOpened)
{
    using Image = std::optional<QByteArray>;
    return guarded(QStringLiteral("Series.ProbeModule"), Image(), [&](Steps &at) -> Image {
        at(10);
        // No error handler: a port that is not there yet is no news while waiting.
        auto link = ModuleLink::open(portName);
        if (portOpened)
            *portOpened = link.ok();
        if (!link)
            return std::nullopt;
        at(20);
        Image result;
        // One read: a silent line costs one read time-out, not four.
        if (!(*link)->sendCommand(Frame::ReadImage)) {
            const LinkResult<QByteArray> reply = (*link)->readAnswer(Frame::ModuleImageSize, 1);
            if (reply && isPlausibleModuleImage(*reply))
                result = *reply;
        }
        at(30);
        (*link)->close();
        return result;
    });
}

SeriesWrite programModule(const Project &project, const QString &backupFolder)
{
    return guarded(QStringLiteral("Series.ProgramModule"), SeriesWrite(), [&](Steps &at) {
        SeriesWrite outcome = runProgramModule(project, backupFolder, at);
        Log().addLine(QString(), HeadingIndent);
        return outcome;
    });
}

bool moduleHoldsImages(QByteArrayView moduleImage, QByteArrayView configuration,
                       QByteArrayView calibration)
{
    if (moduleImage.size() != Frame::ModuleImageSize ||
        configuration.size() != Frame::ConfigurationSize ||
        calibration.size() != Frame::CalibrationSize)
        return false;
    return moduleImage.sliced(ConfigurationInImage) == configuration.sliced(1) &&
           moduleImage.sliced(CalibrationInImage, CalibrationFields) ==
               calibration.sliced(CalibrationFrom, CalibrationFields);
}

bool limitsOffGrid(const Project &project)
{
    if (!project.table())
        return false;
    const SwitchingTable &table = *project.table();
    const auto offGrid = [&](double value) {
        return project.deviceValue(value).raw() % 10000 != 0;
    };
    if (offGrid(project.rangeMin()))
        return true;
    // The top of the last column is the top of the range and is never sent.
    for (int column = 1; column < table.count(); ++column) {
        if (offGrid(table.item(column).rangeMaxTech()))
            return true;
    }
    return false;
}

} // namespace Vorlix
