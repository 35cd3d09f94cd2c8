#pragma once

// Test doubles for the user-interaction interfaces: a scripted message-box fake that records every
// box and answers from a queue (a box nothing expected fails the running test), a busy pointer
// that counts, and a fixture that holds them together with an in-memory message log: the
// failure reports go to its boxes while it lives, and the tests' module context (TestContext())
// uses it.

#include "model/failure.h"
#include "model/messagelog.h"
#include "model/userinterface.h"

#include <QList>
#include <QString>

namespace Vorlix::Testing {

struct RecordedBox
{
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QString title;
};

class ScriptedUserInterface : public IUserInterface
{
public:
    // The next box is answered with `answer`. With a non-empty `textStart`, the box's text must
    // begin with it, or the test fails.
    void expect(MsgAnswer answer, const QString &textStart = QString());
    // Boxes that are only acknowledged with OK.
    void expectOk(const QString &textStart = QString()) { expect(MsgAnswer::Ok, textStart); }

    MsgAnswer msgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                     const QString &title) override;

    const QList<RecordedBox> &boxes() const { return m_boxes; }
    QStringList texts() const;
    int pendingAnswers() const { return static_cast<int>(m_script.size()); }
    void clear();

private:
    struct Expectation
    {
        MsgAnswer answer;
        QString textStart;
    };
    QList<Expectation> m_script;
    QList<RecordedBox> m_boxes;
};

class CountingBusyPointer : public IBusyPointer
{
public:
    void pushBusy() override
    {
        ++m_depth;
        ++m_pushes;
    }
    void popBusy() override { --m_depth; }
    int depth() const { return m_depth; }
    int pushes() const { return m_pushes; }

private:
    int m_depth = 0;
    int m_pushes = 0;
};

// Installs the fakes for its lifetime and restores what was there before.
class UiFixture
{
public:
    // The boxes go to `ui`, or to `boxes` when given.
    explicit UiFixture(IUserInterface *boxes = nullptr);
    ~UiFixture();
    UiFixture(const UiFixture &) = delete;
    UiFixture &operator=(const UiFixture &) = delete;

    ScriptedUserInterface ui;
    MemoryMessageLog log;
    CountingBusyPointer busy;

    IUserInterface &boxes() { return m_boxes; }
    UserSide side() { return UserSide{m_boxes, log, busy}; }
    // The fixture made last and still alive; null when none.
    static UiFixture *current();

private:
    IUserInterface &m_boxes;
    FailureReportFilter m_failureReports{m_boxes};
    UiFixture *m_previous;
};

} // namespace Vorlix::Testing
