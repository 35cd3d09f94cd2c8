#pragma once

// --port as a bench names its ports: COM1 to COM4, a device path, a name in /dev/serial/by-id
// ("usb-FTDI_FT232R_USB_UART_A12345-if00-port0") or the serial number of a USB adapter
// ("A12345"). The last two become the device path before anything opens a port.

#include <QString>

namespace Vorlix {

class PortInfoSource;
struct CliRequest;

// "--port: neznámý port "X" (...)": the error of a port name that names nothing.
QString portOptionError(const QString &port);

// The device path for one --port value; COM names and paths as given. Empty, with *error set,
// when the value is neither a by-id name nor the serial number of exactly one adapter.
QString resolveCliPort(const QString &port, const PortInfoSource &source, const QString &byIdFolder,
                       QString *error);

// Resolves the request's --port values in place; the error of the first one that names nothing,
// or empty.
QString resolveCliPorts(CliRequest &request, const PortInfoSource &source,
                        const QString &byIdFolder = QStringLiteral("/dev/serial/by-id"));

} // namespace Vorlix
