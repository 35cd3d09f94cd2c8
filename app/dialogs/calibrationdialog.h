#pragma once

// CalibrationDialog: the calibration dialog. It edits the project's measuring period, zero
// correction, gain and switching hysteresis, stores them in the project ("&OK") and writes them
// into the module ("&Zapsat", through the calibration write of device/calibrationcommand.h).

#include "app/dialogs/calibrationfields.h"

#include <QDialog>
#include <QString>

#include <QCoro/QCoroTask>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Vorlix {

class ModuleSession;
class ProjectDocument;
struct CalibrationValues;

class CalibrationDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FieldCount = 4;

    // Reads the current project's values; the controller also runs the write.
    CalibrationDialog(ModuleSession &session, ProjectDocument &document, QWidget *mainWindow);

    QLineEdit *field(CalibrationField which) const { return m_fields[index(which)].edit; }
    QLabel *unitLabel() const { return m_unitLabel; }
    QPushButton *writeButton() const { return m_writeButton; }
    QPushButton *updateButton() const { return m_updateButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The values as last accepted by the fields.
    CalibrationValues values() const;

    void updateCalibration();
    void cancel();
    void writeToModule();
    // The write is running (its firmware check can be stopped with Storno).
    bool writing() const { return m_writing; }

    // While the write runs, Esc, the close box and Storno stop its check instead of closing.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field
    {
        CalibrationField which;
        QString name; // periodEdit ...: the labels of its event handlers
        QLineEdit *edit = nullptr;
        QString current;    // the text as last accepted
        QString remembered; // the text when the field last got the focus
    };

    static int index(CalibrationField which) { return static_cast<int>(which); }

    void setUpContents();
    void initControls();
    void center();
    void apply();

    void gotFocus(Field &field);
    bool keyPress(Field &field, const QString &typed); // true: the character is dropped
    void validate(Field &field);
    // Validates the field being edited: a button pressed by its access key takes no focus.
    void validateFocusedField();

    QCoro::Task<void> download();

    ModuleSession &m_session;
    ProjectDocument &m_document;
    bool m_writing = false;
    Field m_fields[FieldCount];
    QLabel *m_unitLabel = nullptr;
    QPushButton *m_writeButton = nullptr;
    QPushButton *m_updateButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace Vorlix
