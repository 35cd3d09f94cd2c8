/*
 * Runs a modal dialog that asks for a limit value between a minimum and a maximum. askLimit stores
 * the request, and initAndShow fills the box and runs the dialog. An event filter on the box lets
 * only numeric keys through, remembers the value on focus-in and cleans the text on focus-out.
 * confirm cleans the text as well, and for an existing limit it can also snap the value to the
 * module's steps through m_onGrid. The note under the buttons shows the allowed range, the
 * adjustment the cleaning made, or an adjusted existing limit that waits for a second OK.
 */
#include "editor/limitinputdialog.h"

#include "editor/twips.h"
#include "editor/twipsgrid.h"
#include "model/failure.h"
#include "model/strings.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

namespace Vorlix {

namespace {

// A number as plain decimal text, the form the cleaning reads.
QString decimalText(double value)
{
    // The 'f' format never uses exponent form, so 0.5 gives "0.500000" and a tiny value still
    // reads as plain digits.
    return QString::number(value, 'f', 6);
}

// The number the user typed, a point or a comma as the decimal separator.
double typedValue(const QString &typed, bool *isNumber)
{
    QString text = typed.trimmed();
    // With the comma turned into a point and the C locale, both "2,5" and "2.5" read as 2.5
    // whatever the system locale; anything else sets isNumber false.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(text, isNumber);
}

// The number in a cleaned text (written with the user's decimal separator).
double cleanedValue(const QString &cleaned)
{
    QString text = cleaned;
    text.replace(decimalSeparator(), QStringLiteral("."));
    return QLocale::c().toDouble(text);
}

} // namespace

LimitInputDialog::LimitInputDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Vložit mez"));
    Label1 = new QLabel(QStringLiteral("hodnota meze:"), this);
    valueEdit = new QLineEdit(this);
    valueEdit->setAlignment(Qt::AlignRight);
    quantityLabel = new QLabel(this);
    okButton = new QPushButton(QStringLiteral("&OK"), this);
    okButton->setDefault(true);
    stornoButton = new QPushButton(QStringLiteral("&Storno"), this);
    stornoButton->setAutoDefault(false);
    noteLabel = new QLabel(this);
    noteLabel->setWordWrap(true);
    noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The places suit a narrower font: when the label reaches the box, the box, the unit and the
    // buttons move right together and the dialog widens by as much.
    const TwipScale scale = screenTwipScale();
    // labelEnd is in pixels: a 120-twip margin, the label's width and a 60-twip gap. The shift is
    // in twips and is added to every x after the label and to the dialog width.
    const int labelEnd = scale.toPixelsX(120) + Label1->sizeHint().width() + scale.toPixelsX(60);
    const int shift = scale.twipsToReachX(1260, labelEnd);
    // The note lines below the buttons make the dialog taller than the old one.
    setTwipsGrid(this, QSize(3630 + shift, 1170 + 660),
                 {{Label1, 120, 240},
                  {valueEdit, 1260 + shift, 180, 1935, 315},
                  {quantityLabel, 3360 + shift, 240},
                  {okButton, 1260 + shift, 660, 1035, 375},
                  {stornoButton, 2460 + shift, 660, 1035, 375},
                  {noteLabel, 120, 1110, 3390 + shift, 630}})
        ->setSizeConstraint(QLayout::SetFixedSize);
    layOutNow(this);

    valueEdit->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, &LimitInputDialog::confirm);
    connect(stornoButton, &QPushButton::clicked, this, &LimitInputDialog::cancel);
    // textChanged also fires on setText, so the note follows each validation.
    connect(valueEdit, &QLineEdit::textChanged, this, &LimitInputDialog::showNote);
    // An adjustment shown stays until the user types again.
    connect(valueEdit, &QLineEdit::textEdited, this, [this] {
        m_adjustment.clear();
        m_adjustmentPending = false;
        showNote();
    });
    // Esc and the close button end the dialog unconfirmed.
    connect(this, &QDialog::rejected, this, [this] { m_confirmed = false; });
}

