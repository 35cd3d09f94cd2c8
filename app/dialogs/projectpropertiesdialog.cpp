/*
 * A fixed-size dialog for editing the project comment and showing the time of the last save. The
 * constructor builds the widgets and fills them from the project in setUpContents. It then places
 * them on a twips grid, widened by however much the date text lacks room. confirm refuses any
 * comment with characters that toCodePage cannot hold, found by charactersOutsideCodePage.
 * Otherwise confirm writes the comment under a ProjectDocument::EditStep and accepts. An event
 * filter on the comment moves the default-button role so that Enter types a line break there.
 */
#include "app/dialogs/projectpropertiesdialog.h"

#include "app/common/dialogwindow.h"
#include "app/common/twips.h"
#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "editor/twips.h"
#include "editor/twipsgrid.h"
#include "model/codepage.h"
#include "model/failure.h"
#include "model/userinterface.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmProperties.");
const QString LastSavedTip = QStringLiteral("Datum a čas posledního uložení projektu");

// The client size at the dialog's own font, twips.
constexpr int Width = 3990;
constexpr int Height = 2790;

} // namespace

QStringList charactersOutsideCodePage(const QString &text)
{
    QStringList refused;
    // Walking UCS-4 code points keeps a surrogate pair together as one character, not two halves.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const char32_t point = codePoint;
        const QString character = QString::fromUcs4(&point, 1);
        // The code page writes "?" for what it cannot hold.
        const bool held = character == QLatin1String("?") || !toCodePage(character).contains('?');
        // Each refused character is listed once, in the order it first appears.
        if (!held && !refused.contains(character))
            refused.append(character);
    }
    return refused;
}

ProjectPropertiesDialog::ProjectPropertiesDialog(ProjectDocument &document, IUserInterface &ui,
                                                 QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_document(document)
    , m_ui(ui)
{
    setUpFixedDialog(this, mainWindow);
    setWindowTitle(QStringLiteral("Informace o projektu"));

    auto *label1 = new QLabel(QStringLiteral("Komentář k projektu:"), this);
    m_descriptionEdit = new QPlainTextEdit(this);
    m_descriptionEdit->setToolTip(QStringLiteral("Vlastní komentář (ukládá se spolu s projektem"));
    m_descriptionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus instead of inserting a tab character.
    m_descriptionEdit->setTabChangesFocus(true);
    // eventFilter watches the comment's focus to move OK's default role.
    m_descriptionEdit->installEventFilter(this);

    auto *label2 = new QLabel(QStringLiteral("Naposledy uloženo:"), this);
    label2->setToolTip(LastSavedTip);
    m_lastSavedLabel = new QLabel(this);
    m_lastSavedLabel->setToolTip(LastSavedTip);
    m_lastSavedLabel->setForegroundRole(QPalette::PlaceholderText);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("&Storno"), this);
    connect(m_okButton, &QPushButton::clicked, this, &ProjectPropertiesDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &ProjectPropertiesDialog::cancel);

    setUpContents();
    // The date right of its caption, however wide the caption's font makes it. A date wider than
    // the room left (another font, a larger one) widens the dialog by what it lacks: the comment,
    // the line and the buttons follow the right edge.
    const int dateLeft =
        std::max(1800, pixelsToTwipsX(twipsToPixelsX(180) + label2->sizeHint().width() + 6));
    // dateRoom is what remains between the date's left edge and a 120-twip right margin. For
    // example, dateLeft 1800 leaves 3990 − 1800 − 120 = 2070 twips.
    const int dateRoom = Width - dateLeft - 120;
    // lacking is what twipsToReachX returns for dateRoom against the label's width plus 60 twips.
    // The comment, line and buttons shift right by it, and the dialog widens by it.
    const int lacking = screenTwipScale().twipsToReachX(
        dateRoom, m_lastSavedLabel->sizeHint().width() + twipsToPixelsX(60));
    const int width = Width + lacking;
    // SetFixedSize fixes the dialog at the grid's size.
    setTwipsGrid(this, QSize(width, Height),
                 {{label1, 180, 180},
                  {m_descriptionEdit, 120, 480, 3735 + lacking, 1035},
                  {label2, 180, 1740},
                  {m_lastSavedLabel, dateLeft, 1740, dateRoom + lacking, 240},
                  {line, 0, 2100, width, 30},
                  {m_okButton, 1620 + lacking, 2280, 1035, 375},
                  {cancelButton, 2820 + lacking, 2280, 1035, 375}})
        ->setSizeConstraint(QLayout::SetFixedSize);
    // The layout is applied here, before centerOver positions the dialog over the main window.
    layOutNow(this);
    centerOver(this, mainWindow);
}

void ProjectPropertiesDialog::setUpContents()
{
    guardedVoid(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        m_descriptionEdit->setPlainText(m_document.project().description());
        at(20);
        m_lastSavedLabel->setText(m_document.project().dateTimeText());
    });
}

bool ProjectPropertiesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // While the comment has the focus Enter starts a new line; elsewhere it presses OK.
    if (watched == m_descriptionEdit) {
        // While OK is not the default, Enter in the comment inserts a newline instead of
        // confirming.
        if (event->type() == QEvent::FocusIn)
            m_okButton->setDefault(false);
        else if (event->type() == QEvent::FocusOut)
            m_okButton->setDefault(true);
    }
    // The filter only observes; every event still goes on to the base class.
    return QDialog::eventFilter(watched, event);
}

void ProjectPropertiesDialog::confirm()
{
    guardedEvent(Module + QStringLiteral("cmdOK_Click"), [&](Steps &at) {
        at(10);
        const QString text = m_descriptionEdit->toPlainText();
        const QStringList refused = charactersOutsideCodePage(text);
        at(20);
        if (!refused.isEmpty()) {
            m_ui.msgBox(QStringLiteral("W065: Komentář obsahuje znaky, které soubor projektu "
                                       "nedokáže uložit: %1\r\nNahraďte je prosím jinými.")
                            .arg(refused.join(QLatin1Char(' '))),
                        MsgButtons::Ok, MsgIcon::Warning);
            QTextCursor cursor = m_descriptionEdit->textCursor();
            // The cursor goes to the first refused character's first appearance in the text.
            cursor.setPosition(static_cast<int>(text.indexOf(refused.first())));
            m_descriptionEdit->setTextCursor(cursor);
            m_descriptionEdit->setFocus();
            return;
        }
        at(30);
        // setDescription and accept run while this UndoText::Properties step exists.
        const ProjectDocument::EditStep step(m_document, UndoText::Properties);
        m_document.setDescription(text);
        at(40);
        accept();
    });
}

void ProjectPropertiesDialog::cancel()
{
    guardedEvent(Module + QStringLiteral("cmdCancel_Click"), [&](Steps &at) {
        at(10);
        reject();
    });
}

} // namespace Vorlix
