#pragma once

// frmOptions: the program settings dialog. It changes the program settings record only (the
// port and compare-after-write); settings.ini is written when the program ends.

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace Vorlix {

struct ProgramSettings;

class frmOptions : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PortCount = 4;

    frmOptions(ProgramSettings &settings, QWidget *mainWindow);

    QRadioButton *optCom(int index) const { return m_optCom[index]; }
    // The device a port option maps to, shown beside it.
    QLabel *deviceLabel(int index) const { return m_lblDevice[index]; }
    QCheckBox *chkCompare() const { return m_chkCompare; }
    QCheckBox *chkMarks() const { return m_chkMarks; }

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    void Center();
    void InitControls();

    ProgramSettings &m_settings;
    QRadioButton *m_optCom[PortCount] = {};
    QLabel *m_lblDevice[PortCount] = {};
    QCheckBox *m_chkCompare = nullptr;
    QCheckBox *m_chkMarks = nullptr;
};

} // namespace Vorlix
