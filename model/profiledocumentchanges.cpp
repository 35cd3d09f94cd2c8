/*
 * Collects keys to set, section by section, and writes them into a profile file's bytes in one
 * pass. set() and appendToValue() store each change's key and value back to back in m_text, and
 * sectionIndex() finds or adds the change's section in m_sections. appliedTo() puts the changes in
 * a hash table keyed by folded name and section. It then copies each line of the text, replacing
 * the value of a key's first entry in the first section of each changed name and inserting a
 * section's remaining keys before its trailing blank lines. Sections never met go at the end.
 * applyToFile() reads the file, applies the changes and replaces the file whole.
 */
#include "model/profiledocumentchanges.h"

#include "model/codepage.h"
#include "model/profiledocument.h"
#include "model/profiledocumentnames.h"

#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace Vorlix {

using namespace ProfileText;

namespace {

// Names compare as their code page letters case-folded.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    // Folding maps one byte to one letter, so names of different byte counts can never match.
    if (a.size() != b.size())
        return false;
    const char16_t *folded = codePageNames().folded;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (folded[uchar(a[i])] != folded[uchar(b[i])])
            return false;
    }
    return true;
}

// Seeded per process, so that no file can be made of names that all land on one place.
quint64 hashOf(QByteArrayView name, qint32 section)
{
    const char16_t *folded = codePageNames().folded;
    // The section number is mixed into the start value, so the same key in two sections usually
    // lands on different places; hashing folded letters gives names that differ only in case the
    // same hash, as the lookup through sameName needs.
    quint64 hash = quint64(QHashSeed::globalSeed()) ^ (quint64(section) * 0x9E3779B97F4A7C15u);
    for (const char c : name)
        hash = (hash ^ folded[uchar(c)]) * 0x100000001B3u;
    // Folding the high bits down lets them affect the low bits that the table's mask keeps.
    return hash ^ (hash >> 29);
}

char codePageChar(QChar ch)
{
    // ASCII maps to itself; any other character goes through the code page's conversion.
    return ch.unicode() < 0x80 ? char(ch.unicode()) : toCodePageChar(ch);
}

// Where a value ends: at the first line break or NUL.
qsizetype oneLineLength(QByteArrayView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n' || value[i] == '\0')
            return i;
    }
    return value.size();
}

} // namespace

qint32 ProfileChanges::sectionIndex(QStringView section)
{
    const auto same = [section](const QByteArray &known) {
        if (known.size() != section.size())
            return false;
        qsizetype i = 0; // mostly the same spelling
        while (i < section.size() && uchar(known[i]) == section[i].unicode())
            ++i;
        if (i == section.size())
            return true;
        // From the first differing unit on, each character is encoded to the code page and both
        // sides are folded, so "Main" matches a known "MAIN".
        const char16_t *folded = codePageNames().folded;
        for (; i < section.size(); ++i) {
            if (folded[uchar(known[i])] != folded[uchar(codePageChar(section[i]))])
                return false;
        }
        return true;
    };
    // Changes mostly come section by section.
    if (m_lastSection >= 0 && same(m_sections.at(m_lastSection).name))
        return m_lastSection;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (same(m_sections.at(i).name)) {
            m_lastSection = qint32(i);
            return m_lastSection;
        }
    }
    // A new section keeps the spelling of its first change; appliedTo() writes that spelling when
    // the file lacks the section.
    m_sections.append(Section{toCodePage(section)});
    m_lastSection = qint32(m_sections.size() - 1);
    return m_lastSection;
}

void ProfileChanges::startChange(QStringView section, QByteArrayView key)
{
    // The value starts right after the key in m_text, with length zero until appendToValue() adds
    // to it.
    m_changes.append(Change{sectionIndex(section), qint32(key.size()), m_text.size(), 0});
    m_text.append(key.data(), key.size());
    m_valueEnded = false;
}

