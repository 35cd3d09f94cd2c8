#pragma once

// The comparison report: the text the comparison window shows and copies to the clipboard, and
// the writer that fills it from a module record and the project. The text lives as long as the
// application (also while the window is closed); the window shows it when it is refreshed.

#include <QDateTime>
#include <QObject>
#include <QString>

namespace Vorlix {

class Project;

class ComparisonReport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Empties the text and shows the empty text.
    void LogClear();
    // Appends indent blanks, the message and CR LF; does not show it yet.
    void LogAddMessage(const QString &message, int indent);
    // Shows the text as it stands.
    void RefreshLogText();

    const QString &text() const { return m_text; }

Q_SIGNALS:
    void textShown(const QString &text);

private:
    QString m_text;
};

// Writes the report of the differences between the module and the project, with `started` as the
// time the comparison began. Returns true when they agree.
bool WriteComparison(ComparisonReport &report, const Project &project, const QString &projectFile,
                     const Project &module, const QDateTime &started);

// The same report for two project files: the second stands in the module's place, and the two
// files' names stand where the report names the module and the project. No module is involved.
bool WriteFileComparison(ComparisonReport &report, const Project &first, const QString &firstFile,
                         const Project &second, const QString &secondFile,
                         const QDateTime &started);

} // namespace Vorlix
