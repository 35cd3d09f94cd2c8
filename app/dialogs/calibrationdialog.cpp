/*
 * Edits four calibration values in line edits built from the Layout table. Each edit's focus and
 * key events pass through eventFilter to gotFocus, keyPress and validate. Each Field keeps
 * current, the last accepted text read by values(), and remembered, the text at the last focus,
 * given to validation to fall back on. OK stores values() in the project through takeCalibration.
 * Zapsat starts the download coroutine, which awaits the session's write; while it runs, reject
 * asks the transfers to cancel instead of closing.
 */
#include "app/dialogs/calibrationdialog.h"

#include "app/common/dialogwindow.h"
#include "app/document/projectdocument.h"
#include "app/document/sessiondocument.h"
#include "device/flows/calibrationcommand.h"
#include "device/session/modulesession.h"
#include "editor/twipsgrid.h"
#include "model/catalogue.h"
#include "model/failure.h"
#include "model/project.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace Vorlix {

namespace {

// Prefix of the handler labels, giving for example "frmCalibration.periodEdit_Validate".
const QString Module = QStringLiteral("frmCalibration.");

constexpr int ClientWidth = 3540;
constexpr int ClientHeight = 2670;
constexpr int FieldLeft = 1620;
constexpr int FieldWidth = 795;
constexpr int FieldHeight = 285;
constexpr int AfterFieldLeft = 2520;
constexpr int ButtonTop = 2160;
constexpr int ButtonWidth = 1035;
constexpr int ButtonHeight = 375;

struct FieldLayout
{
    CalibrationField which;
    const char *name;
    const char *label;
    const char *toolTip;
    int top;
};

// Rows are placed by top, 180 to 1440 in steps of 420. m_fields is filled by index(which), not by
// row position.
const FieldLayout Layout[CalibrationDialog::FieldCount] = {
    {CalibrationField::Period, "periodEdit", "perioda:", "Perioda měření", 180},
    {CalibrationField::Zero, "zeroEdit", "nula:", "Hodnota pro korekci nuly", 600},
    {CalibrationField::Gain, "gainEdit", "zesílení:", "Zesílení", 1020},
    {CalibrationField::Hyst, "hystEdit", "hystereze:", "Hystereze spínání", 1440},
};

// The focus leaves for another control of the dialog (not for a message box or another window).
bool leavesForAControl(Qt::FocusReason reason)
{
    // Focus lost to another window or to a popup does not validate the field; only a move to
    // another control of the dialog does.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QPushButton *addButton(QWidget *parent, const QString &caption, const QString &toolTip)
{
    auto *button = new QPushButton(caption, parent);
    button->setToolTip(toolTip);
    // With auto-default off, a button does not become the dialog's default when it takes the
    // focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CalibrationDialog::CalibrationDialog(ModuleSession &session, ProjectDocument &document,
                                     QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_session(session)
    , m_document(document)
{
    setUpFixedDialog(this, mainWindow);

    QList<TwipsPlace> places;
    for (const FieldLayout &layout : Layout) {
        auto *label = new QLabel(QString::fromUtf8(layout.label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label spans from 120 to 90 twips short of the field: 1620 − 120 − 90 = 1410 wide.
        places.append({label, 120, layout.top, FieldLeft - 120 - 90, FieldHeight});
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(layout.name));
        edit->setToolTip(QString::fromUtf8(layout.toolTip));
        edit->setAlignment(Qt::AlignRight);
        places.append({edit, FieldLeft, layout.top, FieldWidth, FieldHeight});
        // Routes the edit's focus and key events through eventFilter.
        edit->installEventFilter(this);
        label->setBuddy(edit);
        // The enumerators must run 0 to FieldCount − 1, since they index m_fields directly.
        Field &field = m_fields[index(layout.which)];
        field.which = layout.which;
        field.name = QString::fromLatin1(layout.name);
        field.edit = edit;
    }
    auto *msec = new QLabel(QStringLiteral("msec"), this);
    // The msec label sits beside the period row (Layout[0]) and the unit label beside the
    // hysteresis row (Layout[3]).
    places.append({msec, AfterFieldLeft, Layout[0].top, 900, FieldHeight});
    m_unitLabel = new QLabel(this);
    places.append({m_unitLabel, AfterFieldLeft, Layout[3].top, 900, FieldHeight});

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    places.append({rule, 0, 1920, ClientWidth, 30});

    m_writeButton =
        addButton(this, QStringLiteral("&Zapsat"), QStringLiteral("Zapsat kalibraci do modulu"));
    m_updateButton =
        addButton(this, QStringLiteral("&OK"),
                  QStringLiteral("Pouze uložit kalibrační data do aktuálního projektu"));
    m_cancelButton = addButton(this, QStringLiteral("&Storno"), QString());
    // Three 1035-wide buttons at 120, 1260 and 2400, leaving gaps of 105 twips.
    places += {{m_writeButton, 120, ButtonTop, ButtonWidth, ButtonHeight},
               {m_updateButton, 1260, ButtonTop, ButtonWidth, ButtonHeight},
               {m_cancelButton, 2400, ButtonTop, ButtonWidth, ButtonHeight}};
    connect(m_writeButton, &QPushButton::clicked, this, &CalibrationDialog::writeToModule);
    connect(m_updateButton, &QPushButton::clicked, this, &CalibrationDialog::updateCalibration);
    // Esc and the close box reject the dialog as Storno does, without validating the field.
    connect(m_cancelButton, &QPushButton::clicked, this, &CalibrationDialog::cancel);
    setTwipsGrid(this, QSize(ClientWidth, ClientHeight), places)
        ->setSizeConstraint(QLayout::SetFixedSize);
    layOutNow(this);

    setUpContents();
}

void CalibrationDialog::setUpContents()
{
    guardedVoid(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        if (parentWidget())
            setWindowIcon(parentWidget()->window()->windowIcon());
        at(20);
        initControls();
        at(30);
        center();
        at(40);
        setWindowTitle(QStringLiteral("Kalibrace"));
    });
}

void CalibrationDialog::initControls()
{
    guardedVoid(Module + QStringLiteral("InitControls"), [&](Steps &at) {
        at(10);
        const Project project = m_document.project();
        const CalibrationValues initial = CalibrationValues::of(project);
        at(20);
        // During this first validation remembered equals the initial text, so that text is the
        // fallback if it is not accepted.
        for (CalibrationField which : {CalibrationField::Period, CalibrationField::Gain,
                                       CalibrationField::Zero, CalibrationField::Hyst}) {
            Field &field = m_fields[index(which)];
            field.current = initialFieldText(which, initial);
            field.remembered = field.current;
            field.edit->setText(field.current);
            validate(field);
        }
        at(30);
        // After validation each field remembers its validated text, not the raw initial one.
        for (Field &field : m_fields)
            field.remembered = field.edit->text();
        at(40);
        // The unit shown by the hysteresis row comes from the hardware type's entry in hwList.
        m_unitLabel->setText(hwList()(project.hwType()).Unit);
    });
}

void CalibrationDialog::center()
{
    guardedVoid(Module + QStringLiteral("Center"), [&](Steps &at) {
        at(10);
        centerOver(this, parentWidget());
    });
}

CalibrationValues CalibrationDialog::values() const
{
    CalibrationValues result;
    // Reads current rather than the edit text, so typing that has not been validated yet is not
    // included. Period, zero and gain are narrowed to qint32, while hyst keeps fieldValue's type.
    result.period =
        static_cast<qint32>(fieldValue(m_fields[index(CalibrationField::Period)].current));
    result.zero = static_cast<qint32>(fieldValue(m_fields[index(CalibrationField::Zero)].current));
    result.gain = static_cast<qint32>(fieldValue(m_fields[index(CalibrationField::Gain)].current));
    result.hyst = fieldValue(m_fields[index(CalibrationField::Hyst)].current);
    return result;
}

void CalibrationDialog::apply()
{
    takeCalibration(m_document, values());
}

void CalibrationDialog::updateCalibration()
{
    guardedEvent(Module + QStringLiteral("btnUpdate_Click"), [&](Steps &at) {
        at(10);
        // Without this, text typed into the field being edited would be left out of values().
        validateFocusedField();
        at(20);
        apply();
        at(30);
        accept();
    });
}

void CalibrationDialog::cancel()
{
    guardedEvent(Module + QStringLiteral("cmdCancel_Click"), [&](Steps &at) {
        at(10);
        reject();
    });
}

void CalibrationDialog::writeToModule()
{
    // A second press while a write runs does nothing.
    if (m_writing)
        return;
    validateFocusedField();
    // The coroutine is not awaited: writeToModule returns at its first suspension and the rest
    // runs when the write finishes.
    download();
}

QCoro::Task<void> CalibrationDialog::download()
{
    // The buttons wait while the module is written; Storno stops the firmware check.
    m_writing = true;
    for (QPushButton *button : {m_writeButton, m_updateButton})
        button->setEnabled(false);
    // The dialog can be destroyed during the await; if it is, no member is touched afterwards.
    const QPointer<CalibrationDialog> alive(this);
    // The write is guarded under this handler's label itself.
    const CalibrationWriteOutcome outcome = co_await m_session.writeCalibration(values());
    if (!alive)
        co_return;
    m_writing = false;
    for (QPushButton *button : {m_writeButton, m_updateButton})
        button->setEnabled(true);
    // Any outcome other than Written leaves the dialog open with its buttons enabled again.
    if (outcome == CalibrationWriteOutcome::Written)
        accept();
}

void CalibrationDialog::reject()
{
    if (m_writing) {
        // The dialog stays open; download re-enables the buttons and, on Written, closes it.
        m_session.transfers().requestCancel();
        return;
    }
    QDialog::reject();
}

bool CalibrationDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Finds the field whose edit sent the event; events for other objects go straight to the base
    // filter.
    for (Field &field : m_fields) {
        if (watched != field.edit)
            continue;
        switch (event->type()) {
        case QEvent::FocusIn:
            gotFocus(field);
            break;
        case QEvent::FocusOut:
            if (leavesForAControl(static_cast<QFocusEvent *>(event)->reason()))
                validate(field);
            break;
        case QEvent::KeyPress:
            // keyPress returning true swallows the key before the edit sees it.
            return keyPress(field, static_cast<QKeyEvent *>(event)->text());
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CalibrationDialog::gotFocus(Field &field)
{
    guardedEvent(Module + field.name + QStringLiteral("_GotFocus"), [&](Steps &at) {
        at(10);
        // After the mouse press that gave the focus has placed the caret.
        QTimer::singleShot(0, field.edit, &QLineEdit::selectAll);
        at(20);
        field.remembered = field.current;
    });
}

bool CalibrationDialog::keyPress(Field &field, const QString &typed)
{
    bool dropped = false;
    guardedEvent(Module + field.name + QStringLiteral("_KeyPress"), [&](Steps &at) {
        at(10);
        // Keys that type nothing (arrows, Delete) and control combinations (copy, paste) pass.
        if (typed.size() != 1 || (!typed.at(0).isPrint() && typed.at(0) != QChar(8)))
            return;
        dropped = !isCharAllowed(field.which, typed);
    });
    return dropped;
}

void CalibrationDialog::validate(Field &field)
{
    guardedEvent(Module + field.name + QStringLiteral("_Validate"), [&](Steps &at) {
        at(10);
        // validatedFieldText receives remembered as the text to fall back on; the edit and current
        // both take whatever it returns.
        const QString text = validatedFieldText(field.which, field.edit->text(), field.remembered);
        at(20);
        field.edit->setText(text);
        field.current = text;
    });
}

void CalibrationDialog::validateFocusedField()
{
    for (Field &field : m_fields) {
        // At most one edit has the focus, so at most one field is validated.
        if (field.edit->hasFocus())
            validate(field);
    }
}

} // namespace Vorlix
