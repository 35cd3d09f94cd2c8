#include "scripteduserinterface.h"

#include <QTest>

namespace Vorlix::Testing {

void ScriptedUserInterface::expect(MsgAnswer answer, const QString &textStart)
{
    m_script.append({answer, textStart});
}

MsgAnswer ScriptedUserInterface::MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                        const QString &title)
{
    m_boxes.append({text, buttons, icon, title});
    if (m_script.isEmpty()) {
        const QByteArray message = "Unexpected message box: " + text.toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
    const Expectation next = m_script.takeFirst();
    if (!next.textStart.isEmpty() && !text.startsWith(next.textStart)) {
        const QByteArray message = "Message box \"" + text.toUtf8() + "\" where \"" +
                                   next.textStart.toUtf8() + "\" was expected";
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }
    return next.answer;
}

QStringList ScriptedUserInterface::texts() const
{
    QStringList result;
    for (const RecordedBox &box : m_boxes)
        result.append(box.text);
    return result;
}

void ScriptedUserInterface::clear()
{
    m_script.clear();
    m_boxes.clear();
}

UiFixture::UiFixture()
    : m_previousUi(SetUserInterface(&ui))
    , m_previousLog(SetMessageLog(&log))
    , m_previousBusy(SetBusyPointer(&busy))
{}

UiFixture::~UiFixture()
{
    SetUserInterface(m_previousUi);
    SetMessageLog(m_previousLog);
    SetBusyPointer(m_previousBusy);
}

} // namespace Vorlix::Testing
