#pragma once

// A profile file (sections of 'key=value' lines) held in memory: read once, keys got and set by
// the profile rules, written back whole. Section and key names match without regard to letter
// case; a changed key keeps its line and its own spelling of the name, a new key goes after the
// last entry of its section, a new section at the end; nothing is ever removed. Lines the rules do
// not touch keep their bytes. On disk the text is Windows-1250 with CR LF line ends; lines ending
// in LF alone read as well and are written back with CR LF. A UTF-8 byte-order mark at the start
// is no part of the first line; it is written back as it was.

#include "model/safesave.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Vorlix {

class ProfileDocument
{
public:
    enum class ReadResult {
        Read,      // the file was read
        Missing,   // no such file: the document is empty
        Unreadable // the file exists but could not be read: the document is empty
    };

    // Replaces the document by the file's content. Anything that is not a regular file, and a
    // file larger than maxSize bytes (when maxSize is not negative), is Unreadable without being
    // opened.
    ReadResult read(const QString &fileName, qint64 maxSize = -1);
    static ProfileDocument fromBytes(const QByteArray &bytes);

    QByteArray toBytes() const;
    // Writes the whole document to a new file that then atomically replaces `fileName`, so that
    // a failure leaves the old file whole. False when it could not be written; *failure then
    // says why.
    bool write(const QString &fileName, FileWriteError *failure = nullptr) const;

    // The value stored for the key exactly as it stands after the first "="; a null text when the
    // section or the key is absent.
    QString value(const QString &section, const QString &key) const;
    // Replaces the key's value in place or adds the key (and its section). A line break or NUL
    // ends the value: a value can only be one line of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    // The case-folded names of the section's keys, in no particular order; empty when the
    // section is absent.
    QStringList keys(const QString &section) const;

    bool isEmpty() const { return m_sections.isEmpty(); }

private:
    struct Line
    {
        QByteArray bytes;
        qsizetype valueStart = -1; // -1 for lines that are no entry
    };
    struct Section
    {
        QString name;           // case-folded
        QByteArray header;      // the section line
        QList<Line> lines;      // the lines after it
        bool hasHeader = false; // false for the lines before the first section
    };
    // A key of one section: the section's place in m_sections and the case-folded key name.
    struct KeyRef
    {
        qsizetype section;
        QString key;
        bool operator==(const KeyRef &) const = default;
        friend size_t qHash(const KeyRef &ref, size_t seed = 0)
        {
            return qHashMulti(seed, ref.section, ref.key);
        }
    };

    // The line; *key gets the case-folded key of an entry, a null text for other lines.
    static Line parseLine(const QByteArray &bytes, QString *key);
    void appendSection(Section section);
    // Appends the line to the section at `section` and indexes its key.
    void appendLine(qsizetype section, const QByteArray &bytes);
    // The place of the first section of that name, or -1.
    qsizetype findSection(const QString &name) const;
    // The place in the section's lines of the key's first entry, or -1.
    qsizetype findKey(qsizetype section, const QString &key) const;

    QByteArray m_byteOrderMark;
    QList<Section> m_sections;
    // Lookups stay constant-time, so reading a file of many keys or sections is linear in its
    // size (one index for the whole document: a table per section would cost more than the
    // section itself).
    QHash<QString, qsizetype> m_sectionIndex; // case-folded name -> first section of that name
    QHash<KeyRef, qsizetype> m_keyIndex;
};

} // namespace Vorlix
