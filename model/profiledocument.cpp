#include "model/profiledocument.h"

#include "model/codepage.h"
#include "model/profiledocumentnames.h"
#include "model/safesave.h"

#include <QFile>
#include <QHashFunctions>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorlix {

using namespace ProfileText;

namespace {

// A name as names are compared: trimmed and case-folded, character by character.
using FoldedName = QVarLengthArray<char16_t, 64>;

void foldName(QStringView name, FoldedName &folded)
{
    const QStringView trimmed = name.trimmed();
    folded.resize(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i)
        folded[i] = static_cast<char16_t>(QChar::toCaseFolded(char32_t(trimmed[i].unicode())));
}

void foldName(QByteArrayView trimmed, FoldedName &folded)
{
    const char16_t *table = codePageNames().folded;
    folded.resize(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i)
        folded[i] = table[uchar(trimmed[i])];
}

// True when the trimmed name in the file's bytes is the folded name.
bool sameName(QByteArrayView trimmed, const FoldedName &folded)
{
    if (trimmed.size() != folded.size())
        return false;
    const char16_t *table = codePageNames().folded;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (table[uchar(trimmed[i])] != folded[i])
            return false;
    }
    return true;
}

// FNV-1a over the folded characters, started from the section and a seed chosen per process, so
// that no file can be made of names that all land on one place. Inline: a file of many sections
// hashes every name once.
quint32 hashOf(const FoldedName &folded, qint32 section)
{
    quint64 hash = quint64(QHashSeed::globalSeed()) ^ (quint64(quint32(section)) << 32);
    for (const char16_t ch : folded) {
        hash ^= ch;
        hash *= 0x100000001B3ull;
    }
    return quint32(hash ^ (hash >> 32));
}

// The same hash of a trimmed name in the file's bytes, folded on the way: what foldName() and
// hashOf() give, without the copy.
quint32 hashOf(QByteArrayView trimmed, qint32 section)
{
    const char16_t *table = codePageNames().folded;
    quint64 hash = quint64(QHashSeed::globalSeed()) ^ (quint64(quint32(section)) << 32);
    for (const char c : trimmed) {
        hash ^= table[uchar(c)];
        hash *= 0x100000001B3ull;
    }
    return quint32(hash ^ (hash >> 32));
}

// True when two trimmed names in the file's bytes are the same name.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *table = codePageNames().folded;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (table[uchar(a[i])] != table[uchar(b[i])])
            return false;
    }
    return true;
}

// A value is one line of the file: it ends at the first line break or NUL.
QStringView oneLine(QStringView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar(0))
            return value.first(i);
    }
    return value;
}

// A section of more lines than this gets an index of its keys when read; a smaller one is
// searched line by line, which is as quick and takes no memory.
constexpr qsizetype IndexedLines = 16;

// Where a line's value starts (after its "="), 0 for a line that holds no entry.
quint32 valueStartOf(QByteArrayView line)
{
    const void *equals = std::memchr(line.data(), '=', size_t(line.size()));
    return equals ? quint32(static_cast<const char *>(equals) - line.data()) + 1 : 0;
}

// The key name of an entry line, without the blanks around it.
QByteArrayView keyNameOf(QByteArrayView line, quint32 valueStart)
{
    return trimmedName(line.first(valueStart - 1));
}

} // namespace

qsizetype ProfileDocument::tableSizeFor(qsizetype entries)
{
    qsizetype size = 16;
    while (size < entries * 2)
        size *= 2;
    return size;
}

ProfileDocument::Line ProfileDocument::lineAt(quint32 start) const
{
    const quint32 limit = start < m_textEnd ? m_textEnd : quint32(m_bytes.size());
    const char *data = m_bytes.constData();
    const void *newline = std::memchr(data + start, '\n', limit - start);
    const quint32 end = newline ? quint32(static_cast<const char *>(newline) - data) : limit;
    quint32 length = end - start;
    if (length > 0 && data[end - 1] == '\r')
        --length;
    return Line{start, length};
}

QByteArrayView ProfileDocument::sectionName(qsizetype section) const
{
    const Line header = lineAt(m_sections.at(section).header);
    return sectionNameOf(bytesOf(header.start, header.length));
}

