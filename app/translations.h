#pragma once

// Qt's own texts (the file dialogs, standard buttons, the text boxes' context menus) in Czech,
// from the translations Qt installs (Debian: qt6-translations-l10n).

class QCoreApplication;
class QTranslator;

namespace Vorlix {

// Loads qtbase_cs from Qt's translations folder and installs it on the application, with
// "Storno" for Qt's "Cancel" as in the program's own dialogs. Returns Qt's translator (owned by
// the application; deleting it removes both), or nullptr when the catalogue is not installed:
// Qt's dialogs then stay English.
QTranslator *installQtTranslation(QCoreApplication &app);

} // namespace Vorlix
