// Qt's own dialogs speak Czech: the catalogue loads and a file dialog's cancel button reads
// "Storno"; our own dialogs say "Storno" too.

#include "app/dialogs/projectpropertiesdialog.h"
#include "app/dialogs/settingsdialog.h"
#include "app/document/projectdocument.h"
#include "app/translations.h"
#include "model/commandui.h"
#include "model/programsettings.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace Vorlix;

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileDialogIsCzech();
    void ownDialogsSayStorno();
};

void TestTranslations::fileDialogIsCzech()
{
    // The path of Qt's own Czech catalogue for its base module, in Qt's translations folder.
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_cs.qm");
    // Without the catalogue the test skips rather than fails.
    if (!QFileInfo::exists(catalogue))
        QSKIP(qPrintable(catalogue + QStringLiteral(" is missing: install qt6-translations-l10n "
                                                    "(scripts/install-deps.sh does)")));
    QTranslator *translator = installQtTranslation(*QCoreApplication::instance());
    QVERIFY(translator);
    // isEmpty is true for a translator that loaded nothing, so this shows the catalogue's messages
    // were really read.
    QVERIFY(!translator->isEmpty());

    QFileDialog dialog;
    // Qt's widget-based dialog is needed, since only it holds a QDialogButtonBox to search for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QVERIFY(buttons->button(QDialogButtonBox::Cancel));
    // The '&' marks the mnemonic and is removed so that only the visible caption is compared.
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("Storno"));
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')),
             QStringLiteral("Otevřít"));

    // Deleting an installed QTranslator removes it from the application, so a dialog built
    // afterwards falls back to English.
    delete translator;
    QFileDialog english;
    english.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(english.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text(),
             QStringLiteral("Cancel"));
}

void TestTranslations::ownDialogsSayStorno()
{
    // Default settings and an empty document are enough to build both dialogs.
    ProgramSettings settings;
    ProjectDocument document;
    SettingsDialog options(settings, nullptr);
    ProjectPropertiesDialog properties(document, consoleUserInterface(), nullptr);
    // The braced list needs one element type, hence the casts to QWidget *.
    for (const QWidget *dialog :
         {static_cast<QWidget *>(&options), static_cast<QWidget *>(&properties)}) {
        QStringList captions;
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        for (const QPushButton *button : buttons)
            captions.append(button->text());
        // The dialog's own buttons: OK and Storno, never an English Cancel.
        QVERIFY2(captions.contains(QStringLiteral("&OK")), qPrintable(captions.join(u'|')));
        QVERIFY2(captions.contains(QStringLiteral("&Storno")), qPrintable(captions.join(u'|')));
        // All captions are joined into one string, so "Cancel" anywhere in any button's caption
        // fails the check.
        QVERIFY2(!captions.join(u'|').contains(QStringLiteral("Cancel")),
                 qPrintable(captions.join(u'|')));
    }
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