void ProfileDocument::bodyOf(qsizetype section, quint32 *begin, quint32 *end) const
{
    *end = section + 1 < m_readSections ? m_sections.at(section + 1).header : m_textEnd;
    *begin = m_sections.at(section).header;
    if (hasHeader(section)) {
        const char *data = m_bytes.constData();
        const void *newline = std::memchr(data + *begin, '\n', *end - *begin);
        *begin = newline ? quint32(static_cast<const char *>(newline) - data) + 1 : *end;
    }
}

// Calls visit(line, position) for each line of the section in order, until it returns true; the
// position is the line's place in the section's list of lines, -1 while the section is as read.
template <typename Visit>
void ProfileDocument::forEachLine(qsizetype section, Visit visit) const
{
    const Section &s = m_sections.at(section);
    if (s.edited >= 0) {
        const QList<Line> &lines = m_edited.at(s.edited);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (visit(lines.at(i), i))
                return;
        }
        return;
    }
    quint32 begin = 0;
    quint32 end = 0;
    bodyOf(section, &begin, &end);
    const char *data = m_bytes.constData();
    while (begin < end) {
        const void *newline = std::memchr(data + begin, '\n', end - begin);
        const quint32 lineEnd = newline ? quint32(static_cast<const char *>(newline) - data) : end;
        quint32 length = lineEnd - begin;
        if (length > 0 && data[lineEnd - 1] == '\r')
            --length;
        if (visit(Line{begin, length}, qsizetype(-1)))
            return;
        begin = lineEnd + 1;
    }
}

quint32 ProfileDocument::store(QByteArrayView bytes)
{
    const qsizetype start = m_bytes.size();
    const qsizetype needed = start + bytes.size();
    // Doubling keeps many changes linear; the first change copies the bytes read.
    if (needed > m_bytes.capacity() || !m_bytes.isDetached())
        m_bytes.reserve(std::max(needed, 2 * m_bytes.capacity()));
    m_bytes.append(bytes);
    return quint32(start);
}

QList<ProfileDocument::Line> &ProfileDocument::editedLines(qint32 section)
{
    if (m_sections.at(section).edited < 0) {
        QList<Line> lines;
        forEachLine(section, [&lines](Line line, qsizetype) {
            lines.append(line);
            return false;
        });
        m_edited.append(std::move(lines));
        m_sections[section].edited = qint32(m_edited.size() - 1);
    }
    return m_edited[m_sections.at(section).edited];
}

void ProfileDocument::indexSection(qint32 section, QByteArrayView name)
{
    // A place holds a section's number in the bits of the table's size: every number fits.
    if ((m_sectionsIndexed + 1) * 2 > m_sectionSlots.size() ||
        m_sections.size() >= m_sectionSlots.size()) {
        QList<quint32> larger(tableSizeFor(std::max(m_sectionsIndexed + 1, m_sections.size())),
                              FreeSlot);
        const quint32 oldMask = quint32(m_sectionSlots.size() - 1);
        const quint32 mask = quint32(larger.size() - 1);
        for (const quint32 slot : std::as_const(m_sectionSlots)) {
            if (slot == FreeSlot)
                continue;
            const quint32 index = slot & oldMask;
            const quint32 hash = hashOf(sectionName(index), -1);
            quint32 place = hash & mask;
            while (larger.at(place) != FreeSlot)
                place = (place + 1) & mask;
            larger[place] = (hash & ~mask) | index;
        }
        m_sectionSlots = std::move(larger);
    }
    const quint32 hash = hashOf(name, -1);
    const quint32 mask = quint32(m_sectionSlots.size() - 1);
    for (quint32 place = hash & mask;; place = (place + 1) & mask) {
        quint32 &slot = m_sectionSlots[place];
        if (slot == FreeSlot) {
            slot = (hash & ~mask) | quint32(section);
            ++m_sectionsIndexed;
            return;
        }
        if ((slot & ~mask) == (hash & ~mask) && sameName(sectionName(slot & mask), name))
            return; // the first section of the name stays
    }
}

