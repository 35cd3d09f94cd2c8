#pragma once

// vorlix-cli ports: the serial devices found on the machine, whether each is in use and may be
// opened, and the device behind each of COM1 to COM4 in the program settings; with --probe, what
// answers on the ports.

#include "device/flows/portdiscovery.h"
#include "device/flows/portprobe.h"
#include "device/link/portusage.h"
#include "model/programsettings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace Vorlix {

// The listing: one line per device found, its stable path where there is one and what is known
// about it ("/dev/serial/by-id/usb-FTDI_..." (/dev/ttyUSB0, FT232R USB UART, FTDI, USB 0403:6001,
// SN A12345)"), with its usage on the next line when `usages` (one per device) tells it,
// "žádná zařízení" without any, then "COM1 = /dev/ttyUSB0" for the four port names.
QString portsListing(const QList<FoundPort> &found, const QList<PortUsage> &usages,
                     const ProgramSettings &settings);
QString portsListing(const PortInfoSource &source, const ProgramSettings &settings);

// The same for --json: "devices" [{"device", "byId", "description", "manufacturer", "vendorId",
// "productId", "serialNumber"}] (ids as four hex digits, null when unknown; empty texts when
// unknown), with "inUse", "holders" [{"pid", "program"}], "mayOpen" and "console" when the usage
// is told, and "ports" {"COM1": device, ...}.
void addJsonPorts(QJsonObject &object, const QList<FoundPort> &found,
                  const QList<PortUsage> &usages, const ProgramSettings &settings);
void addJsonPorts(QJsonObject &object, const PortInfoSource &source,
                  const ProgramSettings &settings);

// A port --probe leaves alone, and why (its usage).
struct SkippedPort
{
    QString device;
    QString reason;
};

// --probe: "Moduly na portech:", a line per port ("/dev/pts/3: PX-26C, firmware 1.62, výstupy 6,
// rozsah 0 - 10 V", "/dev/ttyUSB1: nezkoušen, používá ho minicom (PID 4242)") and
// "Odpověděly moduly: 1 z 2".
QString probeListing(const QList<PortProbe> &answers, const QList<SkippedPort> &skipped);
// [{"device", "result", "text", the identity when a module answered, "codes" and "messages" of
// the boxes the attempt brought}], the skipped ports with the result "skipped".
QJsonArray jsonProbes(const QList<PortProbe> &answers, const QList<SkippedPort> &skipped);

} // namespace Vorlix