bool LimitInputDialog::initAndShow(double minimum, double maximum, const QString &velicina,
                                   double &value)
{
    guardedVoid(QStringLiteral("frmInputBox.InitAndShow"), [&](Steps &at) {
        at(10);
        if (parentWidget())
            setWindowIcon(parentWidget()->window()->windowIcon());
        at(20);
        m_minimum = minimum;
        m_maximum = maximum;
        // The upper bound max(minimum, maximum) keeps clamp's bounds in order when maximum lies
        // below minimum. For example, minimum 5, maximum 3 and value 9 give 5.
        const double start = std::clamp(value, minimum, std::max(minimum, maximum));
        m_value = start;
        // The last valid value is the fallback when the box is later left empty or unreadable.
        m_lastValid = start;
        m_confirmed = false;
        at(30);
        quantityLabel->setText(velicina);
        m_unit = velicina;
        at(40);
        valueEdit->setText(validString(decimalText(start)));
        showNote();
        valueEdit->setFocus();
        at(50);
        exec();
        at(60);
        // The value is written back whether or not the dialog was confirmed, so callers must check
        // the returned flag.
        value = m_value;
    });
    return m_confirmed;
}

bool LimitInputDialog::askLimit(const LimitRequest &request, double &value)
{
    // The dialog may be reused, so each request resets the adjustment state. m_onGrid may be empty
    // and is checked before every call.
    m_existing = request.existing;
    m_adjustment.clear();
    m_adjustmentPending = false;
    m_onGrid = request.result;
    setWindowTitle(request.existing ? QStringLiteral("Upravit mez") : QStringLiteral("Vložit mez"));
    return initAndShow(request.minimum, request.maximum, request.unit, value);
}

QString LimitInputDialog::validString(const QString &text) const
{
    return cleanString(text, m_minimum, m_maximum, true, 3);
}

void LimitInputDialog::valueEditFocused()
{
    valueEdit->selectAll();
    // Remembered at focus-in, so an entry the cleaning rejects returns to the value the box held
    // before editing.
    m_lastValid = m_value;
}

bool LimitInputDialog::valueEditKeyPressed(const QKeyEvent *event) const
{
    // Keys that type nothing (movement, Delete), Enter and Esc (default and cancel buttons), Tab
    // and the editing shortcuts pass; of the typed characters only digits, "." and "," and
    // Backspace reach the box. Pasted text is cleaned on validation.
    const QString text = event->text();
    // Keys without text (movement) and Ctrl shortcuts pass untouched.
    if (text.isEmpty() || (event->modifiers() & Qt::ControlModifier))
        return true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    // Only the first character of the key's text is checked against the allowed groups.
    return isCharInGroup(text.left(1), CharGroup::Digits | CharGroup::Point | CharGroup::Backspace);
}

void LimitInputDialog::validateValue()
{
    guardedEvent(QStringLiteral("frmInputBox.Text1_Validate"), [&](Steps &at) {
        at(10);
        const QString typed = valueEdit->text().trimmed();
        const QString clamped = validString(typed);
        QString cleaned = clamped;
        at(20);
        // An empty cleaning result means the text was unusable, and the last valid value is shown
        // instead.
        if (cleaned.isEmpty())
            cleaned = validString(decimalText(m_lastValid));
        at(30);
        // An existing limit shows at once the level it will stand on, and why it moved there.
        if (m_existing) {
            if (m_onGrid)
                cleaned = validString(decimalText(m_onGrid(cleanedValue(cleaned))));
            const QString adjustment =
                clamped.isEmpty() ? QString() : adjustmentText(typed, cleaned);
            // The pending flag is only set, never cleared here, so an earlier adjustment still
            // waits for its OK.
            if (!adjustment.isEmpty()) {
                m_adjustment = adjustment;
                m_adjustmentPending = true;
            }
        }
        at(40);
        valueEdit->setText(cleaned);
        // The value is read from the shown text, so what the user sees equals what is returned.
        m_value = cleanedValue(cleaned);
    });
}