void ProfileDocument::indexKeys(qint32 section)
{
    m_sections[section].indexed = true;
    quint32 begin = 0;
    quint32 end = 0;
    bodyOf(section, &begin, &end);
    const quint32 mask = quint32(m_keySlots.size() - 1);
    FoldedName folded;
    forEachLine(section, [&](Line line, qsizetype) {
        const QByteArrayView bytes = bytesOf(line.start, line.length);
        const quint32 valueStart = valueStartOf(bytes);
        if (valueStart == 0)
            return false;
        foldName(keyNameOf(bytes, valueStart), folded);
        const quint32 hash = hashOf(folded, section);
        for (quint32 place = hash & mask;; place = (place + 1) & mask) {
            KeySlot &slot = m_keySlots[place];
            if (slot.line == FreeSlot) {
                slot = KeySlot{hash, line.start};
                return false;
            }
            // The index is shared by the sections: a place of this section lies in its bytes.
            if (slot.hash == hash && slot.line >= begin && slot.line < end) {
                const Line other = lineAt(slot.line);
                const QByteArrayView name = bytesOf(other.start, other.length);
                if (sameName(keyNameOf(name, valueStartOf(name)), folded))
                    return false; // the first entry of the key stays
            }
        }
    });
}

qint32 ProfileDocument::findSection(QStringView name) const
{
    if (m_sectionSlots.isEmpty())
        return -1;
    FoldedName folded;
    foldName(name, folded);
    const quint32 hash = hashOf(folded, -1);
    const quint32 mask = quint32(m_sectionSlots.size() - 1);
    for (quint32 place = hash & mask;; place = (place + 1) & mask) {
        const quint32 slot = m_sectionSlots.at(place);
        if (slot == FreeSlot)
            return -1;
        if ((slot & ~mask) == (hash & ~mask) && sameName(sectionName(slot & mask), folded))
            return qint32(slot & mask);
    }
}

ProfileDocument::Entry ProfileDocument::findKey(qint32 section, QStringView key) const
{
    FoldedName folded;
    foldName(key, folded);
    const Section &s = m_sections.at(section);
    if (s.indexed && s.edited < 0) {
        quint32 begin = 0;
        quint32 end = 0;
        bodyOf(section, &begin, &end);
        const quint32 hash = hashOf(folded, section);
        const quint32 mask = quint32(m_keySlots.size() - 1);
        for (quint32 place = hash & mask;; place = (place + 1) & mask) {
            const KeySlot &slot = m_keySlots.at(place);
            if (slot.line == FreeSlot)
                return Entry();
            if (slot.hash != hash || slot.line < begin || slot.line >= end)
                continue;
            const Line line = lineAt(slot.line);
            const QByteArrayView bytes = bytesOf(line.start, line.length);
            const quint32 valueStart = valueStartOf(bytes);
            if (sameName(keyNameOf(bytes, valueStart), folded))
                return Entry{line, valueStart, -1};
        }
    }
    Entry found;
    forEachLine(section, [&](Line line, qsizetype position) {
        const QByteArrayView bytes = bytesOf(line.start, line.length);
        const quint32 valueStart = valueStartOf(bytes);
        if (valueStart == 0 || !sameName(keyNameOf(bytes, valueStart), folded))
            return false;
        found = Entry{line, valueStart, position};
        return true;
    });
    return found;
}

bool ProfileDocument::readsAsUtf8(QByteArrayView bytes)
{
    return isUtf8Text(bytes);
}

