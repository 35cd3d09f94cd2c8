/*
 * Runs the module's exchanges over ModuleLink. Every exchange but the measurement runs inside
 * guarded with numbered steps, opens its own link and closes it before returning. The two image
 * writes give sendImage an encoder callback, and sendImage opens the port, encodes, sends under a
 * transfer that cannot be stopped, and checks the acknowledgement letter. Reading sends the read
 * command under a transfer the user may stop, readCheckedImage adds the plausibility check, and
 * checkFirmware builds on that. All transfers report to the one Transfers() monitor, and
 * checkFirmware also changes the shared log indent.
 */
#include "device/transactions.h"

#include "device/flowsupport.h"
#include "device/frame.h"
#include "device/link.h"
#include "device/linkerror.h"
#include "device/transfermonitor.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/userinterface.h"

#include <functional>

namespace Vorlix {

namespace {

using ImageEncoder = std::function<EncodedImage()>;

// One transfer on the link, watched by the program's transfer monitor from here to the end of
// the scope.
class WatchedTransfer
{
public:
    // The monitor's transfer begins before the link is attached to it, and the destructor undoes
    // both in reverse order, so the link is detached before the transfer ends.
    WatchedTransfer(ModuleLink &link, TransferActivity activity, int total, bool cancellable = true)
        : m_link(link)
    {
        Transfers().begin(activity, total, cancellable);
        link.watch(&Transfers());
    }
    ~WatchedTransfer()
    {
        m_link.watch(nullptr);
        Transfers().end();
    }
    WatchedTransfer(const WatchedTransfer &) = delete;
    WatchedTransfer &operator=(const WatchedTransfer &) = delete;

private:
    // Held by reference, so a WatchedTransfer must not outlive the link it watches.
    ModuleLink &m_link;
};

// Opens the link, encodes the image (nothing is sent when that is refused), sends the command
// frame and the image, and waits for the acknowledgement.
TransferResult sendImage(const QString &label, const QString &portName, char command,
                         char ackLetter, TransferActivity activity, const ImageEncoder &encode)
{
    return guarded(label, TransferResult(), [&](Steps &at) {
        TransferResult result;
        at(10);
        // The callback stays with the link, so a line failure during the exchange sets lineFailed
        // again; result is captured by reference and outlives the link.
        auto link = ModuleLink::open(portName, [&result](const LinkError &error) {
            result.lineFailed = true;
            showLinkError(error);
        });
        // When the port does not open, the result comes back unacknowledged with image still Ok.
        if (!link)
            return result;
        result.lineFailed = false; // what the port's opening reported is no write failure
        at(20);
        BusyScope busy;
        at(30);
        // The encoder runs only after the port has opened, so sendConfiguration's column merge
        // never happens for a port that cannot be opened.
        const EncodedImage image = encode();
        result.image = image.status;
        // A refused encoding closes the link with nothing sent, and result.image carries the
        // refusal.
        if (!image.ok()) {
            at(40);
            (*link)->close();
            return result;
        }
        at(50);
        LinkResult<QByteArray> answer = QByteArray();
        {
            // From the command frame on the module takes the image: no stopping until it has
            // answered or the wait has timed out.
            const WatchedTransfer transfer(
                **link, activity, ExchangeSize(int(image.bytes.size()), Frame::AcknowledgementSize),
                false);
            // The two bytes of the acknowledgement are one reply however the reads cut them.
            answer = (*link)->exchange(command, image.bytes, Frame::AcknowledgementSize,
                                       Frame::AcknowledgementReads, ModuleLink::Reply::Collected);
        }
        at(80);
        // A failed exchange and a reply carrying another letter both count as unacknowledged.
        result.acknowledged = answer && isAcknowledgement(*answer, ackLetter);
        at(90);
        (*link)->close();
        return result;
    });
}

} // namespace

QString currentPortName()
{
    return PortName(ProgramSettingsRecord().port);
}

std::optional<QByteArray> readImage(const QString &portName)
{
    using Image = std::optional<QByteArray>;
    return guarded(QStringLiteral("frmMain.ReadDevice"), Image(), [&](Steps &at) -> Image {
        at(10);
        auto link = ModuleLink::open(portName, showLinkError);
        if (!link)
            return std::nullopt;
        Image result;
        {
            at(20);
            BusyScope busy;
            // Kept in an optional so the transfer can end before the error message shows. Its
            // activity comes from readActivity, so a ReadPurpose can make the read count as a
            // verification or a comparison.
            std::optional<WatchedTransfer> transfer(
                std::in_place, **link, Transfers().readActivity(), TransferSize::ReadImage);
            at(30);
            // The send result converts to false when the frame went out; a failed send skips the
            // read and leaves result empty.
            if (!(*link)->sendCommand(Frame::ReadImage)) {
                at(40);
                const LinkResult<QByteArray> reply =
                    (*link)->readAnswer(Frame::ModuleImageSize, Frame::ModuleImageReads);
                transfer.reset();
                at(50);
                // Only a reply of exactly the module image size is taken; a shorter or longer one
                // shows E034.
                if (reply && reply->size() == Frame::ModuleImageSize)
                    result = *reply;
                else
                    ShowError(QStringLiteral("E034: Chyba komunikace: zařízení neodpovídá!"));
            }
        }
        // Reached after a failed send as well, so the opened link is always closed.
        at(60);
        (*link)->close();
        return result;
    });
}

std::optional<QByteArray> readCheckedImage(const QString &portName)
{
    std::optional<QByteArray> image = readImage(portName);
    // A missing image passes through as none without a further message; only a present but
    // implausible image shows E035.
    if (image && !isPlausibleModuleImage(*image)) {
        ShowError(FlowText::E035);
        return std::nullopt;
    }
    return image;
}

TransferResult sendConfiguration(Project &project, const QString &portName)
{
    return sendImage(QStringLiteral("frmMain.WriteDevice"), portName, Frame::WriteConfiguration,
                     Frame::ConfigurationAck, TransferActivity::WriteConfiguration, [&] {
                         // The merge changes the project before encoding, also when the module
                         // later does not acknowledge.
                         mergeEqualColumns(project);
                         return encodeConfiguration(project);
                     });
}

TransferResult sendCalibration(const Project &project, const QString &portName)
{
    return sendImage(QStringLiteral("frmCalibration.WriteCalibration"), portName,
                     Frame::WriteCalibration, Frame::CalibrationAck,
                     TransferActivity::WriteCalibration,
                     [&] { return encodeCalibration(project); });
}

MeasurementReply measure(ModuleLink &link)
{
    // The link belongs to the caller and stays open; a failed send returns an empty reply.
    if (link.sendCommand(Frame::Measure))
        return {MeasurementResult::CommandFailed, QByteArray()};
    // Each read asks only for the bytes still missing and puts them after those already in.
    const LinkResult<QByteArray> reply =
        link.collectReply(Frame::MeasurementSize, Frame::MeasurementReads);
    if (!reply || reply->size() < Frame::MeasurementSize)
        return {MeasurementResult::Missed, reply ? *reply : QByteArray()};
    return {MeasurementResult::Complete, *reply};
}

FirmwareCheck checkFirmware(const QString &portName)
{
    return guarded(QStringLiteral("frmMain.ModulIsFirmwareCompatible"),
                   FirmwareCheck::NoModuleImage, [&](Steps &at) {
                       FirmwareCheck result = FirmwareCheck::NoModuleImage;
                       at(10);
                       if (const std::optional<QByteArray> image = readCheckedImage(portName)) {
                           at(30);
                           // A fresh Project serves only to decode the identity from the image.
                           Project module;
                           decodeIdentity(*image, module);
                           // The finding indent is set before E013 may be logged, and step 50
                           // restores the step indent on every path that reaches it, including the
                           // one with no image.
                           Log().setIndent(FindingIndent);
                           at(40);
                           if (isFirmwareSupported(module.version(), module.subversion())) {
                               result = FirmwareCheck::Supported;
                           } else {
                               Log().addLine(FlowText::E013);
                               result = FirmwareCheck::Unsupported;
                           }
                       }
                       at(50);
                       Log().setIndent(StepIndent);
                       return result;
                   });
}

} // namespace Vorlix
