#pragma once

// logList: the main window's message log. A list box whose lines logAddMessage writes; it keeps
// the algorithm of model/messagelog.h and is the window's message log (log()). Long lines are
// never cut: a horizontal scroll bar appears, and a line the list shows only in part has itself
// as its tool-tip. A new line always scrolls into view, whatever line the user has selected.
//
// Each line remembers when it was written (the tool-tip of a whole line). The list keeps the
// newest MaxLines lines; lines dropped at the top, or cleared, keep their numbers (count() goes on
// counting), so a position a running command holds still names its own line, or none. The context
// menu copies the selected or all lines, saves them with their times, and clears the list.

#include "model/messagelog.h"

#include <QDateTime>
#include <QListWidget>

#include <functional>

class QMenu;

namespace Vorlix {

class LogListBox final : public QListWidget, public LogLines
{
    Q_OBJECT

public:
    explicit LogListBox(QWidget *parent = nullptr);

    int count() const override;
    QString line(int index) const override;
    void insertLine(int index, const QString &text) override;
    void setLine(int index, const QString &text) override;
    int selectedIndex() const override;
    void select(int index) override;
    // The list stops painting while it changes; afterwards it repaints and pending window events
    // run, so that the log follows long transfers.
    void beginChange() override;
    void endChange() override;

    // All lines shown, for the tests and the clipboard.
    QStringList lines() const;

    // The tool-tip at a point of the list's viewport: the whole line there when the list shows
    // it only in part, else empty (the list's own tool-tip applies).
    QString lineToolTipAt(const QPoint &viewportPos) const;
    static constexpr int MaxLines = 10000;
    // When the shown line was written.
    QDateTime lineTime(int row) const;
    // The selected lines, one per line of text; all of them.
    QString selectedText() const;
    QString allText() const;
    // All lines with their times ("13.12.2026 03:41:07  text"), as saved.
    QString textWithTimes() const;
    // Saves textWithTimes() as UTF-8; false (and the reason in *error) when it cannot.
    bool saveTo(const QString &fileName, QString *error = nullptr) const;
    // Empties the list.
    void clearLines();
    // The context menu's entries: "Kopírovat", "Kopírovat vše", "Uložit do souboru…", "Vymazat".
    QMenu *createContextMenu(QWidget *parent);

    // The log over this list.
    MessageLog &log() { return m_log; }
    // The file saved last, where the save dialog starts (empty: the home folder).
    void setLastSavedFile(std::function<QString()> file) { m_lastSavedFile = std::move(file); }

protected:
    bool viewportEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void saveWithDialog();

    MessageLog m_log;
    std::function<QString()> m_lastSavedFile;
    int m_dropped = 0; // lines no longer shown at the top
};

} // namespace Vorlix
