/*
 * Finds the HTML user guide installed next to the program and shows it in one QTextBrowser window,
 * scrolled to a section. The Sections table maps windows to guide sections by their class.
 * GuideKey filters key presses for the whole application: F1 without modifiers opens the guide at
 * the section of the window in front. The guide opens over the open modal dialog if there is one,
 * else over the main window, and its window is reused while that parent stays the same.
 */
#include "app/common/userguide.h"

#include "app/common/dialogwindow.h"
#include "app/common/screenplace.h"
#include "model/userinterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

#include <utility>

namespace Vorlix {

namespace {

// The windows by their class, and the sections of the guide that tell about them.
const std::pair<const char *, const char *> Sections[] = {
    {"Vorlix::LimitInputDialog", "mez"},
    {"Vorlix::ProjectPropertiesDialog", "informace"},
    {"Vorlix::ComparisonWindow", "porovnani"},
    {"Vorlix::TrendWindow", "mereni"},
    {"Vorlix::CalibrationDialog", "kalibrace"},
    {"Vorlix::SeriesWindow", "serie"},
    {"Vorlix::SettingsDialog", "nastaveni"},
    {"Vorlix::AboutDialog", "o-programu"},
    {"QMessageBox", "hlaseni"},
};

} // namespace

QString userGuideFolder(const QString &programFolder)
{
    // Example: the program folder /usr/bin gives /usr/share/vorlix/guide.
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/vorlix/guide"));
}

QString userGuideFile()
{
    const QFileInfo file(QDir(userGuideFolder(QCoreApplication::applicationDirPath()))
                             .filePath(QStringLiteral("index.html")));
    // Empty when index.html is missing; showUserGuide then shows a warning box instead of a
    // window.
    return file.isFile() ? file.canonicalFilePath() : QString();
}

QWidget *showUserGuide(QWidget *parent, QWidget *openWindow, IUserInterface &ui,
                       const QString &section)
{
    // The window passed in is reused only if it is a QTextBrowser; anything else, or null, opens a
    // new one.
    auto *browser = qobject_cast<QTextBrowser *>(openWindow);
    if (!browser) {
        const QString file = userGuideFile();
        if (file.isEmpty()) {
            ui.msgBox(QStringLiteral("Příručka nebyla nalezena (share/vorlix/guide)."),
                      MsgButtons::Ok, MsgIcon::Warning, AppTitle);
            return nullptr;
        }
        browser = new QTextBrowser(parent);
        browser->setWindowFlag(Qt::Window);
        // Closing the window deletes it.
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setOpenExternalLinks(true);
        browser->setSource(QUrl::fromLocalFile(file));
        // The title comes from the loaded page's title element.
        browser->setWindowTitle(browser->documentTitle());
        // About 100 average characters wide and 45 lines high in the browser's font.
        browser->resize(browser->fontMetrics().averageCharWidth() * 100,
                        browser->fontMetrics().height() * 45);
        // Over the window it was opened from, and all of it on the screen.
        centerOver(browser, parent);
        keepOnScreenWhenFramed(browser);
    }
    QUrl page = browser->source();
    // The section becomes the URL fragment, and setSource is called only when the URL actually
    // changed.
    page.setFragment(section.isEmpty() ? QString() : section);
    if (page != browser->source())
        browser->setSource(page);
    // Without a section the view is sent to the top, even when the page itself did not change.
    if (section.isEmpty())
        browser->scrollToAnchor(QString()); // the top of the page
    browser->show();
    browser->raise();
    browser->activateWindow();
    return browser;
}

QString guideSectionOf(const QWidget *window)
{
    for (const auto &[className, section] : Sections) {
        // Table order decides, and the first listed class the window inherits wins. inherits
        // compares the qualified class names of the meta-object. A null window or an unlisted
        // class gives an empty section, which shows the top of the guide.
        if (window && window->inherits(className))
            return QString::fromLatin1(section);
    }
    return QString();
}

QStringList guideSections()
{
    QStringList sections;
    for (const auto &entry : Sections)
        sections.append(QString::fromLatin1(entry.second));
    return sections;
}

GuideKey::GuideKey(QWidget *mainWindow, IUserInterface &ui)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_ui(ui)
{
    // An application-wide filter sees key presses for every widget before they are delivered.
    qApp->installEventFilter(this);
}

void GuideKey::showFor(QWidget *front)
{
    // A modal window blocks every other: the guide opens over it then, and goes with it.
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *parent = modal ? modal : m_mainWindow;
    // A guide that was opened over a different parent than the current one is closed and reopened
    // over the current parent.
    if (m_guide && m_guide->parentWidget() != parent) {
        m_guide->close();
        m_guide = nullptr;
    }
    m_guide = showUserGuide(parent, m_guide, m_ui, guideSectionOf(front));
}

bool GuideKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return false;
    QWidget *front = static_cast<QWidget *>(watched)->window();
    // F1 pressed inside the guide itself is left to the guide.
    if (front == m_guide)
        return false;
    showFor(front);
    // The key is consumed, so the widget with focus never sees this F1.
    return true;
}

} // namespace Vorlix
