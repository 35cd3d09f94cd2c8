#pragma once

// vorlix-cli --json: one JSON object per result on standard output, one line each (UTF-8).

#include "device/modulecommands.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace Vorlix {

// Adds the message codes in `text` ("E013", "W015") to `codes`, each once, in order of appearance.
void CollectMessageCodes(const QString &text, QStringList &codes);

// The object of a command: {"command": name, "status": exit status, "codes": [...]}.
QJsonObject JsonResult(const QString &command, int status, const QStringList &codes);
// The identity fields: firmware, type, range, outputs, adcBits.
void AddJsonIdentity(QJsonObject &object, const DeviceInfoTexts &texts);
// One compact line, without its line end.
QString JsonLine(const QJsonObject &object);

} // namespace Vorlix