ProfileDocument ProfileDocument::fromBytes(const QByteArray &bytes)
{
    ProfileDocument document;
    if (bytes.size() > MaxSize)
        return document;
    Text text = textOf(bytes);
    document.m_bytes = std::move(text.bytes);
    document.m_byteOrderMark = text.byteOrderMark;
    document.m_textEnd = quint32(document.m_bytes.size());

    const char *data = document.m_bytes.constData();
    const quint32 size = document.m_textEnd;
    QList<Section> &sections = document.m_sections;
    // Every section line holds a "[".
    sections.reserve(std::count(data + text.start, data + size, '[') + 1);
    QList<qint32> many; // the sections of many lines, and how many lines they have together
    qsizetype manyLines = 0;
    qsizetype lines = 0; // of the section being read
    const auto endSection = [&] {
        if (lines > IndexedLines) {
            many.append(qint32(sections.size() - 1));
            manyLines += lines;
        }
        lines = 0;
    };
    for (quint32 start = quint32(text.start); start < size;) {
        const void *newline = std::memchr(data + start, '\n', size - start);
        const quint32 end = newline ? quint32(static_cast<const char *>(newline) - data) : size;
        const QByteArrayView line(data + start, end - start);
        if (isSectionLine(line)) {
            endSection();
            sections.append(Section{start, -1, false});
        } else {
            if (sections.isEmpty()) { // lines before the first section
                document.m_leadingLines = true;
                sections.append(Section{start, -1, false});
            }
            ++lines;
        }
        start = end + 1;
    }
    endSection();
    document.m_readSections = sections.size();

    const qsizetype headers = sections.size() - (document.m_leadingLines ? 1 : 0);
    document.m_sectionSlots = QList<quint32>(tableSizeFor(headers), FreeSlot);
    for (qint32 i = document.m_leadingLines ? 1 : 0; i < sections.size(); ++i)
        document.indexSection(i, document.sectionName(i));
    if (!many.isEmpty()) {
        document.m_keySlots = QList<KeySlot>(tableSizeFor(manyLines));
        for (const qint32 section : std::as_const(many))
            document.indexKeys(section);
    }
    return document;
}

ProfileDocument::ReadResult ProfileDocument::read(const QString &fileName, qint64 maxSize)
{
    *this = ProfileDocument();
    QByteArray bytes;
    const ReadResult result = readFile(fileName, maxSize, bytes);
    if (result == ReadResult::Read)
        *this = fromBytes(bytes);
    return result;
}

ProfileDocument::ReadResult ProfileDocument::readFile(const QString &fileName, qint64 maxSize,
                                                      QByteArray &bytes)
{
    bytes.clear();
    const qint64 limit = maxSize >= 0 ? std::min(maxSize, MaxSize) : MaxSize;
    // Looked at before it is opened: opening a FIFO waits for a writer, a device may act.
    const QByteArray path = QFile::encodeName(fileName);
    struct stat found
    {};
    if (::stat(path.constData(), &found) != 0)
        return ReadResult::Missing;
    if (!S_ISREG(found.st_mode) || found.st_size > limit)
        return ReadResult::Unreadable;
    int fd = -1;
    do
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return ReadResult::Unreadable;
    // One byte more than the limit tells a file that grew beyond it since it was looked at.
    QByteArray read(std::min<qint64>(found.st_size, limit) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == read.size()) {
            if (filled > limit)
                break;
            read.resize(std::min<qsizetype>(limit + 1, filled + std::max<qsizetype>(filled, 4096)));
        }
        const ssize_t got = ::read(fd, read.data() + filled, size_t(read.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (filled > limit)
        return ReadResult::Unreadable;
    read.truncate(filled);
    bytes = std::move(read);
    return ReadResult::Read;
}

QByteArray ProfileDocument::toBytes() const
{
    qsizetype total = m_byteOrderMark ? Utf8ByteOrderMark.size() : 0;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (hasHeader(i))
            total += lineAt(m_sections.at(i).header).length + 2;
        forEachLine(i, [&total](Line line, qsizetype) {
            total += line.length + 2;
            return false;
        });
    }
    QByteArray bytes(total, Qt::Uninitialized);
    char *out = bytes.data();
    const char *data = m_bytes.constData();
    const auto put = [&out, data](Line line) {
        std::memcpy(out, data + line.start, line.length);
        out += line.length;
        *out++ = '\r';
        *out++ = '\n';
        return false;
    };
    if (m_byteOrderMark) {
        std::memcpy(out, Utf8ByteOrderMark.constData(), size_t(Utf8ByteOrderMark.size()));
        out += Utf8ByteOrderMark.size();
    }
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (hasHeader(i))
            put(lineAt(m_sections.at(i).header));
        forEachLine(i, [&put](Line line, qsizetype) { return put(line); });
    }
    return bytes;
}

bool ProfileDocument::write(const QString &fileName, FileWriteError *failure) const
{
    return writeFileWhole(fileName, toBytes(), failure);
}

QStringList ProfileDocument::keys(QStringView section) const
{
    QStringList names;
    const qint32 found = findSection(section);
    if (found < 0)
        return names;
    // A key's first entry names it; the names are folded as findKey folds them.
    QSet<QString> seen;
    forEachLine(found, [&](Line line, qsizetype) {
        const QByteArrayView bytes = bytesOf(line.start, line.length);
        const quint32 valueStart = valueStartOf(bytes);
        if (valueStart == 0)
            return false;
        const QString name = fromCodePage(keyNameOf(bytes, valueStart)).toCaseFolded();
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
        return false;
    });
    return names;
}