void ProfileChanges::appendToValue(QByteArrayView bytes)
{
    // Once a line break or NUL has cut the value, later bytes are dropped, so a value stays one
    // line; with no change started there is nothing to append to.
    if (m_valueEnded || m_changes.isEmpty())
        return;
    const qsizetype length = oneLineLength(bytes);
    // For "ab\ncd" the length is 2: "ab" is kept and the value counts as ended.
    m_valueEnded = length < bytes.size();
    m_text.append(bytes.data(), length);
    m_changes.last().valueLength += length;
}

void ProfileChanges::set(QStringView section, QByteArrayView key, QByteArrayView value)
{
    startChange(section, key);
    appendToValue(value);
}

void ProfileChanges::set(QStringView section, QByteArrayView key, QStringView value)
{
    startChange(section, key);
    char encoded[64];
    while (!value.isEmpty() && !m_valueEnded) {
        // The text is encoded 64 characters at a time into a buffer on the stack; the loop stops
        // as soon as a break ends the value, so the rest is never encoded.
        const qsizetype size = std::min<qsizetype>(value.size(), sizeof encoded);
        for (qsizetype i = 0; i < size; ++i)
            encoded[i] = codePageChar(value[i]);
        appendToValue(QByteArrayView(encoded, size));
        value = value.sliced(size);
    }
}

