#pragma once

// The serial devices of this machine, for choosing the device behind COM1 to COM4: what the
// system lists (QSerialPortInfo) with the stable /dev/serial/by-id path where there is one, and a
// trial that reads the module's identity on a device without showing a box.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Vorlix {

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

// The result of trying a device: the module's identity, or the messages that came instead.
// A USB id as four hex digits ("0403"); empty for none.
QString usbIdHex(std::optional<quint16> id);
// Vendor and product id as lsusb writes them ("0403:6001"); empty without them.
QString usbIdText(const FoundPort &port);

struct PortTrial
{
    bool ok = false;
    QString text;
};

// Reads the module image on the device (a path or COM1 to COM4) and returns its identity
// ("Firmware 1.62, Napěťový vstup, výstupy 6, rozsah 0 - 10 V"), or the texts of the boxes the
// attempt produced. Boxes and log lines of the attempt are only collected.
PortTrial tryPort(const QString &device);

} // namespace Vorlix
