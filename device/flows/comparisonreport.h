#pragma once

// The comparison report: the text the comparison window shows and copies to the clipboard, and
// the writer that fills it from a module record and the project. The text lives as long as the
// application (also while the window is closed); the window shows it when it is refreshed.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace Vorlix {

class Project;

// One difference the report shows, for scripts: what differs and the two sides' values as the
// report writes them. A second project file stands in the module's place.
struct ComparisonDifference
{
    // "type", "outputs", "range", "columns" (how many), "limits" and "pattern" (of one column),
    // "period", "zero", "gain", "hyst".
    QString what;
    int column = 0; // the column of "limits" and "pattern" (from 1); 0 for the others
    QString project;
    QString module;

    friend bool operator==(const ComparisonDifference &, const ComparisonDifference &) = default;
};

// What the report compares: the module with the open project, or two project files.
enum class ComparisonKind { Module, Files };

// Which digit of a pattern is which output, for a pattern of `outputs` digits written highest
// output first: "první číslice je výstup 5, poslední výstup 0".
QString outputsOrderText(int outputs);

class ComparisonReport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Empties the text and shows the empty text.
    void logClear();
    // Appends indent blanks, the message and CR LF; does not show it yet.
    void logAddMessage(const QString &message, int indent);
    // Shows the text as it stands.
    void refreshLogText();

    const QString &text() const { return m_text; }
    // The differences of the report written since the last logClear, in the report's order.
    const QList<ComparisonDifference> &differences() const { return m_differences; }
    void addDifference(const ComparisonDifference &difference) { m_differences.append(difference); }

    // What the report written since the last logClear compares, and how many digits its patterns
    // have (0: nothing written yet).
    ComparisonKind kind() const { return m_kind; }
    int outputs() const { return m_outputs; }
    void setHeading(ComparisonKind kind, int outputs);

Q_SIGNALS:
    void textShown(const QString &text);

private:
    QString m_text;
    QList<ComparisonDifference> m_differences;
    ComparisonKind m_kind = ComparisonKind::Module;
    int m_outputs = 0;
};

// Writes the report of the differences between the module and the project, with `started` as the
// time the comparison began. Returns true when they agree.
bool writeComparison(ComparisonReport &report, const Project &project, const QString &projectFile,
                     const Project &module, const QDateTime &started);

// The same report for two project files: the second stands in the module's place, and the two
// files' names stand where the report names the module and the project. No module is involved.
bool writeFileComparison(ComparisonReport &report, const Project &first, const QString &firstFile,
                         const Project &second, const QString &secondFile,
                         const QDateTime &started);

} // namespace Vorlix