QByteArray ProfileChanges::appliedTo(const QByteArray &fileBytes) const
{
    // A UTF-8 file comes back re-encoded to the code page, so every comparison below works on code
    // page bytes.
    const Text text = textOf(fileBytes);
    const char *data = text.bytes.constData();
    const auto keyOf = [this](qsizetype change) {
        const Change &c = m_changes.at(change);
        return QByteArrayView(m_text.constData() + c.key, c.keyLength);
    };
    const auto valueOf = [this](qsizetype change) {
        const Change &c = m_changes.at(change);
        return QByteArrayView(m_text.constData() + c.key + c.keyLength, c.valueLength);
    };

    // The keys by their folded names and sections: open addressing, at most half full.
    qsizetype places = 16;
    // At least twice as many places as changes keeps the table at most half full, so every probe
    // meets a free place (-1) and find() always ends; for example, 20 changes give 64 places.
    while (places < 2 * m_changes.size())
        places *= 2;
    const quint64 mask = quint64(places - 1);
    QVarLengthArray<qint32, 512> table(places, -1);
    for (qsizetype i = 0; i < m_changes.size(); ++i) {
        quint64 place = hashOf(keyOf(i), m_changes.at(i).section) & mask;
        while (table[qsizetype(place)] >= 0)
            place = (place + 1) & mask;
        table[qsizetype(place)] = qint32(i);
    }
    const auto find = [&](QByteArrayView name, qint32 section) {
        for (quint64 place = hashOf(name, section) & mask;; place = (place + 1) & mask) {
            const qint32 change = table[qsizetype(place)];
            // A free place means the key has no change in that section, and -1 is returned.
            if (change < 0 ||
                (m_changes.at(change).section == section && sameName(keyOf(change), name)))
                return change;
        }
    };

    // Every line gains at most its CR, every change at most its whole line, every section its
    // header.
    qsizetype size = text.bytes.size() - text.start + Utf8ByteOrderMark.size() + 2;
    // Each LF may gain a CR; the 2 added above cover a last line without a line end.
    size += std::count(data + text.start, data + text.bytes.size(), '\n');
    for (qsizetype i = 0; i < m_changes.size(); ++i)
        size += m_changes.at(i).keyLength + m_changes.at(i).valueLength + 3;
    for (const Section &section : m_sections)
        size += section.name.size() + 4;
    // The output is sized once for the worst case and cut to what was written at the end, so the
    // writes through `end` need no bounds check.
    QByteArray out(size, Qt::Uninitialized);
    char *const begin = out.data();
    char *end = begin; // of what is written
    const auto put = [&end](QByteArrayView bytes) {
        if (bytes.isEmpty()) // perhaps without data
            return;
        std::memcpy(end, bytes.data(), size_t(bytes.size()));
        end += bytes.size();
    };
    if (text.byteOrderMark)
        put(Utf8ByteOrderMark);
    const auto putLine = [&](QByteArrayView line, QByteArrayView value = {}) {
        put(line);
        put(value);
        *end++ = '\r';
        *end++ = '\n';
    };
    // Marks the changes already written, so that a key met again, or added as a new key, is never
    // written twice.
    QVarLengthArray<bool, 256> done(m_changes.size(), false);
    const auto addNewKeys = [&](qint32 section) {
        for (qsizetype i = 0; i < m_changes.size(); ++i) {
            if (m_changes.at(i).section != section || done[i])
                continue;
            done[i] = true;
            put(keyOf(i));
            *end++ = '=';
            putLine(valueOf(i));
        }
    };

    // Marks which sections of the changes occur in the file; those never met are added after the
    // last line.
    QVarLengthArray<bool, 16> seen(m_sections.size(), false);
    qsizetype expected = 0;  // the change the next entry line most likely sets
    qint32 active = -1;      // the section (of the changes) the lines are in
    char *afterLast = begin; // the end of its last non-blank line
    const auto closeSection = [&] {
        if (active < 0)
            return;
        // Its new keys go before its trailing blank lines.
        char *const blanks = end;
        addNewKeys(active);
        // Example: lines "a=1" and a blank line, with a new key "b=2". They are written as "a=1",
        // blank, "b=2", and the rotation moves "b=2" up to right after "a=1", before the blank
        // line.
        std::rotate(afterLast, blanks, end);
        active = -1;
    };
    forEachLine(text.bytes, text.start, [&](qsizetype start, qsizetype length) {
        const QByteArrayView line(data + start, length);
        if (isSectionLine(line)) {
            closeSection();
            const QByteArrayView name = sectionNameOf(line);
            for (qsizetype i = 0; i < m_sections.size(); ++i) {
                if (sameName(m_sections.at(i).name, name)) {
                    if (!seen[i]) // a later section of the name is left alone
                        active = qint32(i);
                    seen[i] = true;
                    break;
                }
            }
            putLine(line);
            afterLast = end;
            return;
        }
        if (active >= 0) {
            // A line without "=" is no entry and is copied as it stands.
            const void *equals = std::memchr(line.data(), '=', size_t(length));
            if (equals) {
                const qsizetype valueStart = static_cast<const char *>(equals) - line.data() + 1;
                // A file this program wrote holds the keys in the order they are set: the key
                // after the one last found is tried first (keys are set once per section, so a
                // match is the one the index would find).
                const QByteArrayView name = trimmedName(line.first(valueStart - 1));
                qint32 change = -1;
                if (expected < m_changes.size() && m_changes.at(expected).section == active &&
                    sameName(keyOf(expected), name))
                    change = qint32(expected);
                else
                    change = find(name, active);
                // When the key has no change, `change` is -1, and the next line is tried against
                // change 0.
                expected = change + 1;
                // A later entry of an already written key is copied unchanged.
                if (change >= 0 && !done[change]) { // the key's first entry
                    done[change] = true;
                    // The line up to and including "=" keeps its spelling and blanks; only what
                    // follows is replaced.
                    putLine(line.first(valueStart), valueOf(change));
                    afterLast = end;
                    return;
                }
            }
            putLine(line);
            // Blank lines leave afterLast where it is, so new keys go before them.
            if (!isBlankLine(line))
                afterLast = end;
            return;
        }
        // Lines before the first section, and lines of sections without changes or of later
        // sections of the same name, are copied unchanged except for the CR LF line end.
        putLine(line);
    });
    closeSection();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (seen[i])
            continue;
        *end++ = '[';
        putLine(m_sections.at(i).name, "]");
        addNewKeys(qint32(i));
    }
    out.truncate(end - begin);
    return out;
}

ProfileChanges::Outcome ProfileChanges::applyToFile(const QString &fileName,
                                                    FileWriteError *failure) const
{
    QByteArray bytes;
    // A missing file is not Unreadable and gives empty bytes, so the result holds only the new
    // sections.
    if (ProfileDocument::readFile(fileName, -1, bytes) == ProfileDocument::ReadResult::Unreadable)
        return Outcome::Unreadable;
    return writeFileWhole(fileName, appliedTo(bytes), failure) ? Outcome::Written
                                                               : Outcome::NotWritten;
}

} // namespace Vorlix
