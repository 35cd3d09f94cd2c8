/*
 * Implements the module commands on ModuleLink. sendImage carries both writes and readImageAs both
 * reads; each is wrapped in guardedTask under a label with a fallback result and marks its
 * progress through `at` steps. Every return that follows a successful open is preceded by closing
 * the link. WatchedTransfer ties the context's TransferMonitor to the link for one scope, so begin
 * and end, and watch and unwatch, come in pairs. readImageQuietly and readCheckedImage add a
 * module-image check on top of the reads, and checkFirmware builds on readCheckedImage.
 */
#include "device/flows/transactions.h"

#include "device/flows/flowsupport.h"
#include "device/link/frame.h"
#include "device/link/link.h"
#include "device/link/linkerror.h"
#include "device/link/modulecontext.h"
#include "model/failure.h"
#include "model/guardedtask.h"
#include "model/userinterface.h"

#include <functional>

namespace Vorlix {

namespace {

using ImageEncoder = std::function<EncodedImage()>;

// One transfer on the link, watched by the context's transfer monitor from here to the end of
// the scope.
class WatchedTransfer
{
public:
    WatchedTransfer(ModuleLink &link, TransferMonitor *monitor, TransferActivity activity,
                    int total, bool cancellable = true)
        : m_link(link)
        , m_monitor(monitor)
    {
        // With no monitor in the context the guard does nothing at all, and the transfer runs
        // unwatched.
        if (!m_monitor)
            return;
        // Watched first: a stop asked for as the transfer starts reaches the link.
        link.watch(m_monitor);
        m_monitor->begin(activity, total, cancellable);
    }
    ~WatchedTransfer()
    {
        if (!m_monitor)
            return;
        // Unwatching before end leaves the link without a monitor once the transfer is over.
        m_link.watch(nullptr);
        m_monitor->end();
    }
    WatchedTransfer(const WatchedTransfer &) = delete;
    WatchedTransfer &operator=(const WatchedTransfer &) = delete;

private:
    ModuleLink &m_link;
    TransferMonitor *m_monitor;
};

// Opens the link, encodes the image (nothing is sent when that is refused), sends the command
// frame and the image, and waits for the acknowledgement.
QCoro::Task<SendOutcome> sendImage(QString label, const ModuleContext &context, char command,
                                   char ackLetter, TransferActivity activity, ImageEncoder encode)
{
    // The step lambda runs under guardedTask, with NotAcknowledged as its fallback result.
    return guardedTask(
        std::move(label), SendOutcome::NotAcknowledged,
        [&context, command, ackLetter, activity,
         encode = std::move(encode)](Steps &at) -> QCoro::Task<SendOutcome> {
            bool lineFailed = false;
            at(10);
            auto link = co_await ModuleLink::open(context, context.portName,
                                                  [&context, &lineFailed](LinkError error) {
                                                      // The flag is set before the error is shown, so a
                                                      // failure during the exchange later yields
                                                      // LineFailed instead of NotAcknowledged.
                                                      lineFailed = true;
                                                      return showLinkError(context, error);
                                                  });
            if (!link)
                co_return SendOutcome::LineFailed;
            lineFailed = false; // what the port's opening reported is no write failure
            // The last moment the command may still be stopped: before anything is encoded (which
            // merges the project's columns) or sent. From the command frame on the image goes out
            // whole.
            if (context.transfers && context.transfers->commandStopped()) {
                // A stop at this point is only logged, and no box is shown; the link is still
                // closed before returning.
                context.messages().addLine(TransferMonitor::StoppedText);
                co_await (*link)->close();
                co_return SendOutcome::Cancelled;
            }
            at(20);
            BusyPointerScope busy(context.busyPointer());
            at(30);
            // encode runs only after the port is open and no stop was asked for, so
            // sendConfiguration's column merge happens only then.
            const EncodedImage image = encode();
            if (!image.ok()) {
                at(40);
                co_await (*link)->close();
                co_return SendOutcome::Refused;
            }
            at(50);
            // The inner scope ends the WatchedTransfer, and so the monitor's end, before the
            // answer is judged and the link closed.
            LinkResult<QByteArray> answer = QByteArray();
            {
                // From the command frame on the module takes the image: no stopping until it has
                // answered or the wait has timed out.
                const WatchedTransfer transfer(
                    **link, context.transfers, activity,
                    exchangeSize(int(image.bytes.size()), Frame::AcknowledgementSize), false);
                // The two bytes of the acknowledgement are one reply however the reads cut them.
                answer = co_await (*link)->exchange(
                    command, image.bytes, Frame::AcknowledgementSize, Frame::AcknowledgementReads,
                    ModuleLink::Reply::Collected);
            }
            at(80);
            // A failed exchange counts as not acknowledged, as does a reply that isAcknowledgement
            // rejects for ackLetter.
            const bool acknowledged = answer && isAcknowledgement(*answer, ackLetter);
            at(90);
            co_await (*link)->close();
            if (acknowledged)
                co_return SendOutcome::Acknowledged;
            // Without an acknowledgement, a line error reported after the opening gives
            // LineFailed, and anything else gives NotAcknowledged.
            co_return lineFailed ? SendOutcome::LineFailed : SendOutcome::NotAcknowledged;
        });
}

} // namespace

namespace {

// readImage, or quietly: no port message, no busy pointer, no transfer shown, one read.
QCoro::Task<ImageReply> readImageAs(const ModuleContext &context, TransferActivity activity,
                                    bool quiet)
{
    return guardedTask(
        QStringLiteral("frmMain.ReadDevice"), ImageReply(),
        [&context, activity, quiet](Steps &at) -> QCoro::Task<ImageReply> {
            at(10);
            LinkErrorHandler onError;
            // A quiet read gives the link an empty handler, so port errors appear nowhere.
            if (!quiet)
                onError = [&context](LinkError error) { return showLinkError(context, error); };
            auto link = co_await ModuleLink::open(context, context.portName, std::move(onError));
            // Not opened: the default reply, with NotRead and portOpened false.
            if (!link)
                co_return ImageReply();
            ImageReply result;
            result.portOpened = true;
            {
                at(20);
                // The optionals let a quiet read skip the busy pointer and the watched transfer
                // while sharing one scope with the normal read.
                std::optional<BusyPointerScope> busy;
                std::optional<WatchedTransfer> transfer;
                if (!quiet) {
                    busy.emplace(context.busyPointer());
                    transfer.emplace(**link, context.transfers, activity, TransferSize::ReadImage);
                }
                at(30);
                const LinkStatus sent = co_await (*link)->sendCommand(Frame::ReadImage);
                // A LinkStatus that holds a value is a failure. A cancelled send becomes
                // Cancelled, any other failure leaves NotRead with portOpened true, and only an
                // empty status goes on to read the answer.
                if (sent && sent->cancelled()) {
                    context.messages().addLine(TransferMonitor::StoppedText);
                    result.status = ReadStatus::Cancelled;
                } else if (!sent) {
                    at(40);
                    const LinkResult<QByteArray> reply = co_await (*link)->readAnswer(
                        Frame::ModuleImageSize, quiet ? 1 : Frame::ModuleImageReads);
                    // The transfer ends as soon as the reply is in, before a possible E034 box is
                    // awaited.
                    transfer.reset();
                    at(50);
                    // Only a reply of exactly ModuleImageSize bytes counts as read; anything else
                    // that is not a cancel ends as NotRead, silently when quiet and after E034
                    // otherwise.
                    if (reply && reply->size() == Frame::ModuleImageSize) {
                        result = {ReadStatus::Read, *reply, true};
                    } else if (reply.cancelled()) {
                        context.messages().addLine(TransferMonitor::StoppedText);
                        result.status = ReadStatus::Cancelled;
                    } else if (!quiet) {
                        co_await showError(
                            context,
                            QStringLiteral("E034: Chyba komunikace: zařízení neodpovídá!"));
                    }
                }
            }
            at(60);
            co_await (*link)->close();
            co_return result;
        });
}

} // namespace

QCoro::Task<ImageReply> readImage(const ModuleContext &context, TransferActivity activity)
{
    return readImageAs(context, activity, false);
}

QCoro::Task<ImageReply> readImageQuietly(const ModuleContext &context)
{
    ImageReply reply = co_await readImageAs(context, TransferActivity::ReadModule, true);
    // A reply of the right size that is not a whole module image turns into NotRead with
    // portOpened true, so probeModule reports NoModule rather than NoPort.
    if (reply.read() && !isWholeModuleImage(reply.image))
        co_return ImageReply{ReadStatus::NotRead, QByteArray(), true};
    co_return reply;
}

QCoro::Task<ImageReply> readCheckedImage(const ModuleContext &context, TransferActivity activity)
{
    ImageReply reply = co_await readImage(context, activity);
    // A wrong image is reported by E035 and returns the default reply, whose portOpened is false.
    if (reply.read() && !isWholeModuleImage(reply.image)) {
        co_await showError(context, FlowText::E035);
        co_return ImageReply();
    }
    co_return reply;
}

QCoro::Task<SendOutcome> sendConfiguration(Project &project, const ModuleContext &context)
{
    return sendImage(QStringLiteral("frmMain.WriteDevice"), context, Frame::WriteConfiguration,
                     Frame::ConfigurationAck, TransferActivity::WriteConfiguration, [&project] {
                         // The merge changes the caller's project, which is taken by reference,
                         // and happens inside encode, so a port that never opens leaves the
                         // project untouched.
                         mergeEqualColumns(project);
                         return encodeConfiguration(project);
                     });
}

QCoro::Task<SendOutcome> sendCalibration(Project project, const ModuleContext &context)
{
    // The project is taken by value and awaited here so that the copy outlives the lambda's
    // reference to it; sendConfiguration returns the task directly because its project belongs to
    // the caller.
    co_return co_await sendImage(QStringLiteral("frmCalibration.WriteCalibration"), context,
                                 Frame::WriteCalibration, Frame::CalibrationAck,
                                 TransferActivity::WriteCalibration,
                                 [&project] { return encodeCalibration(project); });
}

QCoro::Task<MeasurementReply> measure(ModuleLink &link)
{
    // A LinkStatus holding a value means the command frame could not be sent.
    if (co_await link.sendCommand(Frame::Measure))
        co_return MeasurementReply{MeasurementResult::CommandFailed, QByteArray()};
    // Each read asks only for the bytes still missing and puts them after those already in.
    const LinkResult<QByteArray> reply =
        co_await link.collectReply(Frame::MeasurementSize, Frame::MeasurementReads);
    // A failed read, or fewer than MeasurementSize bytes, gives Missed, and the reply keeps
    // whatever bytes did arrive.
    if (!reply || reply->size() < Frame::MeasurementSize)
        co_return MeasurementReply{MeasurementResult::Missed, reply ? *reply : QByteArray()};
    co_return MeasurementReply{MeasurementResult::Complete, *reply};
}

QCoro::Task<FirmwareCheck> checkFirmware(const ModuleContext &context)
{
    return guardedTask(QStringLiteral("frmMain.ModulIsFirmwareCompatible"),
                       FirmwareCheck::NoModuleImage,
                       [&context](Steps &at) -> QCoro::Task<FirmwareCheck> {
                           FirmwareCheck result = FirmwareCheck::NoModuleImage;
                           at(10);
                           // readCheckedImage shows E034, E035 or the port message itself, so this
                           // step only maps the status.
                           const ImageReply reply = co_await readCheckedImage(context);
                           if (reply.read()) {
                               at(30);
                               Project module;
                               decodeIdentity(reply.image, module);
                               // The indent is raised for the findings of the check, such as E013,
                               // and set back to StepIndent below on every path that reaches it.
                               context.messages().setIndent(FindingIndent);
                               at(40);
                               if (isFirmwareSupported(module.version(), module.subversion())) {
                                   result = FirmwareCheck::Supported;
                               } else {
                                   context.messages().addLine(FlowText::E013);
                                   result = FirmwareCheck::Unsupported;
                               }
                           } else if (reply.status == ReadStatus::Cancelled) {
                               result = FirmwareCheck::Cancelled;
                           }
                           at(50);
                           context.messages().setIndent(StepIndent);
                           co_return result;
                       });
}

} // namespace Vorlix
