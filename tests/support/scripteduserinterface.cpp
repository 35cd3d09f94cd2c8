/*
 * Answers message boxes from a queue filled by expect() and records each box. It also keeps a
 * global pointer to the newest live UiFixture, each fixture remembering the one it replaced.
 */
#include "scripteduserinterface.h"

#include <QTest>

#include <utility>

namespace Vorlix::Testing {

void ScriptedUserInterface::expect(MsgAnswer answer, const QString &textStart)
{
    m_script.append({answer, textStart});
}

MsgAnswer ScriptedUserInterface::msgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                        const QString &title)
{
    m_boxes.append({text, buttons, icon, title});
    if (m_script.isEmpty()) {
        const QByteArray message = "Unexpected message box: " + text.toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        // qFail marks the test failed but returns here. A box with only OK is answered Ok, any
        // other Cancel.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
    const Expectation next = m_script.takeFirst();
    // A mismatch fails the test but still consumes the expectation and returns its answer.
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

namespace {
UiFixture *g_currentFixture = nullptr;
}

UiFixture::UiFixture(IUserInterface *boxes)
    : m_boxes(boxes ? *boxes : ui)
    , m_previous(std::exchange(g_currentFixture, this))
{}

UiFixture::~UiFixture()
{
    // Only the current fixture restores the previous one, so a fixture destroyed out of order
    // leaves the pointer as it is.
    if (g_currentFixture == this)
        g_currentFixture = m_previous;
}

UiFixture *UiFixture::current()
{
    return g_currentFixture;
}

} // namespace Vorlix::Testing
