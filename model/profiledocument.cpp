#include "model/profiledocument.h"

#include "model/codepage.h"
#include "model/fileguard.h"
#include "model/safesave.h"

#include <QFile>

namespace Vorlix {

namespace {

bool isBlank(const QByteArray &bytes)
{
    return bytes.trimmed().isEmpty();
}

// The section name of a section line ('[Info]'); null for any other line.
QString sectionName(const QByteArray &bytes)
{
    const QByteArray trimmed = bytes.trimmed();
    if (!trimmed.startsWith('['))
        return QString();
    qsizetype end = trimmed.indexOf(']');
    if (end < 0)
        end = trimmed.size();
    return FromCodePage(trimmed.mid(1, end - 1)).trimmed().toCaseFolded();
}

// A value is one line of the file: it ends at the first line break or NUL.
QString oneLine(const QString &value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar(0))
            return value.left(i);
    }
    return value;
}

const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

ProfileDocument::Line ProfileDocument::parseLine(const QByteArray &bytes, QString *key)
{
    Line line;
    line.bytes = bytes;
    *key = QString();
    if (!sectionName(bytes).isNull())
        return line;
    const qsizetype equals = bytes.indexOf('=');
    if (equals >= 0) {
        *key = FromCodePage(bytes.left(equals)).trimmed().toCaseFolded();
        line.valueStart = equals + 1;
    }
    return line;
}

void ProfileDocument::appendSection(Section section)
{
    if (section.hasHeader && !m_sectionIndex.contains(section.name))
        m_sectionIndex.insert(section.name, m_sections.size());
    m_sections.append(std::move(section));
}

void ProfileDocument::appendLine(qsizetype section, const QByteArray &bytes)
{
    QList<Line> &lines = m_sections[section].lines;
    QString key;
    lines.append(parseLine(bytes, &key));
    const KeyRef ref{section, key};
    if (lines.last().valueStart >= 0 && !m_keyIndex.contains(ref))
        m_keyIndex.insert(ref, lines.size() - 1);
}

ProfileDocument ProfileDocument::fromBytes(const QByteArray &bytes)
{
    ProfileDocument document;
    qsizetype start = 0;
    if (bytes.startsWith(Utf8ByteOrderMark)) {
        document.m_byteOrderMark = Utf8ByteOrderMark;
        start = Utf8ByteOrderMark.size();
    }
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray text = bytes.mid(start, end - start);
        if (text.endsWith('\r'))
            text.chop(1);
        start = end + 1;

        const QString name = sectionName(text);
        if (!name.isNull()) {
            document.appendSection(Section{name, text, {}, true});
            continue;
        }
        if (document.m_sections.isEmpty())
            document.appendSection(Section{}); // lines before the first section
        document.appendLine(document.m_sections.size() - 1, text);
    }
    return document;
}

ProfileDocument::ReadResult ProfileDocument::read(const QString &fileName, qint64 maxSize)
{
    *this = ProfileDocument();
    switch (CheckFile(fileName, maxSize)) {
    case FileCheck::Missing:
        return ReadResult::Missing;
    case FileCheck::NotRegular:
    case FileCheck::TooLarge:
        return ReadResult::Unreadable;
    case FileCheck::Regular:
        break;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    QByteArray bytes = maxSize >= 0 ? file.read(qMin(file.size(), maxSize) + 1) : file.readAll();
    // A file that grew since it was looked at is read no further than the limit allows.
    while (maxSize >= 0 && bytes.size() <= maxSize && !file.atEnd()) {
        const QByteArray more = file.read(qMin<qint64>(1 << 16, maxSize + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError || (maxSize >= 0 && bytes.size() > maxSize))
        return ReadResult::Unreadable;
    *this = fromBytes(bytes);
    return ReadResult::Read;
}

QByteArray ProfileDocument::toBytes() const
{
    QByteArray bytes = m_byteOrderMark;
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            bytes += section.header + "\r\n";
        for (const Line &line : section.lines)
            bytes += line.bytes + "\r\n";
    }
    return bytes;
}

bool ProfileDocument::write(const QString &fileName, FileWriteError *failure) const
{
    return WriteFileWhole(fileName, toBytes(), failure);
}

qsizetype ProfileDocument::findSection(const QString &name) const
{
    return m_sectionIndex.value(name.trimmed().toCaseFolded(), -1);
}

qsizetype ProfileDocument::findKey(qsizetype section, const QString &key) const
{
    return m_keyIndex.value(KeyRef{section, key.trimmed().toCaseFolded()}, -1);
}

QStringList ProfileDocument::keys(const QString &section) const
{
    QStringList names;
    const qsizetype found = findSection(section);
    if (found < 0)
        return names;
    for (auto it = m_keyIndex.cbegin(); it != m_keyIndex.cend(); ++it) {
        if (it.key().section == found)
            names.append(it.key().key);
    }
    return names;
}

QString ProfileDocument::value(const QString &section, const QString &key) const
{
    const qsizetype found = findSection(section);
    if (found < 0)
        return QString();
    const qsizetype index = findKey(found, key);
    if (index < 0)
        return QString();
    const Line &line = m_sections.at(found).lines.at(index);
    const QString text = FromCodePage(line.bytes.mid(line.valueStart));
    return text.isEmpty() ? QStringLiteral("") : text; // not null: the key is there
}

void ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray encoded = ToCodePage(oneLine(value));
    const qsizetype found = findSection(section);
    if (found < 0) {
        appendSection(
            Section{section.trimmed().toCaseFolded(), "[" + ToCodePage(section) + "]", {}, true});
        appendLine(m_sections.size() - 1, ToCodePage(key) + '=' + encoded);
        return;
    }
    QList<Line> &lines = m_sections[found].lines;
    const qsizetype index = findKey(found, key);
    if (index >= 0) {
        Line &line = lines[index];
        line.bytes = line.bytes.left(line.valueStart) + encoded;
        return;
    }
    // After the last entry (or other non-blank line) of the section, before its trailing blanks.
    // Only blank lines follow it, so no other key's index moves.
    qsizetype insertAt = lines.size();
    while (insertAt > 0 && isBlank(lines.at(insertAt - 1).bytes))
        --insertAt;
    QString folded;
    const Line added = parseLine(ToCodePage(key) + '=' + encoded, &folded);
    lines.insert(insertAt, added);
    const KeyRef ref{found, folded};
    if (added.valueStart >= 0 && !m_keyIndex.contains(ref))
        m_keyIndex.insert(ref, insertAt);
}

} // namespace Vorlix
