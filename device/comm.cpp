/*
 * Keeps the open serial ports in a static map keyed by handle and carries all traffic with the
 * module. Commands and images are staged in the static send buffer and written with Com_Write, and
 * replies land in the static receive buffer through Com_Read. Com_Init creates a port, registers
 * it to get a handle, then applies queue sizes, time-outs and line settings in that order, closing
 * it again on any failure. Each later call finds its port by handle; an unknown handle is treated
 * like a failed port and reported with EBADF.
 */
#include "device/comm.h"

#include "model/programsettings.h"
#include "model/userinterface.h"

#include <cerrno>
#include <map>
#include <memory>

namespace Vorlix {

namespace {

// The open ports by handle.
std::map<qint32, std::unique_ptr<SerialPort>> &openPorts()
{
    // A function-local static, so the map exists on first use and every lookup shares the same
    // one.
    static std::map<qint32, std::unique_ptr<SerialPort>> ports;
    return ports;
}

qint32 registerPort(std::unique_ptr<SerialPort> port)
{
    // Handles count up from 1 and wrap back to 1 once the last one reached 0x7ffffffe, skipping
    // any still registered. Example: after 0x7ffffffe comes 1, or 2 when 1 is still open. Neither
    // 0 nor NoPort is ever handed out.
    static qint32 lastHandle = 0;
    auto &ports = openPorts();
    do {
        lastHandle = lastHandle >= 0x7fffffff - 1 ? 1 : lastHandle + 1;
    } while (ports.count(lastHandle) != 0);
    ports.emplace(lastHandle, std::move(port));
    return lastHandle;
}

SerialPort *portFor(qint32 handle)
{
    auto &ports = openPorts();
    const auto it = ports.find(handle);
    // nullptr for an unknown or already closed handle; every caller checks for it.
    return it == ports.end() ? nullptr : it->second.get();
}

enum class Title { Vorlix, Default };

// A port message: the text followed directly by the operating system's error code.
void portMessage(const QString &text, int errorCode, Title title)
{
    // The code is appended with no separator, so the text supplies any spacing before the number.
    Ui().MsgBox(text + QString::number(errorCode), MsgButtons::Ok, MsgIcon::Error,
                title == Title::Vorlix ? AppTitle : QString());
}

int errorOf(const SerialPort *port)
{
    // A missing port reports EBADF.
    return port ? port->lastError() : EBADF;
}

} // namespace

SendBufferBytes &SendBuffer()
{
    static SendBufferBytes buffer;
    return buffer;
}

ReceiveBufferBytes &ReceiveBuffer()
{
    static ReceiveBufferBytes buffer;
    return buffer;
}

// Only these control fields are overwritten; every other field of settings stays as given.
LineSettings WithModuleControls(LineSettings settings)
{
    settings.checkParity = false;
    settings.flowControl = SerialFlowControl::None;
    settings.dtr = false;
    settings.rts = false;
    settings.binary = true;
    settings.abortOnError = false;
    return settings;
}

LineSettings ModuleLineSettings()
{
    // A mode text that does not parse falls back to default-constructed settings here, whereas
    // Com_Init refuses with E040.
    return WithModuleControls(ParseModeText(ModuleLineMode).value_or(LineSettings()));
}

QueueSizes ModuleQueueSizes()
{
    return {2048, 512};
}

PortTimeouts ModuleTimeouts()
{
    return {110, 15, 10, 10, 100};
}

qint32 Com_Init(const QString &portName)
{
    return guarded(QStringLiteral("Comm.Com_Init"), NoPort, [&](Steps &at) -> qint32 {
        at(10);
        // deviceName, for example "COM1:", only feeds the E037 text; the device actually opened
        // comes from DeviceForPortName and the program settings.
        const QString deviceName = portName + QLatin1Char(':');
        const QString device = DeviceForPortName(portName, ProgramSettingsRecord());
        at(20);
        std::unique_ptr<SerialPort> port = CreateSerialPort();
        if (!port->open(device)) {
            at(30);
            portMessage(QStringLiteral("E037: Port ") + deviceName +
                            QStringLiteral("není dostupný! Chyba:"),
                        port->lastError(), Title::Vorlix);
            return NoPort;
        }
        at(40);
        SerialPort *opened = port.get();
        // The port is registered before setup so that refuse can close it by handle through
        // Com_Close, which also drops it from the map; opened stays usable until then because the
        // map owns the object.
        const qint32 handle = registerPort(std::move(port));
        // Each refusal shows its message and closes the port again.
        const auto refuse = [&](const QString &text, Title title) {
            portMessage(text, opened->lastError(), title);
            Com_Close(handle);
            return NoPort;
        };
        at(50);
        if (!opened->setQueueSizes(ModuleQueueSizes()))
            return refuse(QStringLiteral("E038: Nelze nastavit vyrovnávací buffery pro COMX! "
                                         "Chyba: "),
                          Title::Default);
        at(60);
        if (!opened->setTimeouts(ModuleTimeouts()))
            return refuse(QStringLiteral("E039: Nelze nastavit TimeOut pro COMX! Chyba: Y"),
                          Title::Default);
        at(70);
        // The mode text is parsed again here so that a parse failure gets E040 with EINVAL, since
        // the port has no error of its own for it.
        const std::optional<LineSettings> parsed = ParseModeText(ModuleLineMode);
        if (!parsed) {
            portMessage(QStringLiteral("E040: Nelze vytvořit DCB pro COMX! Chyba: "), EINVAL,
                        Title::Vorlix);
            Com_Close(handle);
            return NoPort;
        }
        at(80);
        const LineSettings settings = WithModuleControls(*parsed);
        at(90);
        if (!opened->applyLineSettings(settings))
            return refuse(QStringLiteral("E041: Nelze nastavit DCB pro COMX! Chyba: "),
                          Title::Vorlix);
        at(100);
        return handle;
    });
}

bool Com_Close(qint32 handle)
{
    return guarded(QStringLiteral("Comm.Com_Close"), false, [&](Steps &at) {
        at(10);
        auto &ports = openPorts();
        const auto it = ports.find(handle);
        // The entry leaves the map before the close is tried, so the handle is gone even when
        // close fails and E046 is shown.
        std::unique_ptr<SerialPort> port;
        if (it != ports.end()) {
            port = std::move(it->second);
            ports.erase(it);
        }
        at(20);
        if (!port || !port->close()) {
            at(30);
            portMessage(QStringLiteral("E046: Nelze zrušit handle na komunikační port! Chyba: "),
                        errorOf(port.get()), Title::Default);
            return false;
        }
        return true;
    });
}

void Com_Flush(qint32 handle)
{
    guardedVoid(QStringLiteral("Comm.Com_Flush"), [&](Steps &at) {
        at(10);
        SerialPort *port = portFor(handle);
        // An unknown handle and a failed discard both show E045.
        if (!port || !port->discardInput()) {
            at(20);
            portMessage(QStringLiteral("E045: Nelze vyprázdnit buffery komunikačního portu! "
                                       "Chyba: "),
                        errorOf(port), Title::Vorlix);
        }
    });
}

bool Com_Write(qint32 handle, qint32 count)
{
    return guarded(QStringLiteral("Comm.Com_Write"), false, [&](Steps &at) {
        at(10);
        const QByteArray data = SendBuffer().bytes(1, count);
        at(20);
        SerialPort *port = portFor(handle);
        const qint64 written = port ? port->write(data.constData(), data.size()) : -1;
        // A null port yields -1 and fails here, before the wait; a write shorter than count fails
        // as well.
        if (written < count) {
            at(30);
            portMessage(QStringLiteral("E042: Chyba při zápisu dat: "), errorOf(port),
                        Title::Default);
            return false;
        }
        at(40);
        if (!port->waitForTransmitted()) {
            at(50);
            portMessage(QStringLiteral("E043: Problém při zápisu! Chyba: "), port->lastError(),
                        Title::Vorlix);
            return false;
        }
        return true;
    });
}

qint32 Com_Read(qint32 handle, qint32 count, qint32 start)
{
    return guarded(QStringLiteral("Comm.Com_Read"), qint32(-1), [&](Steps &at) -> qint32 {
        at(10);
        // Example: start 100 with count 25 ends at position 124, the last one; count 26 raises
        // SubscriptOutOfRange before anything is read.
        if (count < 0 || start < 1 || start + count - 1 > ReceiveBufferBytes::size)
            Raise(ErrNo::SubscriptOutOfRange);
        at(20);
        SerialPort *port = portFor(handle);
        // The read goes into a temporary so that only the bytes actually received overwrite the
        // receive buffer; later positions keep their earlier contents.
        QByteArray data(count, '\0');
        const qint64 got = port ? port->read(data.data(), count) : -1;
        qint32 result = -1;
        if (got < 0) {
            at(30);
            portMessage(QStringLiteral("E044: Problém při čtení! Chyba: "), errorOf(port),
                        Title::Vorlix);
        } else {
            at(40);
            // Clamped to count in case the port reports more than was asked for.
            result = static_cast<qint32>(std::min<qint64>(got, count));
            ReceiveBuffer().setBytes(start, data.left(result));
        }
        at(50);
        // Whatever came beyond the reply is not wanted.
        Com_Flush(handle);
        return result;
    });
}

bool SetCommand(qint32 handle, const QString &command)
{
    return guarded(QStringLiteral("Comm.SetCommand"), false, [&](Steps &at) {
        at(10);
        // An empty command has no letter to send and raises InvalidCall instead.
        if (command.isEmpty())
            Raise(ErrNo::InvalidCall);
        // Position 1 holds the '/' frame byte and position 2 the command's first character as
        // Latin-1; only these two positions are written to the port.
        SendBuffer()[1] = 0x2F;
        SendBuffer()[2] = static_cast<quint8>(command.at(0).toLatin1());
        at(20);
        return Com_Write(handle, 2);
    });
}

} // namespace Vorlix
