#include "model/profiledocument.h"

#include "model/codepage.h"
#include "model/fileguard.h"
#include "model/profiledocumentnames.h"
#include "model/safesave.h"

#include <QFile>
#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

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

// Seeded per process, so that no file can be made of names that all land on one place.
quint32 hashOf(const FoldedName &folded, qint32 section)
{
    return quint32(qHashMulti(QHashSeed::globalSeed(), section,
                              QStringView(folded.constData(), folded.size())));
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

qsizetype tableSizeFor(qsizetype entries)
{
    qsizetype size = 16;
    while (size < entries * 2)
        size *= 2;
    return size;
}

} // namespace

QByteArrayView ProfileDocument::sectionName(qsizetype section) const
{
    const Section &s = m_sections.at(section);
    return sectionNameOf(bytesOf(s.start, s.length));
}

QByteArrayView ProfileDocument::keyName(qsizetype line) const
{
    const Line &l = m_lines.at(line);
    return trimmedName(bytesOf(l.start, l.valueStart - 1));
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

void ProfileDocument::appendLine(qint32 section, quint32 start, quint32 length)
{
    Line line;
    line.start = start;
    line.length = length;
    const char *data = m_bytes.constData() + start;
    const void *equals = std::memchr(data, '=', length);
    line.valueStart = equals ? quint32(static_cast<const char *>(equals) - data) + 1 : 0;
    line.section = section;
    m_lines.append(line);
    linkAfter(section, m_sections.at(section).last, qint32(m_lines.size() - 1));
}

void ProfileDocument::linkAfter(qint32 section, qint32 previous, qint32 line)
{
    Section &s = m_sections[section];
    if (previous < 0) {
        m_lines[line].next = s.first;
        s.first = line;
    } else {
        m_lines[line].next = m_lines.at(previous).next;
        m_lines[previous].next = line;
    }
    if (s.last == previous)
        s.last = line;
    ++s.lines;
}

void ProfileDocument::grow(QList<Slot> &table, qsizetype used)
{
    if ((used + 1) * 2 <= table.size())
        return;
    QList<Slot> larger(tableSizeFor(used + 1));
    const quint32 mask = quint32(larger.size() - 1);
    for (const Slot &slot : std::as_const(table)) {
        if (slot.index < 0)
            continue;
        quint32 place = slot.hash & mask;
        while (larger.at(place).index >= 0)
            place = (place + 1) & mask;
        larger[place] = slot;
    }
    table = std::move(larger);
}

void ProfileDocument::indexSection(qint32 section)
{
    grow(m_sectionSlots, m_sectionsIndexed);
    FoldedName folded;
    foldName(sectionName(section), folded);
    const quint32 hash = hashOf(folded, -1);
    const quint32 mask = quint32(m_sectionSlots.size() - 1);
    for (quint32 place = hash & mask;; place = (place + 1) & mask) {
        Slot &slot = m_sectionSlots[place];
        if (slot.index < 0) {
            slot = Slot{hash, section};
            ++m_sectionsIndexed;
            return;
        }
        if (slot.hash == hash && sameName(sectionName(slot.index), folded))
            return; // the first section of the name stays
    }
}

void ProfileDocument::indexKey(qint32 line)
{
    grow(m_keySlots, m_keysIndexed);
    const qint32 section = m_lines.at(line).section;
    FoldedName folded;
    foldName(keyName(line), folded);
    const quint32 hash = hashOf(folded, section);
    const quint32 mask = quint32(m_keySlots.size() - 1);
    for (quint32 place = hash & mask;; place = (place + 1) & mask) {
        Slot &slot = m_keySlots[place];
        if (slot.index < 0) {
            slot = Slot{hash, line};
            ++m_keysIndexed;
            return;
        }
        if (slot.hash == hash && m_lines.at(slot.index).section == section &&
            sameName(keyName(slot.index), folded))
            return; // the first entry of the key stays
    }
}

void ProfileDocument::buildIndex()
{
    qsizetype headers = 0;
    qsizetype entries = 0;
    for (const Section &section : std::as_const(m_sections))
        headers += section.hasHeader;
    for (const Line &line : std::as_const(m_lines))
        entries += line.valueStart != 0;
    m_sectionSlots = QList<Slot>(tableSizeFor(headers));
    m_keySlots = QList<Slot>(tableSizeFor(entries));
    for (qint32 i = 0; i < m_sections.size(); ++i) {
        if (m_sections.at(i).hasHeader)
            indexSection(i);
    }
    for (qint32 i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).valueStart != 0)
            indexKey(i);
    }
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
        const Slot &slot = m_sectionSlots.at(place);
        if (slot.index < 0)
            return -1;
        if (slot.hash == hash && sameName(sectionName(slot.index), folded))
            return slot.index;
    }
}

