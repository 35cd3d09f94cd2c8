/*
 * Dialog for the module's four calibration values. The constructor builds a label and a line edit
 * for each Layout row and filters the edits' focus and key events, and InitControls fills them
 * from the project document. Each field keeps two texts: the last validated text (current) and the
 * text passed to validation beside the typed one (remembered). Leaving a field for another control
 * validates it. OK validates the focused field and writes the values into the document. Zapsat
 * sends them to the module through the session's coroutine and closes only when the write
 * succeeds. During a write, Storno, Esc and the close box request a cancel instead of closing.
 */
#include "app/frmcalibration.h"

#include "app/dialogwindow.h"
#include "app/document/projectdocument.h"
#include "app/sessiondocument.h"
#include "app/twips.h"
#include "device/calibrationcommand.h"
#include "device/session/modulesession.h"
#include "model/catalogue.h"
#include "model/failure.h"
#include "model/project.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace Vorlix {

namespace {

const QString Module = QStringLiteral("frmCalibration.");

// Client size in twips, passed to SetUpFixedDialog.
constexpr int ClientWidth = 3540;
constexpr int ClientHeight = 2670;
constexpr int FieldLeft = 1620;
constexpr int FieldWidth = 795;
constexpr int FieldHeight = 285;
constexpr int AfterFieldLeft = 2520;
constexpr int ButtonTop = 2160;

struct FieldLayout
{
    CalibrationField which;
    const char *name;
    const char *label;
    const char *toolTip;
    int top;
};

// Rows from top to bottom. Each field's slot in m_fields comes from index(which), not from its
// place in this list.
const FieldLayout Layout[frmCalibration::FieldCount] = {
    {CalibrationField::Period, "txtPeriod", "perioda:", "Perioda měření", 180},
    {CalibrationField::Zero, "txtZero", "nula:", "Hodnota pro korekci nuly", 600},
    {CalibrationField::Gain, "txtGain", "zesílení:", "Zesílení", 1020},
    {CalibrationField::Hyst, "txtHyst", "hystereze:", "Hystereze spínání", 1440},
};

// The focus leaves for another control of the dialog (not for a message box or another window).
bool LeavesForAControl(Qt::FocusReason reason)
{
    // ActiveWindowFocusReason comes from a window switch or a message box, and PopupFocusReason
    // from a popup. In those cases the field is not validated and keeps its text until focus
    // really moves on.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QPushButton *AddButton(QWidget *parent, const QString &caption, const QString &toolTip, int left)
{
    auto *button = new QPushButton(caption, parent);
    button->setToolTip(toolTip);
    // With autoDefault off, no button becomes the default when it gets focus, so Enter in a field
    // presses none of them.
    button->setAutoDefault(false);
    PlaceTwips(button, left, ButtonTop, 1035, 375);
    return button;
}

} // namespace

frmCalibration::frmCalibration(ModuleSession &session, ProjectDocument &document,
                               QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_session(session)
    , m_document(document)
{
    SetUpFixedDialog(this, mainWindow, ClientWidth, ClientHeight);

    for (const FieldLayout &layout : Layout) {
        auto *label = new QLabel(QString::fromUtf8(layout.label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PlaceTwips(label, 120, layout.top, FieldLeft - 120 - 90, FieldHeight);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(layout.name));
        edit->setToolTip(QString::fromUtf8(layout.toolTip));
        edit->setAlignment(Qt::AlignRight);
        PlaceTwips(edit, FieldLeft, layout.top, FieldWidth, FieldHeight);
        // The dialog filters each edit's events in eventFilter.
        edit->installEventFilter(this);
        label->setBuddy(edit);
        Field &field = m_fields[index(layout.which)];
        field.which = layout.which;
        field.name = QString::fromLatin1(layout.name);
        field.edit = edit;
    }
    auto *msec = new QLabel(QStringLiteral("msec"), this);
    // The fixed "msec" unit sits beside the period row, and m_lblUnit beside the hysteresis row;
    // InitControls fills m_lblUnit from the hardware type.
    PlaceTwips(msec, AfterFieldLeft, Layout[0].top, 900, FieldHeight);
    m_lblUnit = new QLabel(this);
    PlaceTwips(m_lblUnit, AfterFieldLeft, Layout[3].top, 900, FieldHeight);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    PlaceTwips(rule, 0, 1920, ClientWidth, 30);

    m_cmdDownload = AddButton(this, QStringLiteral("&Zapsat"),
                              QStringLiteral("Zapsat kalibraci do modulu"), 120);
    m_btnUpdate =
        AddButton(this, QStringLiteral("&OK"),
                  QStringLiteral("Pouze uložit kalibrační data do aktuálního projektu"), 1260);
    m_cmdCancel = AddButton(this, QStringLiteral("&Storno"), QString(), 2400);
    connect(m_cmdDownload, &QPushButton::clicked, this, &frmCalibration::cmdDownload_Click);
    connect(m_btnUpdate, &QPushButton::clicked, this, &frmCalibration::btnUpdate_Click);
    // Esc and the close box reject the dialog as Storno does, without validating the field.
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmCalibration::cmdCancel_Click);

    Form_Load();
}

void frmCalibration::Form_Load()
{
    guardedVoid(Module + QStringLiteral("Form_Load"), [&](Steps &at) {
        at(10);
        // Takes the main window's icon when there is a parent.
        if (parentWidget())
            setWindowIcon(parentWidget()->window()->windowIcon());
        at(20);
        InitControls();
        at(30);
        Center();
        at(40);
        setWindowTitle(QStringLiteral("Kalibrace"));
    });
}

void frmCalibration::InitControls()
{
    guardedVoid(Module + QStringLiteral("InitControls"), [&](Steps &at) {
        at(10);
        const Project project = m_document.project();
        const CalibrationValues initial = CalibrationValues::of(project);
        at(20);
        // Each field is filled and then validated at once, with remembered equal to its own start
        // text. The step-30 loop then sets every remembered text to what validation left in the
        // edit.
        for (CalibrationField which : {CalibrationField::Period, CalibrationField::Gain,
                                       CalibrationField::Zero, CalibrationField::Hyst}) {
            Field &field = m_fields[index(which)];
            field.current = InitialFieldText(which, initial);
            field.remembered = field.current;
            field.edit->setText(field.current);
            validate(field);
        }
        at(30);
        for (Field &field : m_fields)
            field.remembered = field.edit->text();
        at(40);
        // The unit of the project's hardware type, looked up in hwList().
        m_lblUnit->setText(hwList()(project.hwType()).Unit);
    });
}

void frmCalibration::Center()
{
    guardedVoid(Module + QStringLiteral("Center"), [&](Steps &at) {
        at(10);
        CenterOver(this, parentWidget());
    });
}

CalibrationValues frmCalibration::values() const
{
    CalibrationValues result;
    // Built from current, the last validated text, not from what is still being typed. Period,
    // zero and gain are converted to qint32, while hyst keeps FieldValue's own type.
    result.period =
        static_cast<qint32>(FieldValue(m_fields[index(CalibrationField::Period)].current));
    result.zero = static_cast<qint32>(FieldValue(m_fields[index(CalibrationField::Zero)].current));
    result.gain = static_cast<qint32>(FieldValue(m_fields[index(CalibrationField::Gain)].current));
    result.hyst = FieldValue(m_fields[index(CalibrationField::Hyst)].current);
    return result;
}

void frmCalibration::Apply()
{
    // Only the document changes; nothing is sent to the module.
    takeCalibration(m_document, values());
}

void frmCalibration::btnUpdate_Click()
{
    guardedEvent(Module + QStringLiteral("btnUpdate_Click"), [&](Steps &at) {
        at(10);
        // The focused field has not lost focus yet, so it is validated here so that values() sees
        // its text.
        validateFocusedField();
        at(20);
        Apply();
        at(30);
        accept();
    });
}

void frmCalibration::cmdCancel_Click()
{
    guardedEvent(Module + QStringLiteral("cmdCancel_Click"), [&](Steps &at) {
        at(10);
        reject();
    });
}

void frmCalibration::cmdDownload_Click()
{
    // A second click during a write is ignored.
    if (m_writing)
        return;
    validateFocusedField();
    // The coroutine is not awaited: this handler returns at its first suspension while the write
    // goes on in the event loop.
    download();
}

QCoro::Task<void> frmCalibration::download()
{
    // The buttons wait while the module is written; Storno stops the firmware check.
    m_writing = true;
    for (QPushButton *button : {m_cmdDownload, m_btnUpdate})
        button->setEnabled(false);
    // The dialog may be destroyed while the write is awaited; alive is then null and nothing more
    // is touched.
    const QPointer<frmCalibration> alive(this);
    // The write is guarded under this handler's label itself.
    const CalibrationWriteOutcome outcome = co_await m_session.writeCalibration(values());
    if (!alive)
        co_return;
    // For any outcome other than Written, the dialog stays open with its buttons enabled again and
    // the fields unchanged.
    m_writing = false;
    for (QPushButton *button : {m_cmdDownload, m_btnUpdate})
        button->setEnabled(true);
    if (outcome == CalibrationWriteOutcome::Written)
        accept();
}

void frmCalibration::reject()
{
    // During a write this only asks the transfer to cancel; the dialog stays open until download()
    // resumes.
    if (m_writing) {
        m_session.transfers().requestCancel();
        return;
    }
    QDialog::reject();
}

bool frmCalibration::eventFilter(QObject *watched, QEvent *event)
{
    // Only the edit being watched matches; events of other objects go on to QDialog.
    for (Field &field : m_fields) {
        if (watched != field.edit)
            continue;
        switch (event->type()) {
        case QEvent::FocusIn:
            gotFocus(field);
            break;
        case QEvent::FocusOut:
            if (LeavesForAControl(static_cast<QFocusEvent *>(event)->reason()))
                validate(field);
            break;
        case QEvent::KeyPress:
            // Returning true swallows the key.
            return keyPress(field, static_cast<QKeyEvent *>(event)->text());
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCalibration::gotFocus(Field &field)
{
    guardedEvent(Module + field.name + QStringLiteral("_GotFocus"), [&](Steps &at) {
        at(10);
        // After the mouse press that gave the focus has placed the caret.
        QTimer::singleShot(0, field.edit, &QLineEdit::selectAll);
        at(20);
        // remembered takes the last validated text, and validate later passes it to
        // ValidatedFieldText beside the typed text.
        field.remembered = field.current;
    });
}

bool frmCalibration::keyPress(Field &field, const QString &typed)
{
    bool dropped = false;
    guardedEvent(Module + field.name + QStringLiteral("_KeyPress"), [&](Steps &at) {
        at(10);
        // Keys that type nothing (arrows, Delete) and control combinations (copy, paste) pass.
        if (typed.size() != 1 || (!typed.at(0).isPrint() && typed.at(0) != QChar(8)))
            return;
        // A single printable character or backspace (QChar(8)) is dropped unless IsCharAllowed
        // accepts it for this field; when the guard ends early, dropped stays false.
        dropped = !IsCharAllowed(field.which, typed);
    });
    return dropped;
}

void frmCalibration::validate(Field &field)
{
    guardedEvent(Module + field.name + QStringLiteral("_Validate"), [&](Steps &at) {
        at(10);
        const QString text = ValidatedFieldText(field.which, field.edit->text(), field.remembered);
        at(20);
        // The edit and current both take the validated text, so values() and the next focus use
        // it.
        field.edit->setText(text);
        field.current = text;
    });
}

void frmCalibration::validateFocusedField()
{
    for (Field &field : m_fields) {
        // At most one edit has focus, so this validates one field or none.
        if (field.edit->hasFocus())
            validate(field);
    }
}

} // namespace Vorlix
