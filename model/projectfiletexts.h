#pragma once

// The messages about opening and saving project files, shown by the window's project handling
// and by vorlix-cli.

#include <QString>

namespace Vorlix {
struct UserSide;
}

namespace Vorlix::ProjectFileText {

// The file is not a project file (Project::Load answered -1).
inline const QString E063 = QStringLiteral("E063: Neznámý typ souboru, projekt nebyl otevřen.");
// Why a file that gave E063 could not even be read (its rights, its size, a folder or a FIFO in
// its place): a sentence naming the file; empty when it was read or is not there.
QString readCause(const QString &fileName);
// E063 and, when the file could not be read, that cause as its second paragraph: vorlix-cli's
// message.
QString notAProject(const QString &fileName);
// The window's report: E063 in the log at indent 5, the cause as a line of its own after it, and
// both in the error box.
void reportNotAProject(const UserSide &user, const QString &fileName);

// The project was loaded with repairs (Project::Load answered 0): two log lines.
inline const QString E011 =
    QStringLiteral("E011: Soubor projektu byl zřejmě poškozen nebo změněn,");
inline const QString E011Continued =
    QStringLiteral("      některá data musela být doplněna či upravena.");
// An unexpected failure (reported before) ended the loading: vorlix-cli uses no such project.
inline const QString LoadFailed =
    QStringLiteral("Načítání projektu skončilo chybou, projekt nelze použít.");
// The project file could not be written.
inline const QString E064 = QStringLiteral("E064: Projekt se nepodařilo uložit.");

} // namespace Vorlix::ProjectFileText
