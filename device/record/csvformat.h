#pragma once

// The CSV the production record is written in: RFC 4180 (fields with a comma, a quote or a line
// end in quotes, quotes doubled), UTF-8, lines ending in CR LF.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Vorlix {

QString csvField(const QString &text);
// The fields quoted where needed, joined by commas, with CR LF.
QByteArray csvLine(const QStringList &fields);

struct CsvRows
{
    QList<QStringList> rows;
    // Where the last complete line ends: everything after it is a torn line (no line end outside
    // quotes), as a full disk or a power loss leaves it.
    qsizetype completeEnd = 0;
};

// Splits the bytes into lines and fields; a line end inside quotes belongs to its field. A last
// line without its line end is not among the rows.
CsvRows parseCsv(const QByteArray &bytes);

} // namespace Vorlix
