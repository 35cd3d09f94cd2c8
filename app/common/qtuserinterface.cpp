/*
 * Shows message boxes as QMessageBox with Czech captions, either blocking in msgBox or awaited as
 * a coroutine in ask. Both use setUpBox, which adds the buttons and records which answer each
 * gives, and answerOf, which maps the clicked button back to its answer. boxParent picks the
 * window a box belongs to. WaitCursor counts nested busy calls and changes the override cursor
 * only at the outermost call.
 */
#include "app/common/qtuserinterface.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <QCoro/QCoroSignal>

namespace Vorlix {

namespace {

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    // Also the result for MsgIcon::None and for any value outside the enum.
    return QMessageBox::NoIcon;
}

struct ButtonSpec
{
    MsgAnswer answer;
    QString caption;
    QMessageBox::ButtonRole role;
};

QList<ButtonSpec> buttonsOf(MsgButtons buttons)
{
    const ButtonSpec ok{MsgAnswer::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole};
    const ButtonSpec cancel{MsgAnswer::Cancel, QStringLiteral("Storno"), QMessageBox::RejectRole};
    const ButtonSpec yes{MsgAnswer::Yes, QStringLiteral("&Ano"), QMessageBox::YesRole};
    const ButtonSpec no{MsgAnswer::No, QStringLiteral("&Ne"), QMessageBox::NoRole};
    switch (buttons) {
    case MsgButtons::Ok:
        return {ok};
    case MsgButtons::OkCancel:
        return {ok, cancel};
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        return {yes, no};
    case MsgButtons::YesNoCancel:
        return {yes, no, cancel};
    }
    // A value outside the enum gets a single OK button.
    return {ok};
}

} // namespace

QWidget *QtUserInterface::boxParent() const
{
    // The order is: the open modal dialog, then the main window while it is visible, then whatever
    // window is active. There may be no active window, and the box then has no parent.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (m_mainWindow && m_mainWindow->isVisible())
        return m_mainWindow->window();
    return QApplication::activeWindow();
}

namespace {

using Answers = QList<QPair<QAbstractButton *, MsgAnswer>>;

// Texts, icon and buttons of a box; the answers its buttons give.
Answers setUpBox(QMessageBox &box, const QString &text, MsgButtons buttons, MsgIcon icon,
                 const QString &title)
{
    box.setIcon(boxIcon(icon));
    box.setWindowTitle(title.isEmpty() ? AppTitle : title);
    box.setText(text);
    // Plain text: file names and module replies must never be read as markup.
    box.setTextFormat(Qt::PlainText);

    Answers answers;
    const QList<ButtonSpec> specs = buttonsOf(buttons);
    for (const ButtonSpec &spec : specs)
        answers.append({box.addButton(spec.caption, spec.role), spec.answer});
    // YesNoDefaultNo makes No, the last button, the default; every other set defaults to its first
    // button, OK or Yes.
    const auto &defaultButton =
        buttons == MsgButtons::YesNoDefaultNo ? answers.last() : answers.first();
    box.setDefaultButton(qobject_cast<QPushButton *>(defaultButton.first));
    // Escape and the close box: the cancelling button (Cancel, else No, else OK).
    box.setEscapeButton(answers.last().first);
    return answers;
}

MsgAnswer answerOf(const QMessageBox &box, const Answers &answers)
{
    for (const auto &[button, answer] : answers) {
        if (box.clickedButton() == button)
            return answer;
    }
    // When no recorded button was clicked, the result is the last answer, the same one Escape
    // gives.
    return answers.last().second;
}

} // namespace

MsgAnswer QtUserInterface::msgBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                  const QString &title)
{
    QMessageBox box(boxParent());
    const Answers answers = setUpBox(box, text, buttons, icon, title);
    box.exec();
    return answerOf(box, answers);
}

QCoro::Task<MsgAnswer> QtUserInterface::ask(QString text, MsgButtons buttons, MsgIcon icon,
                                            QString title)
{
    // The QPointer becomes null if the box is deleted together with its parent while the coroutine
    // waits.
    const QPointer<QMessageBox> box = new QMessageBox(boxParent());
    const Answers answers = setUpBox(*box, text, buttons, icon, title);
    box->open();
    co_await qCoro(box.data(), &QMessageBox::finished);
    if (!box)
        co_return answers.last().second; // gone with its window
    const MsgAnswer answer = answerOf(*box, answers);
    // The box was created on the heap for this call and is freed here once its answer has been
    // read.
    box->deleteLater();
    co_return answer;
}

void WaitCursor::pushBusy()
{
    // Only the first push sets the cursor. Without a QApplication the depth is still counted, but
    // no cursor is set.
    if (m_depth++ == 0 && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WaitCursor::popBusy()
{
    // A pop without a matching push is ignored, so the depth never goes negative; only the pop
    // that brings it to zero restores the cursor.
    if (m_depth > 0 && --m_depth == 0 && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

} // namespace Vorlix
