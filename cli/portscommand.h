#pragma once

// vorlix-cli ports: the serial devices found on the machine and the device behind each of COM1
// to COM4 in the program settings.

#include "model/programsettings.h"

#include <QJsonObject>
#include <QString>

namespace Vorlix {

class PortInfoSource;

// The listing: one line per device found, its stable path where there is one and what is known
// about it ("/dev/serial/by-id/usb-FTDI_..." (/dev/ttyUSB0, FT232R USB UART, FTDI, USB 0403:6001,
// SN A12345)"), "žádná zařízení" without any, then "COM1 = /dev/ttyUSB0" for the four port names.
QString portsListing(const PortInfoSource &source, const ProgramSettings &settings);

// The same for --json: "devices" [{"device", "byId", "description", "manufacturer", "vendorId",
// "productId", "serialNumber"}] (ids as four hex digits, null when unknown; empty texts when
// unknown) and "ports" {"COM1": device, ...}.
void AddJsonPorts(QJsonObject &object, const PortInfoSource &source,
                  const ProgramSettings &settings);

} // namespace Vorlix
