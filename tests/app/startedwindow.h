#pragma once

// A started main window on a settings file of its own, with a scripted user interface.

#include "app/mainwindow/mainwindow.h"
#include "model/programsettings.h"
#include "scripteduserinterface.h"

#include <QTemporaryDir>

namespace Vorlix::Testing {

class StartedWindow
{
public:
    StartedWindow()
        : settings(dir.filePath(QStringLiteral("settings.ini")))
        , window(settings, nullptr, &fixture.ui, &fixture.busy)
    {
        started = window.setUpContents();
    }

    UiFixture fixture;
    QTemporaryDir dir;
    QString settings;
    MainWindow window;
    bool started = false;
};

} // namespace Vorlix::Testing
