#include "device/transactions.h"

#include "device/comm.h"
#include "device/flowsupport.h"
#include "model/failure.h"
#include "model/programsettings.h"
#include "model/userinterface.h"

#include <functional>

namespace Vorlix {

namespace {

constexpr int ModuleImageReads = 4;
constexpr int AcknowledgementReads = 20;
constexpr int MeasurementReads = 6;
constexpr int MeasurementReplySize = 3;

constexpr quint8 Slash = 0x2F;
constexpr quint8 ConfAckLetter = 0x69;  // "i"
constexpr quint8 CalibAckLetter = 0x73; // "s"

// The port of one transaction: opened on construction, closed exactly once, also when a failure
// leaves the transaction.
class PortSession
{
public:
    explicit PortSession(const QString &portName)
        : m_handle(Com_Init(portName))
    {}
    ~PortSession()
    {
        try {
            close();
        } catch (...) {
            // The failure that is leaving has been reported; this one must not end the program.
        }
    }
    PortSession(const PortSession &) = delete;
    PortSession &operator=(const PortSession &) = delete;

    bool isOpen() const { return m_handle >= 0; }
    qint32 handle() const { return m_handle; }
    void close()
    {
        const qint32 handle = m_handle;
        m_handle = NoPort;
        if (handle >= 0)
            Com_Close(handle);
    }

private:
    qint32 m_handle;
};

// Waits for the two-byte acknowledgement "/" + letter: up to 20 reads of 40 ms; the first read
// that brings anything decides. A read that fails means the line is gone: waiting on would only
// repeat its message.
bool awaitAcknowledgement(qint32 handle, quint8 letter)
{
    qint32 got = 0;
    for (int i = 1; i <= AcknowledgementReads; ++i) {
        got = Com_Read(handle, 2, 1);
        if (got != 0)
            break;
    }
    return got == 2 && ReceiveBuffer()[1] == Slash && ReceiveBuffer()[2] == letter;
}

using ImageEncoder = std::function<ImageStatus(QByteArray &)>;

// Opens the port, encodes the image (nothing is sent when that is refused), sends the command
// frame and the image, and waits for the acknowledgement.
TransferResult sendImage(const QString &label, const QString &portName, const QString &command,
                         quint8 ackLetter, const ImageEncoder &encode)
{
    return guarded(label, TransferResult(), [&](Steps &at) {
        TransferResult result;
        at(10);
        PortSession port(portName);
        if (!port.isOpen())
            return result;
        at(20);
        BusyScope busy;
        at(30);
        QByteArray image;
        result.image = encode(image);
        if (result.refused()) {
            at(40);
            port.close();
            return result;
        }
        at(50);
        if (SetCommand(port.handle(), command)) {
            at(60);
            // The frame used positions 1 and 2: the image goes in only now.
            SendBuffer().clear();
            SendBuffer().setBytes(1, image);
            at(70);
            // A failed write has shown its message; no acknowledgement will come.
            Com_Write(port.handle(), static_cast<qint32>(image.size()));
            at(80);
            result.acknowledged = awaitAcknowledgement(port.handle(), ackLetter);
        }
        at(90);
        port.close();
        return result;
    });
}

} // namespace

QString CurrentPortName()
{
    return PortName(ProgramSettingsRecord().port);
}

bool ReadDevice(const QString &portName)
{
    return guarded(QStringLiteral("frmMain.ReadDevice"), false, [&](Steps &at) {
        at(10);
        PortSession port(portName);
        if (!port.isOpen())
            return false;
        bool result = false;
        {
            at(20);
            BusyScope busy;
            at(30);
            if (SetCommand(port.handle(), QStringLiteral("C"))) {
                at(40);
                // Reads that time out with nothing are repeated; the first read that brings
                // anything decides.
                qint32 remaining = ModuleImageSize;
                for (int read = 1; read <= ModuleImageReads && remaining > 0; ++read) {
                    const qint32 got = Com_Read(port.handle(), remaining, 1);
                    if (got != 0) {
                        if (got > 0)
                            remaining -= got;
                        break;
                    }
                }
                at(50);
                result = remaining == 0;
                if (!result)
                    ShowError(QStringLiteral("E034: Chyba komunikace: zařízení neodpovídá!"));
            }
        }
        at(60);
        port.close();
        return result;
    });
}

TransferResult WriteDevice(Project &project, const QString &portName)
{
    return sendImage(QStringLiteral("frmMain.WriteDevice"), portName, QStringLiteral("I"),
                     ConfAckLetter,
                     [&](QByteArray &image) { return EncodeConfImage(project, image); });
}

TransferResult WriteCalibration(const Project &project, const QString &portName)
{
    return sendImage(QStringLiteral("frmCalibration.WriteCalibration"), portName,
                     QStringLiteral("S"), CalibAckLetter,
                     [&](QByteArray &image) { return EncodeCalibImage(project, image); });
}

MeasurementResult MeasurementExchange(qint32 handle)
{
    if (!SetCommand(handle, QStringLiteral("M")))
        return MeasurementResult::CommandFailed;
    // Each read asks only for the bytes still missing and puts them after those already in.
    qint32 remaining = MeasurementReplySize;
    for (int read = 1; read <= MeasurementReads && remaining > 0; ++read) {
        const qint32 got = Com_Read(handle, remaining, MeasurementReplySize + 1 - remaining);
        if (got < 0)
            return MeasurementResult::Missed;
        remaining -= got;
    }
    return remaining == 0 ? MeasurementResult::Complete : MeasurementResult::Missed;
}

qint16 ModulIsFirmwareCompatible(const QString &portName)
{
    return guarded(QStringLiteral("frmMain.ModulIsFirmwareCompatible"), qint16(-1),
                   [&](Steps &at) -> qint16 {
                       qint16 result = -1;
                       at(10);
                       if (ReadDevice(portName)) {
                           at(20);
                           if (!HoldsModuleImage()) {
                               ShowError(FlowText::E035);
                           } else {
                               at(30);
                               Project module;
                               BufGetInfo(module);
                               Log().setIndent(10);
                               at(40);
                               if (module.version() <= 1 && module.subversion() <= 62) {
                                   result = 1;
                               } else {
                                   Log().addLine(QStringLiteral("E013: Nepodporovaný firmware!"));
                                   result = 0;
                               }
                           }
                       }
                       at(50);
                       Log().setIndent(5);
                       return result;
                   });
}

} // namespace Vorlix
