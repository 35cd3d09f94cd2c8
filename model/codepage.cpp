/*
 * Builds, once per process, tables from the windows-1250 converter: byte to UTF-16 unit,
 * upper-half unit back to byte, and per-byte folded and blank values for name comparison. Encoding
 * and decoding then go through these tables one character per byte, and no converter is called
 * again.
 */
#include "model/codepage.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace Vorlix {

namespace {

struct CodePageTables
{
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;
    CodePageNameTable names{};

    CodePageTables()
    {
        for (int byte = 0; byte < 256; ++byte) {
            // A fresh decoder per byte: the converter keeps no state between calls then.
            QStringDecoder decoder("windows-1250");
            const char c = static_cast<char>(byte);
            const QString decoded = decoder.isValid() ? decoder(QByteArray(&c, 1)) : QString();
            // Without the converter only ASCII is known; the other bytes map to themselves.
            const char16_t unit =
                decoded.size() == 1 ? decoded.at(0).unicode() : static_cast<char16_t>(byte);
            toUnicode[byte] = unit;
            // Bytes below 0x80 are left out because toCodePageChar returns those units directly
            // without a lookup.
            if (byte >= 0x80)
                fromUnicode.insert(unit, c);
            names.folded[byte] = static_cast<char16_t>(QChar::toCaseFolded(char32_t(unit)));
            names.blank[byte] = QChar::isSpace(char32_t(unit));
        }
    }
};

const CodePageTables &tables()
{
    // A function-local static, so the tables are built on the first call and the language makes
    // that construction happen once even across threads.
    static const CodePageTables instance;
    return instance;
}

} // namespace

const CodePageNameTable &codePageNames()
{
    return tables().names;
}

char toCodePageChar(QChar ch)
{
    const char16_t unit = ch.unicode();
    if (unit < 0x80)
        return static_cast<char>(unit);
    return tables().fromUnicode.value(unit, '?');
}

QByteArray toCodePage(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text)
        bytes.append(toCodePageChar(ch));
    return bytes;
}

QString fromCodePage(QByteArrayView bytes)
{
    const CodePageTables &t = tables();
    // One QChar per byte, so the loop fills the uninitialised buffer exactly.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = QChar(t.toUnicode[static_cast<unsigned char>(c)]);
    return text;
}

} // namespace Vorlix
