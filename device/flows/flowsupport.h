#pragma once

// Small pieces the module commands and transactions share: the messages more than one of them
// shows, and the error box.

#include <QString>

#include <QCoro/QCoroTask>

namespace Vorlix {

namespace FlowText {
inline const QString E030 = QStringLiteral("E030: Není otevřen žádný projekt!");
inline const QString E031 = QStringLiteral("E031: Chyba při zápisu: Modul neodpovídá");
inline const QString E035 = QStringLiteral("E035: Nepodařilo se ověřit typ připojeného modulu!");
inline const QString E013 = QStringLiteral("E013: Nepodporovaný firmware!");
inline const QString E060 = QStringLiteral("E060: Projekt nelze zapsat!");
inline const QString CheckingModule = QStringLiteral("Ověřuji typ připojeného modulu ... ");
inline const QString Done = QStringLiteral("hotovo");
inline const QString Failed = QStringLiteral("chyba");
inline const QString DoneCapital = QStringLiteral("Hotovo");
inline const QString FailedCapital = QStringLiteral("Chyba");
} // namespace FlowText

// Indents of the message log: headings, step lines, findings below a step line.
constexpr int HeadingIndent = 0;
constexpr int StepIndent = 5;
constexpr int FindingIndent = 10;

struct ModuleContext;

// An error box: error icon, OK, the application title; the command waits for it.
QCoro::Task<void> showError(const ModuleContext &context, QString text);

class Project;
// The project has a switching table with at least one column (a Write or Verify needs one).
bool hasSwitchingTable(const Project &project);

} // namespace Vorlix
