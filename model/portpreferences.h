#pragma once

// What the window and vorlix-cli both take from settings.ini to reach a module: the port index
// (Preferences/ComPort), compare after write (Preferences/CompareAfterSave), how many backups of a
// module's contents are kept (Preferences/BackupsKept) and the device behind each port name
// (section Ports, COM1 to COM4).

#include <QString>

namespace Vorlix {

class ProfileDocument;
struct ProgramSettings;

// ComPort: missing or not a number 0, above 3 gives 1. CompareAfterSave: 1, anything else 0.
// BackupsKept: missing, not a number or negative 200; 0 keeps all.
// Ports: COM1 to COM4, each a device path; missing or empty entries keep the default device.
void readPortPreferences(const ProfileDocument &document, ProgramSettings &settings);

// Writes the same keys back: ComPort, CompareAfterSave, BackupsKept, then every port name with the
// device it opens (so that users find where to change it).
void writePortPreferences(ProfileDocument &document, const ProgramSettings &settings);

} // namespace Vorlix
