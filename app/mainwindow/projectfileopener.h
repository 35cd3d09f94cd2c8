#pragma once

// Opens the project file named on the command line, at start or handed over by a second start:
// the way "&Otevřít..." opens a file once it is chosen (asking to save the current project
// first), with the window raised. A file that arrives while a dialog, a box or a module command
// is in progress waits until they are over.

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace Vorlix {

class MainWindow;

class ProjectFileOpener : public QObject
{
    Q_OBJECT

public:
    explicit ProjectFileOpener(MainWindow &window, QObject *parent = nullptr);

public Q_SLOTS:
    void open(const QString &fileName);

private:
    bool windowBusy() const;
    void openPending();

    MainWindow &m_window;
    QStringList m_pending;
    QTimer m_retry;
    bool m_opening = false;
};

} // namespace Vorlix
