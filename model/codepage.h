#pragma once

// The 8-bit code page of the files the program keeps (profile and project files): Windows-1250,
// the code page of the Czech settings the program is built for. Every one of the 256 byte values
// decodes to one character and encodes back to the same byte, so text read from a file and written
// again keeps its bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Vorlix {

// Characters the code page cannot hold become "?".
QByteArray toCodePage(QStringView text);
QString fromCodePage(QByteArrayView bytes);
// One character; '?' when the code page has no such character.
char toCodePageChar(QChar ch);

// What names in profile files are compared by, per byte: the character case-folded
// (QChar::toCaseFolded) and whether it is a blank (QChar::isSpace), so that comparing bytes
// through the table gives what comparing the decoded, trimmed and folded texts gives.
struct CodePageNameTable
{
    char16_t folded[256];
    bool blank[256];
};
const CodePageNameTable &codePageNames();

} // namespace Vorlix
