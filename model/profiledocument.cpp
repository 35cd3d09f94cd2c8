#include "model/profiledocument.h"

#include "model/codepage.h"
#include "model/failure.h"

#include <QFile>
#include <QSaveFile>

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

int errorNumberOf(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::PermissionsError:
        return ErrNo::PermissionDenied;
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return ErrNo::DeviceIoError;
    default:
        return ErrNo::PathFileAccessError;
    }
}

} // namespace

ProfileDocument::Line ProfileDocument::parseLine(const QByteArray &bytes)
{
    Line line;
    line.bytes = bytes;
    if (!sectionName(bytes).isNull())
        return line;
    const qsizetype equals = bytes.indexOf('=');
    if (equals >= 0) {
        line.key = FromCodePage(bytes.left(equals)).trimmed().toCaseFolded();
        line.valueStart = equals + 1;
    }
    return line;
}

ProfileDocument ProfileDocument::fromBytes(const QByteArray &bytes)
{
    ProfileDocument document;
    qsizetype start = 0;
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
            document.m_sections.append(Section{name, text, {}, true});
            continue;
        }
        if (document.m_sections.isEmpty())
            document.m_sections.append(Section{}); // lines before the first section
        document.m_sections.last().lines.append(parseLine(text));
    }
    return document;
}

ProfileDocument::ReadResult ProfileDocument::read(const QString &fileName)
{
    m_sections.clear();
    QFile file(fileName);
    if (!file.exists())
        return ReadResult::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadResult::Unreadable;
    *this = fromBytes(bytes);
    return ReadResult::Read;
}

QByteArray ProfileDocument::toBytes() const
{
    QByteArray bytes;
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            bytes += section.header + "\r\n";
        for (const Line &line : section.lines)
            bytes += line.bytes + "\r\n";
    }
    return bytes;
}

bool ProfileDocument::write(const QString &fileName, int *errorNumber, QString *errorText) const
{
    QSaveFile file(fileName);
    const QByteArray bytes = toBytes();
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        if (errorNumber)
            *errorNumber = errorNumberOf(file.error());
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
    }
    return written;
}

const ProfileDocument::Section *ProfileDocument::findSection(const QString &name) const
{
    const QString folded = name.trimmed().toCaseFolded();
    for (const Section &section : m_sections) {
        if (section.hasHeader && section.name == folded)
            return &section;
    }
    return nullptr;
}

ProfileDocument::Section *ProfileDocument::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

qsizetype ProfileDocument::findKey(const Section &section, const QString &key)
{
    const QString folded = key.trimmed().toCaseFolded();
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const Line &line = section.lines.at(i);
        if (line.valueStart >= 0 && line.key == folded)
            return i;
    }
    return -1;
}

QString ProfileDocument::value(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    if (!found)
        return QString();
    const qsizetype index = findKey(*found, key);
    if (index < 0)
        return QString();
    const Line &line = found->lines.at(index);
    const QString text = FromCodePage(line.bytes.mid(line.valueStart));
    return text.isEmpty() ? QStringLiteral("") : text; // not null: the key is there
}

void ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray encoded = ToCodePage(oneLine(value));
    Section *found = findSection(section);
    if (!found) {
        Section added{section.trimmed().toCaseFolded(), "[" + ToCodePage(section) + "]", {}, true};
        added.lines.append(parseLine(ToCodePage(key) + '=' + encoded));
        m_sections.append(added);
        return;
    }
    const qsizetype index = findKey(*found, key);
    if (index >= 0) {
        Line &line = found->lines[index];
        line.bytes = line.bytes.left(line.valueStart) + encoded;
        return;
    }
    // After the last entry (or other non-blank line) of the section, before its trailing blanks.
    qsizetype insertAt = found->lines.size();
    while (insertAt > 0 && isBlank(found->lines.at(insertAt - 1).bytes))
        --insertAt;
    found->lines.insert(insertAt, parseLine(ToCodePage(key) + '=' + encoded));
}

} // namespace Vorlix
