/*
 * Records each box's text in the list and answers it with its cancelling button, so quiet work
 * never agrees to anything.
 */
#include "model/collectedboxes.h"

namespace Vorlix {

MsgAnswer cancellingAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Cancel;
    }
    // Reached for any buttons value the switch does not list.
    return MsgAnswer::Cancel;
}

MsgAnswer CollectingUserInterface::msgBox(const QString &text, MsgButtons buttons, MsgIcon,
                                          const QString &)
{
    texts << text;
    return cancellingAnswer(buttons);
}

} // namespace Vorlix
