#pragma once

// A profile file (sections of 'key=value' lines) held in memory: read once, keys got and set by
// the profile rules, written back whole. Section and key names match without regard to letter
// case; a changed key keeps its line and its own spelling of the name, a new key goes after the
// last entry of its section, a new section at the end; nothing is ever removed. Lines the rules do
// not touch keep their bytes. On disk the text is Windows-1250 with CR LF line ends; lines ending
// in LF alone read as well and are written back with CR LF.

#include <QByteArray>
#include <QList>
#include <QString>

namespace Vorlix {

class ProfileDocument
{
public:
    enum class ReadResult {
        Read,      // the file was read
        Missing,   // no such file: the document is empty
        Unreadable // the file exists but could not be read: the document is empty
    };

    // Replaces the document by the file's content.
    ReadResult read(const QString &fileName);
    static ProfileDocument fromBytes(const QByteArray &bytes);

    QByteArray toBytes() const;
    // Writes the whole document to a new file that then atomically replaces `fileName`, so that
    // a failure leaves the old file whole. False when it could not be written; *errorNumber gets
    // the failure's number (ErrNo) and *errorText the system's reason.
    bool write(const QString &fileName, int *errorNumber = nullptr,
               QString *errorText = nullptr) const;

    // The value stored for the key exactly as it stands after the first "="; a null text when the
    // section or the key is absent.
    QString value(const QString &section, const QString &key) const;
    // Replaces the key's value in place or adds the key (and its section). A line break or NUL
    // ends the value: a value can only be one line of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    bool isEmpty() const { return m_sections.isEmpty(); }

private:
    struct Line
    {
        QByteArray bytes;
        QString key; // case-folded key of an entry; null for other lines
        qsizetype valueStart = -1;
    };
    struct Section
    {
        QString name;           // case-folded
        QByteArray header;      // the section line
        QList<Line> lines;      // the lines after it
        bool hasHeader = false; // false for the lines before the first section
    };

    static Line parseLine(const QByteArray &bytes);
    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;
    static qsizetype findKey(const Section &section, const QString &key);

    QList<Section> m_sections;
};

} // namespace Vorlix
