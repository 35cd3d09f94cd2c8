#pragma once

// The user guide: Czech HTML pages with pictures of the windows, kept with the program's data in
// share/vorlix/guide beside the program's bin folder (/usr/share/vorlix/guide), not among the
// documentation that minimal installations leave out. The build lays a copy out the same way
// beside its programs, so a program run from its build folder finds it too. F1 opens the guide at
// the section of the window in front.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace Vorlix {

class IUserInterface;

// The guide's folder for a program in `programFolder`: share/vorlix/guide beside it.
QString userGuideFolder(const QString &programFolder);
// The guide's first page beside this program; empty when it is not there.
QString userGuideFile();

// Opens the guide in a window of its own over `parent`, at `section` (an anchor of the page; the
// top when empty), placed on the screen. A window already open comes to the front and moves to
// the section. Says so in a box of ui when the guide is missing. Returns the window, or nullptr.
QWidget *showUserGuide(QWidget *parent, QWidget *openWindow, IUserInterface &ui,
                       const QString &section = QString());

// The guide's section on `window` (the main window: none, the top of the page).
QString guideSectionOf(const QWidget *window);
// Every section a window leads to.
QStringList guideSections();

// F1 in any window of the program opens the guide at that window's section; a modal dialog
// keeps the guide over itself, so that it can be read while the dialog waits.
class GuideKey final : public QObject
{
public:
    GuideKey(QWidget *mainWindow, IUserInterface &ui);

    // Opens the guide at the section of `front` (over it when it is modal).
    void showFor(QWidget *front);
    QWidget *guide() const { return m_guide; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_mainWindow;
    IUserInterface &m_ui;
    QPointer<QWidget> m_guide;
};

} // namespace Vorlix
