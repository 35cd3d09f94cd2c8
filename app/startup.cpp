#include "app/startup.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/qtuserinterface.h"

namespace Vorlix {

int RunVorlix(VorlixApplication &app)
{
    const QtUserInterfaceScope userInterface;
    frmMain window;
    app.setWindowIcon(window.windowIcon()); // message boxes and every other window
    // From here on a termination signal closes the window the normal way.
    app.closeOnTerminationSignals(&window);
    if (!window.Form_Load())
        return window.isSecondInstance() ? 0 : 1;
    window.show();
    return app.exec();
}

} // namespace Vorlix