QString LimitInputDialog::adjustmentText(const QString &typed, const QString &cleaned) const
{
    bool isNumber = false;
    const double wanted = typedValue(typed, &isNumber);
    const double value = cleanedValue(cleaned);
    // Differences under 0.0005 count as equal, so typing 2.5 and getting "2,500" back gives no
    // message.
    if (!isNumber || qAbs(wanted - value) < 0.0005)
        return QString();
    if (wanted < m_minimum || wanted > m_maximum) {
        return QStringLiteral("Mez zůstane mezi sousedními mezemi (%1): %2 upraveno na %3 %4.")
            .arg(rangeText(), typed, cleaned, m_unit);
    }
    return QStringLiteral("Modul rozliší jen své kroky: %1 upraveno na %2 %3.")
        .arg(typed, cleaned, m_unit);
}

QString LimitInputDialog::rangeText() const
{
    return QStringLiteral("%1 ÷ %2 %3")
        .arg(validString(decimalText(m_minimum)), validString(decimalText(m_maximum)), m_unit);
}

void LimitInputDialog::showNote()
{
    // A stored adjustment keeps priority over the range note until the user edits the text.
    if (!m_adjustment.isEmpty()) {
        noteLabel->setText(m_adjustment + QStringLiteral(" Potvrďte OK."));
        return;
    }
    const QString range = rangeText();
    const QString cleaned = validString(valueEdit->text());
    bool isNumber = false;
    const double wanted = typedValue(valueEdit->text(), &isNumber);
    QString note = (m_existing ? QStringLiteral("Povolený rozsah (mezi sousedními mezemi): ")
                               : QStringLiteral("Povolený rozsah: ")) +
                   range;
    if (isNumber && !cleaned.isEmpty()) {
        const double value = cleanedValue(cleaned);
        // Without a grid the value stands as cleaned, and no step note appears.
        const double onGrid = m_onGrid ? m_onGrid(value) : value;
        if (wanted < m_minimum || wanted > m_maximum)
            note = QStringLiteral("Mimo rozsah %1: upraveno na %2 %3.").arg(range, cleaned, m_unit);
        else if (qAbs(onGrid - value) >= 0.0005)
            note = QStringLiteral("Modul rozliší jen své kroky: mez bude %1 %2.")
                       .arg(validString(decimalText(onGrid)), m_unit);
    }
    noteLabel->setText(note);
}

void LimitInputDialog::confirm()
{
    guardedEvent(QStringLiteral("frmInputBox.cmdOK_Click"), [&](Steps &at) {
        at(10);
        // Clicking OK first moves focus out of the box, which already validated. Validating the
        // unchanged cleaned text again yields no new adjustment, so the pending flag set by the
        // first OK survives.
        validateValue();
        at(20);
        // An existing limit whose value was adjusted: the dialog says so and waits for a second OK.
        if (m_existing && m_adjustmentPending) {
            // Clearing the flag here lets the second OK through, since validating the same text
            // again sets nothing new.
            m_adjustmentPending = false;
            showNote();
            valueEdit->setFocus();
            valueEdit->selectAll();
            return;
        }
        m_confirmed = true;
        // done ends exec in initAndShow; accepting does not emit rejected, so m_confirmed stays
        // true.
        done(QDialog::Accepted);
    });
}

void LimitInputDialog::cancel()
{
    guardedEvent(QStringLiteral("frmInputBox.cmdStorno_Click"), [&](Steps &at) {
        at(10);
        m_confirmed = false;
        done(QDialog::Rejected);
    });
}

bool LimitInputDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == valueEdit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            valueEditFocused();
            break;
        case QEvent::FocusOut:
            // Leaving the box by Tab or by clicking cleans the text before anything else reads it.
            validateValue();
            break;
        case QEvent::KeyPress:
            // Returning true swallows the key so it never reaches the box.
            if (!valueEditKeyPressed(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Vorlix
