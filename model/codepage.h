#pragma once

// The 8-bit code page of the files the program keeps (profile and project files): Windows-1250,
// the code page of the Czech settings the program is built for. Every one of the 256 byte values
// decodes to one character and encodes back to the same byte, so text read from a file and written
// again keeps its bytes.

#include <QByteArray>
#include <QString>

namespace Vorlix {

// Characters the code page cannot hold become "?".
QByteArray ToCodePage(const QString &text);
QString FromCodePage(const QByteArray &bytes);
// One character; '?' when the code page has no such character.
char ToCodePageChar(QChar ch);

} // namespace Vorlix
