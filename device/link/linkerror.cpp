/*
 * Turns a LinkError into the numbered message box the user sees. messageOf is the one table that
 * both linkErrorText and linkErrorTitle read, so a kind's text and its title always agree.
 * showLinkError builds the text first and returns without a box when the text is empty. Otherwise
 * it asks portdiagnosis for a hint and awaits an error box with an OK button, adding the hint as a
 * second paragraph when there is one.
 */
#include "device/link/linkerror.h"

#include "device/link/modulecontext.h"
#include "device/link/portdiagnosis.h"
#include "model/userinterface.h"

namespace Vorlix {

namespace {

// One row of the table: the text that goes before the OS error code, and whether the box is titled
// with AppTitle (true) or left untitled so the platform default shows (false).
struct PortMessage
{
    QString text;
    bool vorlixTitle;
};

PortMessage messageOf(const LinkError &error)
{
    // Cancelled and Failed break out to the empty message, so a stop or an unexpected failure
    // yields no text and showLinkError shows nothing.
    switch (error.kind) {
    case LinkErrorKind::Open:
        // The only message that names the device: error.device is placed between the prefix and
        // the rest of the text.
        return {QStringLiteral("E037: Port ") + error.device +
                    QStringLiteral("není dostupný! Chyba:"),
                true};
    case LinkErrorKind::QueueSizes:
        return {QStringLiteral("E038: Nelze nastavit vyrovnávací buffery pro COMX! Chyba: "),
                false};
    case LinkErrorKind::Timeouts:
        return {QStringLiteral("E039: Nelze nastavit TimeOut pro COMX! Chyba: Y"), false};
    case LinkErrorKind::LineMode:
        return {QStringLiteral("E040: Nelze vytvořit DCB pro COMX! Chyba: "), true};
    case LinkErrorKind::LineSettings:
        return {QStringLiteral("E041: Nelze nastavit DCB pro COMX! Chyba: "), true};
    case LinkErrorKind::Write:
        return {QStringLiteral("E042: Chyba při zápisu dat: "), false};
    case LinkErrorKind::WaitTransmit:
        return {QStringLiteral("E043: Problém při zápisu! Chyba: "), true};
    case LinkErrorKind::Read:
        return {QStringLiteral("E044: Problém při čtení! Chyba: "), true};
    case LinkErrorKind::Discard:
        return {QStringLiteral("E045: Nelze vyprázdnit buffery komunikačního portu! Chyba: "),
                true};
    case LinkErrorKind::Close:
        return {QStringLiteral("E046: Nelze zrušit handle na komunikační port! Chyba: "), false};
    case LinkErrorKind::Cancelled:
    case LinkErrorKind::Failed:
        break;
    }
    return {QString(), false};
}

} // namespace

QString linkErrorText(const LinkError &error)
{
    const PortMessage message = messageOf(error);
    // The OS code follows the text with no separator, e.g. osError 2 gives "...Chyba:2". An empty
    // text stays empty, so a bare number never appears.
    return message.text.isEmpty() ? QString() : message.text + QString::number(error.osError);
}

QString linkErrorTitle(const LinkError &error)
{
    return messageOf(error).vorlixTitle ? AppTitle : QString();
}

QCoro::Task<void> showLinkError(const ModuleContext &context, LinkError error)
{
    const QString text = linkErrorText(error);
    if (text.isEmpty())
        co_return;
    // A port that cannot be opened also says why, under the message and in the log.
    const QString hint = portOpenHintFor(error);
    // portOpenHintFor returns empty for every kind but Open, so all other kinds take this plain
    // box.
    if (hint.isEmpty()) {
        co_await askUser(context.user(), text, MsgButtons::Ok, MsgIcon::Error,
                         linkErrorTitle(error));
        co_return;
    }
    // The hint is logged before the box is awaited, so the line is already in the log while the
    // box is open.
    context.messages().addLine(hint);
    co_await askUser(context.user(), text + QStringLiteral("\n\n") + hint, MsgButtons::Ok,
                     MsgIcon::Error, linkErrorTitle(error));
}

} // namespace Vorlix
