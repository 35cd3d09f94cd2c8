#pragma once

// What the profile document and the changes applied to a file's bytes share: how the bytes of a
// file become its text, how lines are told apart, and the names in them.

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

namespace Vorlix::ProfileText {

inline constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF");

// A file's bytes as the document holds them: Windows-1250 text from `start` on, and whether a
// UTF-8 byte-order mark (skipped) is to be written back. Bytes that read as UTF-8 are converted
// to the code page, and their mark is dropped.
struct Text
{
    QByteArray bytes;
    qsizetype start = 0;
    bool byteOrderMark = false;
};
Text textOf(const QByteArray &fileBytes);

// True when the bytes hold something other than ASCII and are valid UTF-8 throughout.
bool isUtf8Text(QByteArrayView bytes);

// A line whose first character other than a blank is "[".
bool isSectionLine(QByteArrayView line);
bool isBlankLine(QByteArrayView line);
// The name of a section line: between the "[" and the "]" (or the line's end), trimmed.
QByteArrayView sectionNameOf(QByteArrayView line);
// The name without the blanks around it (blanks of the code page, as QString::trimmed() sees
// them after decoding).
QByteArrayView trimmedName(QByteArrayView name);

// Calls line(start, length) for each line of bytes from `start` on, without its line end (LF,
// or CR LF).
template <typename Line>
void forEachLine(const QByteArray &bytes, qsizetype start, Line line)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    while (start < size) {
        const void *newline = std::memchr(data + start, '\n', size_t(size - start));
        const qsizetype end = newline ? static_cast<const char *>(newline) - data : size;
        qsizetype length = end - start;
        if (length > 0 && data[end - 1] == '\r')
            --length;
        line(start, length);
        start = end + 1;
    }
}

} // namespace Vorlix::ProfileText