QByteArrayView ProfileDocument::valueBytes(QStringView section, QStringView key) const
{
    const qint32 found = findSection(section);
    if (found < 0)
        return QByteArrayView();
    const Entry entry = findKey(found, key);
    if (entry.valueStart == 0)
        return QByteArrayView();
    return bytesOf(entry.line.start + entry.valueStart, entry.line.length - entry.valueStart);
}

QString ProfileDocument::value(QStringView section, QStringView key) const
{
    const QByteArrayView bytes = valueBytes(section, key);
    if (bytes.isNull())
        return QString();
    return bytes.isEmpty() ? QStringLiteral("") // not null: the key is there
                           : fromCodePage(bytes);
}

QList<ProfileDocument::NumberedValue>
ProfileDocument::numberedValues(QStringView section, QStringView prefix, int digits, int last) const
{
    QList<NumberedValue> values;
    const qint32 found = last >= 1 ? findSection(section) : -1;
    if (found < 0)
        return values;
    FoldedName folded;
    foldName(prefix, folded);
    const char16_t *table = codePageNames().folded;
    forEachLine(found, [&](Line line, qsizetype) {
        const QByteArrayView bytes = bytesOf(line.start, line.length);
        const quint32 valueStart = valueStartOf(bytes);
        if (valueStart == 0)
            return false;
        const QByteArrayView name = keyNameOf(bytes, valueStart);
        const qsizetype width = name.size() - folded.size();
        // The number as the key names write it: zero-padded to `digits`, no other leading zero.
        if (width < std::max(digits, 1) || width > 10 ||
            (width > digits && name[folded.size()] == '0'))
            return false;
        bool matches = true;
        for (qsizetype k = 0; matches && k < folded.size(); ++k)
            matches = table[uchar(name[k])] == folded[k];
        qint64 number = 0;
        for (qsizetype k = folded.size(); matches && k < name.size(); ++k) {
            const char16_t ch = table[uchar(name[k])];
            matches = ch >= u'0' && ch <= u'9';
            number = number * 10 + (ch - u'0');
        }
        if (matches && number >= 1 && number <= last)
            values.append({int(number), bytes.sliced(valueStart)});
        return false;
    });
    // In rising order; of a key written twice the first entry stays.
    std::stable_sort(
        values.begin(), values.end(),
        [](const NumberedValue &a, const NumberedValue &b) { return a.number < b.number; });
    values.erase(std::unique(values.begin(), values.end(),
                             [](const NumberedValue &a, const NumberedValue &b) {
                                 return a.number == b.number;
                             }),
                 values.end());
    return values;
}

void ProfileDocument::setValue(QStringView section, QStringView key, const QString &value)
{
    const QByteArray encoded = toCodePage(oneLine(value));
    const QByteArray entry = toCodePage(key) + '=' + encoded;
    qint32 found = findSection(section);
    if (found < 0) {
        // The section line is stored with a line end, which tells where it ends.
        const quint32 header = store('[' + toCodePage(section) + "]\n");
        m_edited.append(QList<Line>{Line{store(entry), quint32(entry.size())}});
        m_sections.append(Section{header, qint32(m_edited.size() - 1), false});
        indexSection(qint32(m_sections.size() - 1), sectionName(m_sections.size() - 1));
        return;
    }
    editedLines(found);
    const Entry existing = findKey(found, key);
    QList<Line> &lines = m_edited[m_sections.at(found).edited];
    if (existing.valueStart != 0) {
        const QByteArray bytes =
            bytesOf(existing.line.start, existing.valueStart).toByteArray() + encoded;
        lines[existing.position] = Line{store(bytes), quint32(bytes.size())};
        return;
    }
    // After the last entry (or other non-blank line) of the section, before its trailing blanks.
    qsizetype after = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isBlankLine(bytesOf(lines.at(i).start, lines.at(i).length)))
            after = i;
    }
    lines.insert(after + 1, Line{store(entry), quint32(entry.size())});
}

} // namespace Vorlix
