#pragma once

// An editable field for a serial device: the devices found on the machine to pick (each shown
// with what is known about it, its path kept as the item's data), or any path typed (a
// /dev/serial/by-id name, a pseudo-terminal, a link). The options dialog's port fields and the
// series window's port field are such fields.

#include "device/flows/portdiscovery.h"

#include <QList>
#include <QString>

class QComboBox;

namespace Vorlix {

// Makes `combo` an editable port field: a device picked from the list leaves only its path in
// the field, and nothing typed is added to the list.
void setUpPortField(QComboBox *combo);

// Offers the devices `found`, keeping the text the field holds.
void fillPortField(QComboBox *combo, const QList<FoundPort> &found);

// The device the field names: the path of a listed device whose description is shown, or the
// text typed.
QString portFieldDevice(const QComboBox *combo);

} // namespace Vorlix
