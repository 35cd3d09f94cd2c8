#pragma once

// The user guide: Czech HTML pages with pictures of the windows, installed under
// share/doc/vorlix/prirucka of the program's prefix (/usr/share/doc/vorlix/prirucka). A program
// run from its build folder finds the pages of its source tree.

#include <QString>

class QWidget;

namespace Vorlix {

class IUserInterface;

// The guide's first page; empty when it is nowhere to be found.
QString UserGuideFile();

// Opens the guide in a window of its own over `parent` (a window already open comes to the
// front); says so in a box of ui when the guide is missing. Returns the window, or nullptr.
QWidget *ShowUserGuide(QWidget *parent, QWidget *openWindow, IUserInterface &ui);

} // namespace Vorlix
