/*
 * Reads and writes the program settings through a ProfileDocument. loadSettings reads the file,
 * bounds every placement by the primary screen's size in twips, places the main window and fills
 * the settings record and the recent-files group. saveSettings first reads the existing file into
 * the document, sets its own keys on it and writes it back. Each routine runs inside a guarded
 * block named after it, with numbered steps marked by at(). The helpers in the anonymous namespace
 * turn a missing or non-numeric key into the Missing marker, and then into 0, a replacement value
 * or a bounded value.
 */
#include "app/mainwindow/settingsio.h"

#include "app/common/screenplace.h"
#include "app/common/twips.h"
#include "app/mainwindow/recentfiles.h"
#include "model/failure.h"
#include "model/portpreferences.h"
#include "model/profilefile.h"
#include "model/programsettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vorlix {

namespace {

// Section names of the settings file; CellMarks and Zoom below are key names inside the Editor
// section.
const QString Paths = QStringLiteral("Paths");
const QString WindowsPos = QStringLiteral("WindowsPos");
const QString RecentFiles = QStringLiteral("RecentFiles");
const QString Editor = QStringLiteral("Editor");
const QString CellMarks = QStringLiteral("CellMarks");
const QString Zoom = QStringLiteral("Zoom");
// The main window's whole placement as Qt keeps it (base64): size, place, screen and state.
const QString MainGeometry = QStringLiteral("MainWndGeometry");

// What a missing or empty key reads as.
constexpr qint64 Missing = -100;

// The smallest sizes of the comparison window and what a smaller stored size becomes.
constexpr qint64 CompareMinHeight = 3675;
// A stored LogWndWidth of 7000 twips is below 8010 and reads as CompareDefaultSize, 5325; one of
// 9000 stays 9000 unless the screen is narrower.
constexpr qint64 CompareMinWidth = 8010;
constexpr qint64 CompareDefaultSize = 5325;

// Key of recent-file slot n, padded to at least two digits: 1 gives File01, 12 gives File12, and
// 100 gives File100.
QString recentKey(int n)
{
    return QStringLiteral("File%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A whole number of the placement key; the marker when it is missing or no number.
qint64 readWhole(const ProfileDocument &document, const QString &key)
{
    // An absent key gives no text and so the marker, without any attempt to parse it.
    const std::optional<QString> text = iniKeyFind(document, WindowsPos, key, Missing);
    if (!text)
        return Missing;
    // The text is parsed within the qint32 bounds; anything iniTextToWhole rejects falls back to
    // Missing (-100).
    return iniTextToWhole(*text, std::numeric_limits<qint32>::min(),
                          std::numeric_limits<qint32>::max())
        .value_or(Missing);
}

// A placement value: below 0 gives 0, above `upper` gives upper.
qint32 readPosition(const ProfileDocument &document, const QString &key, qint64 upper)
{
    const qint64 value = readWhole(document, key);
    // A missing key reads as -100 and so becomes position 0.
    if (value < 0)
        return 0;
    // The upper bound is raised to 0 when negative, which happens when the window is larger than
    // the screen: a 12000-twip window on an 11520-twip screen gives -480, so the position is 0.
    return static_cast<qint32>(std::min(value, std::max<qint64>(upper, 0)));
}

// A size value: below `minimum` gives `replacement`, above `upper` gives upper.
qint32 readSize(const ProfileDocument &document, const QString &key, qint64 minimum,
                qint64 replacement, qint64 upper)
{
    const qint64 value = readWhole(document, key);
    // Missing (-100) is below every minimum used here, so an absent key always gives the
    // replacement.
    if (value < minimum)
        return static_cast<qint32>(replacement);
    // Unlike readPosition, the upper bound here is not raised to 0; callers pass the screen size.
    return static_cast<qint32>(std::min(value, upper));
}

QString readPath(const ProfileDocument &document, const QString &key)
{
    // An absent path key reads as an empty string.
    return iniKeyFind(document, Paths, key, Missing).value_or(QString());
}

} // namespace

// Uses the primary screen's pixel size, or 1024×768 when there is no screen, and scales each side
// separately: 1920 pixels at 15 twips per pixel give 28800 twips.
QSize screenSizeTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->size() : QSize(1024, 768);
    return QSize(static_cast<int>(std::lround(pixels.width() * twipsPerPixelX())),
                 static_cast<int>(std::lround(pixels.height() * twipsPerPixelY())));
}

void loadSettings(const QString &settingsFile, ProgramSettings &settings, QWidget *mainWindow,
                  quint16 recentGroup)
{
    guardedVoid(QStringLiteral("Shared.LoadSettings"), [&](Steps &at) {
        at(10);
        ProfileDocument document;
        document.read(settingsFile);
        // The screen size in twips bounds every size and position read below.
        const QSize screen = screenSizeTwips();
        at(20);
        // Without a main window, only the comparison window, paths, recent files and preferences
        // are read.
        if (mainWindow) {
            // The size the user gave the window, never below its own (which is its minimum).
            const qint64 width = readWhole(document, QStringLiteral("MainWndWidth"));
            const qint64 height = readWhole(document, QStringLiteral("MainWndHeight"));
            // Both keys must be positive; a missing key (-100) or a 0 leaves the window's current
            // size untouched.
            if (width > 0 && height > 0) {
                const QSize least = mainWindow->minimumSize();
                // Each side is cut to the screen in twips before it is converted: a stored 40000
                // on a 28800-twip screen becomes 28800.
                mainWindow->resize(
                    std::max(twipsToPixelsX(double(std::min(width, qint64(screen.width())))),
                             least.width()),
                    std::max(twipsToPixelsY(double(std::min(height, qint64(screen.height())))),
                             least.height()));
            }
            if (readWhole(document, QStringLiteral("MainWndMaximized")) == 1)
                mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMaximized);
            // The frame geometry is read after the resize, so the bounds for top and left use the
            // new outer size, decorations included, and keep the whole frame on the screen.
            const QRect outer = mainWindow->frameGeometry();
            const qint32 top = readPosition(document, QStringLiteral("MainWndTop"),
                                            screen.height() - pixelsToTwipsY(outer.height()));
            const qint32 left = readPosition(document, QStringLiteral("MainWndLeft"),
                                             screen.width() - pixelsToTwipsX(outer.width()));
            mainWindow->move(twipsToPixelsX(left), twipsToPixelsY(top));
            // Where Qt kept the whole placement, it is taken as it was left; the window stays
            // within the free area of its screen either way.
            const QByteArray geometry =
                QByteArray::fromBase64(iniKeyFind(document, WindowsPos, MainGeometry, Missing)
                                           .value_or(QString())
                                           .toLatin1());
            if (!geometry.isEmpty())
                mainWindow->restoreGeometry(geometry);
            keepOnScreen(mainWindow);
        }
        at(30);
        // Height and width are read first because the bounds for left and top depend on them: a
        // width of 9000 on a 28800-twip screen lets left go up to 19800.
        settings.compareWindowHeight =
            readSize(document, QStringLiteral("LogWndHeight"), CompareMinHeight, CompareDefaultSize,
                     screen.height());
        settings.compareWindowWidth = readSize(document, QStringLiteral("LogWndWidth"),
                                               CompareMinWidth, CompareDefaultSize, screen.width());
        settings.compareWindowLeft = readPosition(document, QStringLiteral("LogWndLeft"),
                                                  screen.width() - settings.compareWindowWidth);
        settings.compareWindowTop = readPosition(document, QStringLiteral("LogWndTop"),
                                                 screen.height() - settings.compareWindowHeight);
        at(40);
        settings.openPath = readPath(document, QStringLiteral("OpenPath"));
        settings.savePath = readPath(document, QStringLiteral("SavePath"));
        at(50);
        QStringList files;
        // Slots are read from File01 on and stop at the first absent key or "-", so a gap ends the
        // list. With File01=a, File02=b and File03="-", the list is [a, b], and b ends up newest
        // in the group.
        for (int n = 1;; ++n) {
            const std::optional<QString> value =
                iniKeyFind(document, RecentFiles, recentKey(n), Missing);
            if (!value || *value == QLatin1String("-"))
                break;
            files.append(*value);
        }
        // An empty list leaves the group as it is, and a record without a recent-files list skips
        // this step.
        if (!files.isEmpty() && settings.recentFiles)
            settings.recentFiles->setFileList(recentGroup, files);
        at(60);
        readPortPreferences(document, settings);
        // Cell marks are on unless the key is exactly "0"; an absent key reads as an empty string
        // and so turns them on.
        settings.cellMarks = iniKeyFind(document, Editor, CellMarks, Missing).value_or(QString()) !=
                             QLatin1String("0");
        // The editor keeps the factor within its limits; no number, or none above 0, is 1.
        const double zoom =
            iniTextToFloat(iniKeyFind(document, Editor, Zoom, Missing).value_or(QString()))
                .value_or(1.0);
        settings.editorZoom = zoom > 0 ? zoom : 1.0;
    });
}

