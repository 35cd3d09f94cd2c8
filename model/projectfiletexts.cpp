/*
 * Builds the E063 text for a file that did not load as a project. When the file could not even be
 * read, the reason follows as a second paragraph, both for command-line output and for the
 * window's log and error box.
 */
#include "model/projectfiletexts.h"

#include "model/fileguard.h"
#include "model/userinterface.h"

namespace Vorlix::ProjectFileText {

namespace {

QString withCause(const QString &cause)
{
    // An empty cause leaves E063 alone, so a readable file gets no blank second paragraph.
    return cause.isEmpty() ? E063 : E063 + QStringLiteral("\n\n") + cause;
}

} // namespace

QString readCause(const QString &fileName)
{
    return fileReadCause(fileName, ProjectFileMaxSize);
}

QString notAProject(const QString &fileName)
{
    return withCause(readCause(fileName));
}

void reportNotAProject(const UserSide &user, const QString &fileName)
{
    // Read once, so the log lines and the box show the same cause.
    const QString cause = readCause(fileName);
    user.log.addLine(E063, 5);
    if (!cause.isEmpty())
        user.log.addLine(cause, 5);
    user.ui.msgBox(withCause(cause), MsgButtons::Ok, MsgIcon::Error, AppTitle);
}

} // namespace Vorlix::ProjectFileText
