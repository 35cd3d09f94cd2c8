#pragma once

// A profile file (sections of 'key=value' lines) held in memory: read once, keys got and set by
// the profile rules, written back whole. Section and key names match without regard to letter
// case; a changed key keeps its line and its own spelling of the name, a new key goes after the
// last entry of its section, a new section at the end; nothing is ever removed. Lines the rules do
// not touch keep their bytes. On disk the text is Windows-1250 with CR LF line ends; lines ending
// in LF alone read as well and are written back with CR LF. A UTF-8 byte-order mark at the start
// is no part of the first line; it is written back as it was. A file that is valid UTF-8 and
// holds other characters than ASCII (written by another editor) reads as UTF-8 and is written
// back in Windows-1250 like every file, without a byte-order mark; a character Windows-1250
// lacks reads as "?".
//
// The document keeps the file's bytes as they were read and notes only where each section
// starts, so reading costs a pass over the bytes and a few bytes per section; the lines of a
// section are found in its bytes when asked for, and only a section a change touches gets a list
// of its lines. Sections of many lines get an index of their keys when read. Names are compared
// through a table of the code page's folded letters.

#include "model/safesave.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace Vorlix {

class ProfileDocument
{
public:
    enum class ReadResult {
        Read,      // the file was read
        Missing,   // no such file: the document is empty
        Unreadable // the file exists but could not be read: the document is empty
    };

    // The largest document held; a larger file is Unreadable.
    static constexpr qint64 MaxSize = qint64(1) << 30;

    // Replaces the document by the file's content. Anything that is not a regular file, and a
    // file larger than maxSize bytes (when maxSize is not negative), is Unreadable without being
    // opened.
    ReadResult read(const QString &fileName, qint64 maxSize = -1);
    // The same checks and reading, giving the file's bytes as they are (empty unless Read).
    static ReadResult readFile(const QString &fileName, qint64 maxSize, QByteArray &bytes);
    // Bytes beyond MaxSize give an empty document.
    static ProfileDocument fromBytes(const QByteArray &bytes);
    // True when fromBytes() reads these bytes (after any byte-order mark) as UTF-8: they hold
    // something beyond ASCII and are valid UTF-8 throughout. Windows-1250 text that happens to
    // be valid UTF-8 (a capital such as "Ř" before "Š") reads so too, so a document written
    // back reads again as the same bytes only where this is false.
    static bool readsAsUtf8(QByteArrayView bytes);

    QByteArray toBytes() const;
    // Writes the whole document to a new file that then atomically replaces `fileName`, so that
    // a failure leaves the old file whole. False when it could not be written; *failure then
    // says why.
    bool write(const QString &fileName, FileWriteError *failure = nullptr) const;

    // The value stored for the key exactly as it stands after the first "="; a null text when the
    // section or the key is absent.
    QString value(QStringView section, QStringView key) const;
    // The same as the bytes in the file (Windows-1250); a null view when the section or the key is
    // absent. The view is valid until the document changes.
    QByteArrayView valueBytes(QStringView section, QStringView key) const;
    // The keys made of `prefix` and a number from 1 to `last` written with at least `digits`
    // digits ("Range01", "Range100", "Line001"), as a key read on its own finds them: the number
    // and the stored bytes of each key present, in rising order of the numbers. One pass over the
    // section, whatever `last` is; the views are valid until the document changes.
    struct NumberedValue
    {
        int number = 0;
        QByteArrayView bytes;
    };
    QList<NumberedValue> numberedValues(QStringView section, QStringView prefix, int digits,
                                        int last) const;

    // Replaces the key's value in place or adds the key (and its section). A line break or NUL
    // ends the value: a value can only be one line of the file.
    void setValue(QStringView section, QStringView key, const QString &value);

    // The case-folded names of the section's keys, in the order of the file; empty when the
    // section is absent.
    QStringList keys(QStringView section) const;

    bool isEmpty() const { return m_sections.isEmpty(); }

private:
    // Places are offsets into m_bytes. A line is its bytes without the line end.
    struct Line
    {
        quint32 start = 0;
        quint32 length = 0;
    };
    struct Section
    {
        quint32 header = 0; // the section line; for the lines before the first section, their start
        qint32 edited = -1; // its list of lines in m_edited once a change touched it
        bool indexed = false; // its keys are in m_keySlots (a section of many lines, as read)
    };
    // A key's first entry in a section: its line, where its value starts within the line, and
    // its place in the section's list of lines (-1 while the section is as read).
    struct Entry
    {
        Line line;
        quint32 valueStart = 0;
        qsizetype position = -1;
    };
    // A free place of the indexes.
    static constexpr quint32 FreeSlot = 0xFFFFFFFF;
    // One place of the key index: the name's hash and the start of its line.
    struct KeySlot
    {
        quint32 hash = 0;
        quint32 line = FreeSlot;
    };

    QByteArrayView bytesOf(quint32 start, quint32 length) const
    {
        return QByteArrayView(m_bytes.constData() + start, length);
    }
    // The line that starts at `start`, up to its line end.
    Line lineAt(quint32 start) const;
    bool hasHeader(qsizetype section) const { return section > 0 || !m_leadingLines; }
    QByteArrayView sectionName(qsizetype section) const;
    // The bytes of a section's lines as read: from after its section line to the next one.
    void bodyOf(qsizetype section, quint32 *begin, quint32 *end) const;
    template <typename Visit>
    void forEachLine(qsizetype section, Visit visit) const;

    // Appends bytes to m_bytes and gives their place.
    quint32 store(QByteArrayView bytes);
    // Gives the section a list of its lines, to be changed.
    QList<Line> &editedLines(qint32 section);
    void indexSection(qint32 section, QByteArrayView name);
    void indexKeys(qint32 section);
    static qsizetype tableSizeFor(qsizetype entries);

    // The first section of that name, or -1.
    qint32 findSection(QStringView name) const;
    // The first entry of the key in the section; a null line (start 0, length 0, position -1)
    // when there is none.
    Entry findKey(qint32 section, QStringView key) const;

    QByteArray m_bytes;    // the file's bytes, then the bytes of changed and added lines
    quint32 m_textEnd = 0; // the end of the bytes as read
    bool m_byteOrderMark = false;
    bool m_leadingLines = false;  // the first section is the lines before any section line
    qsizetype m_readSections = 0; // the sections as read come first
    QList<Section> m_sections;
    QList<QList<Line>> m_edited;
    // The first section of each name: its number in the bits of the table's size, the upper bits
    // of its name's hash above them (so that most places of other names are passed over without
    // reading their names); FreeSlot for a free place.
    QList<quint32> m_sectionSlots;
    qsizetype m_sectionsIndexed = 0;
    QList<KeySlot> m_keySlots; // the first entry of each key of the indexed sections
};

} // namespace Vorlix
