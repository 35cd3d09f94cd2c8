#pragma once

// lstLog: the main window's message log. A list box whose lines LogAddMessage writes; it keeps
// the algorithm of model/messagelog.h and is installed as the lower layers' Log(). Long lines are
// never cut: a horizontal scroll bar appears, and a line the list shows only in part has itself
// as its tool-tip. A new line always scrolls into view, whatever line the user has selected.

#include "model/messagelog.h"

#include <QListWidget>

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

    // All lines, for the tests and the clipboard.
    QStringList lines() const;

    // The tool-tip at a point of the list's viewport: the whole line there when the list shows
    // it only in part, else empty (the list's own tool-tip applies).
    QString lineToolTipAt(const QPoint &viewportPos) const;

    // The log over this list.
    MessageLog &log() { return m_log; }

protected:
    bool viewportEvent(QEvent *event) override;

private:
    MessageLog m_log;
};

} // namespace Vorlix
