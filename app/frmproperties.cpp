/*
 * Edits the project's comment and shows when the project was last saved, in a fixed-size dialog
 * laid out in twips. The constructor places the widgets, loads the comment and the date text
 * through Form_Load, widens the dialog if the date does not fit, and then centres it. cmdOK_Click
 * refuses a comment with characters the project file's code page cannot hold and puts the cursor
 * at the first one; otherwise it stores the comment within one edit step of the document and
 * accepts. An event filter on the comment takes the default button role from OK while the comment
 * has the focus.
 */
#include "app/frmproperties.h"

#include "app/dialogwindow.h"
#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "app/twips.h"
#include "model/codepage.h"
#include "model/failure.h"
#include "model/userinterface.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

namespace Vorlix {

namespace {

// Prefix for the names the guarded handlers run under.
const QString Module = QStringLiteral("frmProperties.");
const QString LastSavedTip = QStringLiteral("Datum a čas posledního uložení projektu");

} // namespace

// Converts each code point alone, so a surrogate pair counts as one character; returns each
// refused character once, in the order first met, and an empty list for empty text.
QStringList CharactersOutsideCodePage(const QString &text)
{
    QStringList refused;
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const char32_t point = codePoint;
        const QString character = QString::fromUcs4(&point, 1);
        // The code page writes "?" for what it cannot hold.
        const bool held = character == QLatin1String("?") || !toCodePage(character).contains('?');
        if (!held && !refused.contains(character))
            refused.append(character);
    }
    return refused;
}

frmProperties::frmProperties(ProjectDocument &document, IUserInterface &ui, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_document(document)
    , m_ui(ui)
{
    // Client size of 3990 by 2790 twips.
    SetUpFixedDialog(this, mainWindow, 3990, 2790);
    setWindowTitle(QStringLiteral("Informace o projektu"));

    auto *label1 = new QLabel(QStringLiteral("Komentář k projektu:"), this);
    MoveTwips(label1, 180, 180);
    m_txtDescription = new QPlainTextEdit(this);
    m_txtDescription->setToolTip(QStringLiteral("Vlastní komentář (ukládá se spolu s projektem"));
    m_txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus instead of typing a tab into the comment.
    m_txtDescription->setTabChangesFocus(true);
    PlaceTwips(m_txtDescription, 120, 480, 3735, 1035);
    m_txtDescription->installEventFilter(this);

    auto *label2 = new QLabel(QStringLiteral("Naposledy uloženo:"), this);
    label2->setToolTip(LastSavedTip);
    MoveTwips(label2, 180, 1740);
    m_lblLastSaved = new QLabel(this);
    m_lblLastSaved->setToolTip(LastSavedTip);
    m_lblLastSaved->setForegroundRole(QPalette::PlaceholderText);
    // Right of its caption, however wide the caption's font makes it.
    const int lastSavedLeft =
        std::max(1800, PixelsToTwipsX(label2->x() + label2->sizeHint().width() + 6));
    // The date runs up to 120 twips before the dialog's right edge.
    PlaceTwips(m_lblLastSaved, lastSavedLeft, 1740, 3990 - lastSavedLeft - 120, 240);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Starting at -60 and 4080 wide, the line runs past both edges of the 3990-twip client.
    PlaceTwips(line, -60, 2100, 4080, 30);

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setDefault(true);
    PlaceTwips(m_cmdOK, 1620, 2280, 1035, 375);
    auto *cmdCancel = new QPushButton(QStringLiteral("&Storno"), this);
    PlaceTwips(cmdCancel, 2820, 2280, 1035, 375);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProperties::cmdCancel_Click);

    // Loaded before measuring, since the room needed depends on the date text.
    Form_Load();
    // A date wider than the room right of its caption (another font, a larger one) widens the
    // dialog by what it lacks: the comment, the line and the buttons follow the right edge.
    const int lacking =
        m_lblLastSaved->sizeHint().width() - m_lblLastSaved->width() + TwipsToPixelsX(60);
    if (lacking > 0) {
        setFixedSize(width() + lacking, height());
        for (QWidget *widened :
             {static_cast<QWidget *>(m_txtDescription), static_cast<QWidget *>(m_lblLastSaved),
              static_cast<QWidget *>(line)})
            widened->resize(widened->width() + lacking, widened->height());
        for (QWidget *moved : {static_cast<QWidget *>(m_cmdOK), static_cast<QWidget *>(cmdCancel)})
            moved->move(moved->x() + lacking, moved->y());
    }
    // Centred once the final size is known.
    CenterOver(this, mainWindow);
}

void frmProperties::Form_Load()
{
    guardedVoid(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        m_txtDescription->setPlainText(m_document.project().description());
        at(20);
        m_lblLastSaved->setText(m_document.project().dateTimeText());
    });
}

bool frmProperties::eventFilter(QObject *watched, QEvent *event)
{
    // While the comment has the focus Enter starts a new line; elsewhere it presses OK.
    if (watched == m_txtDescription) {
        // Without this Enter in the comment would press the default button.
        if (event->type() == QEvent::FocusIn)
            m_cmdOK->setDefault(false);
        else if (event->type() == QEvent::FocusOut)
            m_cmdOK->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

void frmProperties::cmdOK_Click()
{
    guardedEvent(Module + QStringLiteral("cmdOK_Click"), [&](Steps &at) {
        at(10);
        const QString text = m_txtDescription->toPlainText();
        const QStringList refused = CharactersOutsideCodePage(text);
        at(20);
        if (!refused.isEmpty()) {
            m_ui.msgBox(QStringLiteral("W065: Komentář obsahuje znaky, které soubor projektu "
                                       "nedokáže uložit: %1\r\nNahraďte je prosím jinými.")
                            .arg(refused.join(QLatin1Char(' '))),
                        MsgButtons::Ok, MsgIcon::Warning);
            QTextCursor cursor = m_txtDescription->textCursor();
            // The cursor goes to the first place the first refused character occurs.
            cursor.setPosition(static_cast<int>(text.indexOf(refused.first())));
            m_txtDescription->setTextCursor(cursor);
            m_txtDescription->setFocus();
            return;
        }
        at(30);
        // The edit step is made before setDescription and lives to the end of the lambda, so the
        // change falls within it.
        const ProjectDocument::EditStep step(m_document, UndoText::Properties);
        m_document.setDescription(text);
        at(40);
        accept();
    });
}

void frmProperties::cmdCancel_Click()
{
    guardedEvent(Module + QStringLiteral("cmdCancel_Click"), [&](Steps &at) {
        at(10);
        // The document is left as it was.
        reject();
    });
}

} // namespace Vorlix
