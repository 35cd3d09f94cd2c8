/*
 * Turns a combo box into a serial-port field. Each item shows a description and keeps its device
 * path as Qt::UserRole data. The shown text and the path are mapped in both directions, so only
 * paths leave the field.
 */
#include "app/common/portfield.h"

#include <QComboBox>

namespace Vorlix {

namespace {
constexpr int DataPath = Qt::UserRole;
} // namespace

void setUpPortField(QComboBox *combo)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(combo, &QComboBox::activated, combo, [combo](int item) {
        // Picking an item replaces the shown description with that item's path.
        combo->setEditText(combo->itemData(item, DataPath).toString());
    });
}

void fillPortField(QComboBox *combo, const QList<FoundPort> &found)
{
    // A device picked from the list stays as its path, whether or not it is still there.
    const QString device = portFieldDevice(combo);
    // The device is read before clear(), because its text is mapped to a path through the items
    // that clear() removes.
    combo->clear();
    for (const FoundPort &port : found) {
        combo->addItem(portDescription(port), port.path());
        combo->setItemData(combo->count() - 1, portDescription(port), Qt::ToolTipRole);
    }
    // No item is current, so the field shows the kept text rather than the first description.
    combo->setCurrentIndex(-1);
    combo->setEditText(device);
}

QString portFieldDevice(const QComboBox *combo)
{
    const QString text = combo->currentText().trimmed();
    const int item = combo->findText(text);
    // findText needs an exact, case-sensitive match of the whole text. A text equal to a
    // description gives that item's path; any other text is returned as typed, trimmed.
    return item >= 0 ? combo->itemData(item, DataPath).toString() : text;
}

} // namespace Vorlix