bool saveSettings(const QString &settingsFile, const ProgramSettings &settings,
                  const QWidget *mainWindow, quint16 recentGroup)
{
    return guarded(QStringLiteral("Shared.SaveSettings"), false, [&](Steps &at) {
        at(10);
        ProfileDocument document;
        // Starting from the file's current contents, only the keys set below are changed.
        document.read(settingsFile);
        iniKeySet(document, Paths, QStringLiteral("OpenPath"), settings.openPath);
        iniKeySet(document, Paths, QStringLiteral("SavePath"), settings.savePath);
        at(20);
        // The frame's top and left are stored, which are the same values that loadSettings bounds
        // with the frame size.
        if (mainWindow) {
            const QRect outer = mainWindow->frameGeometry();
            iniKeySet(document, WindowsPos, QStringLiteral("MainWndTop"),
                      QString::number(pixelsToTwipsY(outer.top())));
            iniKeySet(document, WindowsPos, QStringLiteral("MainWndLeft"),
                      QString::number(pixelsToTwipsX(outer.left())));
        }
        at(30);
        iniKeySet(document, WindowsPos, QStringLiteral("LogWndLeft"),
                  QString::number(settings.compareWindowLeft));
        iniKeySet(document, WindowsPos, QStringLiteral("LogWndTop"),
                  QString::number(settings.compareWindowTop));
        iniKeySet(document, WindowsPos, QStringLiteral("LogWndHeight"),
                  QString::number(settings.compareWindowHeight));
        iniKeySet(document, WindowsPos, QStringLiteral("LogWndWidth"),
                  QString::number(settings.compareWindowWidth));
        if (mainWindow) {
            const bool maximized = mainWindow->isMaximized();
            const QRect normal = mainWindow->normalGeometry();
            // A maximized window stores its normal size, so a file read without the maximized flag
            // gives the restored size. When the normal geometry is invalid, the current size is
            // stored instead.
            const QSize size = maximized && normal.isValid() ? normal.size() : mainWindow->size();
            iniKeySet(document, WindowsPos, QStringLiteral("MainWndWidth"),
                      QString::number(pixelsToTwipsX(size.width())));
            iniKeySet(document, WindowsPos, QStringLiteral("MainWndHeight"),
                      QString::number(pixelsToTwipsY(size.height())));
            iniKeySet(document, WindowsPos, QStringLiteral("MainWndMaximized"),
                      maximized ? QStringLiteral("1") : QStringLiteral("0"));
            // The whole Qt placement is written on every save; loadSettings prefers it over the
            // separate keys.
            iniKeySet(document, WindowsPos, MainGeometry,
                      QString::fromLatin1(mainWindow->saveGeometry().toBase64()));
        }
        at(40);
        // A record without a recent-files list writes only File01 = "-".
        const QStringList files =
            settings.recentFiles ? settings.recentFiles->getFilelist(recentGroup) : QStringList();
        for (int i = 0; i < files.size(); ++i)
            iniKeySet(document, RecentFiles, recentKey(i + 1), files.at(i));
        // The "-" ends the list for loadSettings. With three files, File01 to File03 are written
        // and File04 is "-". A File05 left by an earlier save stays in the file but is never read.
        iniKeySet(document, RecentFiles, recentKey(static_cast<int>(files.size()) + 1),
                  QStringLiteral("-"));
        at(50);
        writePortPreferences(document, settings);
        iniKeySet(document, Editor, CellMarks,
                  settings.cellMarks ? QStringLiteral("1") : QStringLiteral("0"));
        iniKeySet(document, Editor, Zoom, floatToIniText(settings.editorZoom));
        at(60);
        // The routine's result is whether the document could be written.
        return document.write(settingsFile);
    });
}

} // namespace Vorlix