qint32 ProfileDocument::findKey(qint32 section, QStringView key) const
{
    if (m_keySlots.isEmpty())
        return -1;
    FoldedName folded;
    foldName(key, folded);
    const quint32 hash = hashOf(folded, section);
    const quint32 mask = quint32(m_keySlots.size() - 1);
    for (quint32 place = hash & mask;; place = (place + 1) & mask) {
        const Slot &slot = m_keySlots.at(place);
        if (slot.index < 0)
            return -1;
        if (slot.hash == hash && m_lines.at(slot.index).section == section &&
            sameName(keyName(slot.index), folded))
            return slot.index;
    }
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

    const char *data = document.m_bytes.constData();
    const qsizetype size = document.m_bytes.size();
    const qsizetype lines = std::count(data + text.start, data + size, '\n') + 1;
    document.m_lines.reserve(lines);
    // Every section line holds a "[".
    document.m_sections.reserve(
        std::min<qsizetype>(lines, std::count(data + text.start, data + size, '[')) + 1);
    forEachLine(document.m_bytes, text.start, [&](qsizetype start, qsizetype length) {
        if (isSectionLine(QByteArrayView(data + start, length))) {
            document.m_sections.append(Section{quint32(start), quint32(length), -1, -1, 0, true});
        } else {
            if (document.m_sections.isEmpty())
                document.m_sections.append(Section{}); // lines before the first section
            document.appendLine(qint32(document.m_sections.size() - 1), quint32(start),
                                quint32(length));
        }
    });
    document.buildIndex();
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
    switch (checkFile(fileName, limit)) {
    case FileCheck::Missing:
        return ReadResult::Missing;
    case FileCheck::NotRegular:
    case FileCheck::TooLarge:
        return ReadResult::Unreadable;
    case FileCheck::Regular:
        break;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ReadResult::Unreadable;
    // One byte more than the limit tells a file that grew beyond it since it was looked at.
    QByteArray read(std::min(file.size(), limit) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == read.size()) {
            if (filled > limit)
                return ReadResult::Unreadable;
            read.resize(std::min<qsizetype>(limit + 1, filled + std::max<qsizetype>(filled, 4096)));
        }
        const qint64 got = file.read(read.data() + filled, read.size() - filled);
        if (got < 0)
            return ReadResult::Unreadable;
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit)
        return ReadResult::Unreadable;
    read.truncate(filled);
    bytes = std::move(read);
    return ReadResult::Read;
}

QByteArray ProfileDocument::toBytes() const
{
    qsizetype total = m_byteOrderMark ? Utf8ByteOrderMark.size() : 0;
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            total += section.length + 2;
        for (qint32 i = section.first; i >= 0; i = m_lines.at(i).next)
            total += m_lines.at(i).length + 2;
    }
    QByteArray bytes(total, Qt::Uninitialized);
    char *out = bytes.data();
    const auto put = [&out](const char *data, qsizetype length) {
        std::memcpy(out, data, size_t(length));
        out += length;
        *out++ = '\r';
        *out++ = '\n';
    };
    if (m_byteOrderMark) {
        std::memcpy(out, Utf8ByteOrderMark.constData(), size_t(Utf8ByteOrderMark.size()));
        out += Utf8ByteOrderMark.size();
    }
    const char *data = m_bytes.constData();
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            put(data + section.start, section.length);
        for (qint32 i = section.first; i >= 0; i = m_lines.at(i).next)
            put(data + m_lines.at(i).start, m_lines.at(i).length);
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
    for (qint32 i = m_sections.at(found).first; i >= 0; i = m_lines.at(i).next) {
        if (m_lines.at(i).valueStart == 0)
            continue;
        const QString name = fromCodePage(keyName(i)).toCaseFolded();
        if (findKey(found, name) == i)
            names.append(name);
    }
    return names;
}

QByteArrayView ProfileDocument::valueBytes(QStringView section, QStringView key) const
{
    const qint32 found = findSection(section);
    if (found < 0)
        return QByteArrayView();
    const qint32 index = findKey(found, key);
    if (index < 0)
        return QByteArrayView();
    const Line &line = m_lines.at(index);
    return bytesOf(line.start + line.valueStart, line.length - line.valueStart);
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
    values.reserve(std::min(m_sections.at(found).lines, last));
    FoldedName folded;
    foldName(prefix, folded);
    const char16_t *table = codePageNames().folded;
    for (qint32 i = m_sections.at(found).first; i >= 0; i = m_lines.at(i).next) {
        const Line &line = m_lines.at(i);
        if (line.valueStart == 0)
            continue;
        const QByteArrayView name = keyName(i);
        const qsizetype width = name.size() - folded.size();
        // The number as the key names write it: zero-padded to `digits`, no other leading zero.
        if (width < std::max(digits, 1) || width > 10 ||
            (width > digits && name[folded.size()] == '0'))
            continue;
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
            values.append({int(number),
                           bytesOf(line.start + line.valueStart, line.length - line.valueStart)});
    }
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
    qint32 found = findSection(section);
    if (found < 0) {
        const QByteArray header = '[' + toCodePage(section) + ']';
        m_sections.append(Section{store(header), quint32(header.size()), -1, -1, 0, true});
        found = qint32(m_sections.size() - 1);
        indexSection(found);
        const QByteArray entry = toCodePage(key) + '=' + encoded;
        appendLine(found, store(entry), quint32(entry.size()));
        if (m_lines.constLast().valueStart != 0)
            indexKey(qint32(m_lines.size() - 1));
        return;
    }
    const qint32 index = findKey(found, key);
    if (index >= 0) {
        Line &line = m_lines[index];
        const QByteArray bytes = bytesOf(line.start, line.valueStart).toByteArray() + encoded;
        line.start = store(bytes);
        line.length = quint32(bytes.size());
        return;
    }
    // After the last entry (or other non-blank line) of the section, before its trailing blanks.
    qint32 after = -1;
    for (qint32 i = m_sections.at(found).first; i >= 0; i = m_lines.at(i).next) {
        if (!isBlankLine(bytesOf(m_lines.at(i).start, m_lines.at(i).length)))
            after = i;
    }
    const QByteArray entry = toCodePage(key) + '=' + encoded;
    Line line;
    line.start = store(entry);
    line.length = quint32(entry.size());
    const qsizetype equals = entry.indexOf('=');
    line.valueStart = quint32(equals + 1);
    line.section = found;
    m_lines.append(line);
    const qint32 added = qint32(m_lines.size() - 1);
    linkAfter(found, after, added);
    indexKey(added);
}

} // namespace Vorlix
