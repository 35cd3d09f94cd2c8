#pragma once

// Boxes that nobody sees, for work that tries something quietly and tells what happened in its
// own words: their texts are kept, and each box is answered with its cancelling button.

#include "model/userinterface.h"

#include <QString>
#include <QStringList>

namespace Vorlix {

// The button that answers a box without agreeing to anything: OK for a notice, No for a yes/no
// question, Cancel otherwise.
MsgAnswer cancellingAnswer(MsgButtons buttons);

class CollectingUserInterface final : public IUserInterface
{
public:
    MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                     const QString &title = QString()) override;
    QStringList texts;
};

} // namespace Vorlix
