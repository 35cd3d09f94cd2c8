/*
 * Finds the guide's index page and shows it in a browser window: UserGuideFile tries the folder
 * installed beside the executable before the source tree's, and ShowUserGuide builds a window only
 * when given none, then brings whichever it has to the front.
 */
#include "app/userguide.h"

#include "model/userinterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace Vorlix {

QString UserGuideFile()
{
    const QString page = QStringLiteral("index.html");
    const QStringList folders = {
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("../share/doc/vorlix/prirucka")),
        QStringLiteral(VORLIX_GUIDE_SOURCE_DIR),
    };
    // The first folder holding index.html wins; the canonical path resolves the "../" step.
    for (const QString &folder : folders) {
        const QFileInfo file(QDir(folder).filePath(page));
        if (file.isFile())
            return file.canonicalFilePath();
    }
    return QString();
}

QWidget *ShowUserGuide(QWidget *parent, QWidget *openWindow, IUserInterface &ui)
{
    if (!openWindow) {
        const QString file = UserGuideFile();
        if (file.isEmpty()) {
            ui.msgBox(QStringLiteral("Příručka nebyla nalezena (share/doc/vorlix/prirucka)."),
                      MsgButtons::Ok, MsgIcon::Warning, AppTitle);
            return nullptr;
        }
        auto *browser = new QTextBrowser(parent);
        browser->setWindowFlag(Qt::Window);
        // The window deletes itself when closed, so a pointer kept from the return value must not
        // be used after that.
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setOpenExternalLinks(true);
        browser->setSource(QUrl::fromLocalFile(file));
        browser->setWindowTitle(browser->documentTitle());
        // About 100 average characters wide and 45 lines high in the browser's font.
        browser->resize(browser->fontMetrics().averageCharWidth() * 100,
                        browser->fontMetrics().height() * 45);
        openWindow = browser;
    }
    openWindow->show();
    openWindow->raise();
    openWindow->activateWindow();
    return openWindow;
}

} // namespace Vorlix
