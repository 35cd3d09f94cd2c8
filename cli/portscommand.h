#pragma once

// vorlix-cli ports: the serial devices found on the machine and the device behind each of COM1
// to COM4 in the program settings.

#include "model/programsettings.h"

#include <QString>

namespace Vorlix {

class PortInfoSource;

// The listing: one line per device found ("/dev/ttyUSB0 (FT232R USB UART, FTDI, SN A12345)"),
// "žádná zařízení" without any, then "COM1 = /dev/ttyUSB0" for the four port names.
QString portsListing(const PortInfoSource &source, const ProgramSettings &settings);

} // namespace Vorlix
