#pragma once

// Keys to be set in a profile file all at once. Applied to the file's bytes they give what
// setting them one by one with ProfileDocument::setValue() on the file's document and writing it
// out gives (the same rules: a key's first entry in the first section of its name changes in
// place, a new key goes after the last non-blank line of its section, a new section at the end),
// made in one pass over the bytes, without a document.

#include "model/safesave.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace Vorlix {

class ProfileChanges
{
public:
    // Names are without blanks around them, keys in the code page's bytes; each key is set once
    // per section. The value is the code page's bytes or a text encoded to them; a line break or
    // NUL ends it.
    void set(QStringView section, QByteArrayView key, QByteArrayView value);
    void set(QStringView section, QByteArrayView key, QStringView value);
    // The value as it stands now: changed by appending to it (the bytes of the code page), until
    // the next set().
    void appendToValue(QByteArrayView bytes);

    bool isEmpty() const { return m_changes.isEmpty(); }

    // The bytes of a file of `fileBytes` with the keys set, as ProfileDocument::toBytes() gives
    // them; no bytes for a new file.
    QByteArray appliedTo(const QByteArray &fileBytes) const;

    enum class Outcome {
        Written,
        Unreadable, // the old file exists but could not be read: left as it was
        NotWritten  // *failure says why
    };
    // Reads the file (a missing one counts as empty), applies the keys and replaces the file
    // atomically (writeFileWhole).
    Outcome applyToFile(const QString &fileName, FileWriteError *failure = nullptr) const;

private:
    struct Section
    {
        QByteArray name;
    };
    struct Change
    {
        qint32 section = 0;
        qint32 keyLength = 0;
        qsizetype key = 0; // the key's bytes in m_text, then the value's
        qsizetype valueLength = 0;
    };

    qint32 sectionIndex(QStringView section);
    void startChange(QStringView section, QByteArrayView key);
    void endValue();

    QList<Section> m_sections; // in the order of their first change
    QList<Change> m_changes;
    QVarLengthArray<char, 4096> m_text; // the keys and values
    qint32 m_lastSection = -1;
    bool m_valueEnded = false; // a line break or NUL ended the last value
};

} // namespace Vorlix
