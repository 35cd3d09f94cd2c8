/*
 * Helpers for reading profile text. textOf() sets aside a UTF-8 byte-order mark and turns a UTF-8
 * file into code page bytes, with isUtf8Text() deciding which files count as UTF-8. The line
 * helpers pick out section lines, blank lines and names, trimming names by the code page's table
 * of blanks.
 */
#include "model/profiledocumentnames.h"

#include "model/codepage.h"

#include <QString>

#include <cstring>

namespace Vorlix::ProfileText {

Text textOf(const QByteArray &fileBytes)
{
    Text text;
    if (fileBytes.startsWith(Utf8ByteOrderMark)) {
        text.byteOrderMark = true;
        // Lines are then read from after the mark, which is kept in the bytes.
        text.start = Utf8ByteOrderMark.size();
    }
    const QByteArrayView rest = QByteArrayView(fileBytes).sliced(text.start);
    // Pure ASCII gives false, so ASCII and code page files keep their bytes as read.
    if (isUtf8Text(rest)) {
        // Written back in the code page: the mark would then name the wrong encoding.
        text.bytes = toCodePage(QString::fromUtf8(rest));
        text.byteOrderMark = false;
        text.start = 0;
    } else {
        text.bytes = fileBytes;
    }
    return text;
}

bool isUtf8Text(QByteArrayView bytes)
{
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    bool beyondAscii = false;
    while (p < end) {
        // Runs of ASCII 32 bytes at a time, then eight.
        constexpr quint64 highBits = 0x8080808080808080ull;
        quint64 words[4] = {};
        // Bytes are copied into words, not read in place, to avoid unaligned reads; a run ends at
        // the first block holding a byte with its top bit set.
        while (end - p >= 32 && (std::memcpy(words, p, 32),
                                 ((words[0] | words[1] | words[2] | words[3]) & highBits) == 0))
            p += 32;
        quint64 eight = 0;
        while (end - p >= 8 && (std::memcpy(&eight, p, 8), (eight & highBits) == 0))
            p += 8;
        if (p == end)
            break;
        const uchar lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        beyondAscii = true;
        int more = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        // Leads C0 and C1 could only give overlong forms, and F5 and above go beyond U+10FFFF;
        // these leads and stray continuation bytes fail at the else.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            // After E0 the second byte must be A0 or more (else overlong), and after ED at most 9F
            // (else a surrogate); after F0 it must be at least 90, and after F4 at most 8F.
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // `end - p <= more` means fewer bytes remain than the lead needs, so a cut sequence fails.
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += more + 1;
    }
    return beyondAscii;
}

bool isSectionLine(QByteArrayView line)
{
    const QByteArrayView trimmed = line.trimmed();
    // Any line whose first non-blank byte is "[" counts as a section line, whether or not it has a
    // "]".
    return !trimmed.isEmpty() && trimmed.front() == '[';
}

bool isBlankLine(QByteArrayView line)
{
    return line.trimmed().isEmpty();
}

QByteArrayView sectionNameOf(QByteArrayView line)
{
    QByteArrayView inner = line.trimmed().sliced(1); // after the "["
    // Without a "]", the name runs to the end of the line.
    const qsizetype end = inner.indexOf(']');
    if (end >= 0)
        inner.truncate(end);
    return trimmedName(inner);
}

QByteArrayView trimmedName(QByteArrayView name)
{
    const bool *blank = codePageNames().blank;
    qsizetype begin = 0;
    qsizetype end = name.size();
    // Blanks are judged by the code page's table, not only by the ASCII whitespace that trimmed()
    // removes.
    while (begin < end && blank[uchar(name[begin])])
        ++begin;
    while (end > begin && blank[uchar(name[end - 1])])
        --end;
    return name.sliced(begin, end - begin);
}

} // namespace Vorlix::ProfileText
