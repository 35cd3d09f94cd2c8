#pragma once

// The serial devices of this machine, for choosing the device behind COM1 to COM4: what the
// system lists (QSerialPortInfo) with the stable /dev/serial/by-id path where there is one, and a
// trial that reads the module's identity on a device without showing a box.

#include "device/link/serialport.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace Vorlix {

class TransferMonitor;

struct FoundPort
{
    QString device;     // /dev/ttyUSB0
    QString stablePath; // /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0, or empty
    QString manufacturer;
    QString description;
    QString serialNumber;
    // The USB vendor and product id of an adapter; nothing for other devices.
    std::optional<quint16> vendorId = std::nullopt;
    std::optional<quint16> productId = std::nullopt;

    // The path to keep in the settings: the stable one where there is one.
    QString path() const { return stablePath.isEmpty() ? device : stablePath; }
    friend bool operator==(const FoundPort &, const FoundPort &) = default;
};

// Where the devices come from; the tests give their own.
class PortInfoSource
{
public:
    virtual ~PortInfoSource() = default;
    virtual QList<FoundPort> ports() const = 0;
};

// The system's ports and the links in the by-id folder.
class SystemPortInfoSource final : public PortInfoSource
{
public:
    explicit SystemPortInfoSource(QString byIdFolder = QStringLiteral("/dev/serial/by-id"));
    QList<FoundPort> ports() const override;

    // The by-id links of the folder, by the device each points to.
    QHash<QString, QString> stablePaths() const;

private:
    QString m_byIdFolder;
};

// The ports with the stable paths of their devices filled in, sorted by device.
QList<FoundPort> withStablePaths(QList<FoundPort> ports,
                                 const QHash<QString, QString> &stableByDevice);

// One line for a port: its path, then what is known about it in parentheses:
// "/dev/ttyUSB0 (FT232R USB UART, FTDI, USB 0403:6001, SN A12345)".
QString portDescription(const FoundPort &port);

// A USB id as four hex digits ("0403"); empty for none.
QString usbIdHex(std::optional<quint16> id);
// Vendor and product id as lsusb writes them ("0403:6001"); empty without them.
QString usbIdText(const FoundPort &port);

// How trying a device ended.
enum class TrialOutcome {
    Identified, // the module's identity
    NoModule,   // the texts of the boxes that came instead
    Cancelled,  // the user stopped it (no text)
    Failed      // an unexpected failure (its report shown)
};

struct PortTrial
{
    TrialOutcome outcome = TrialOutcome::Failed;
    QString text;

    bool ok() const { return outcome == TrialOutcome::Identified; }
};

// Reads the module image on the device (a path or COM1 to COM4) and returns its identity
// ("Firmware 1.62, Napěťový vstup, výstupy 6, rozsah 0 - 10 V"), or the texts of the boxes the
// attempt produced. Boxes and log lines of the attempt are only collected. The ports come from
// `ports` (empty: the system's), COM names map through portDevices; a stop request of `monitor`
// (kept alive here) ends the read at once.
QCoro::Task<PortTrial> tryPort(QString device, QMap<QString, QString> portDevices = {},
                               SerialPortFactory ports = {},
                               std::shared_ptr<TransferMonitor> monitor = {});

} // namespace Vorlix
