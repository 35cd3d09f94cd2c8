#pragma once

// LimitInputDialog: the small modal dialog in which the user types the value of a new limit. It
// takes only characters that can form a decimal number, cleans and clamps what was typed into the
// allowed range, shows it with three decimals and hands the value back. A line below states the
// allowed range and, while the user types, says when the value will be adjusted (to the range, or
// to the nearest level the module can tell apart). Retyping an existing limit offers the range
// the limit can reach between its neighbours, and a value adjusted on OK is shown, with the
// reason, before the dialog closes.

#include "editor/limitrequest.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Vorlix {

class LimitInputDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LimitInputDialog(QWidget *parent = nullptr);

    // Shows the dialog modally for a value within minimum..maximum with the unit `velicina`.
    // The field starts with `value` brought into the range. Returns true when the user confirmed
    // with OK; value gets the current value, always within the range.
    bool initAndShow(double minimum, double maximum, const QString &velicina, double &value);
    // The same for a request; an existing limit is asked for under the caption "Upravit mez".
    bool askLimit(const LimitRequest &request, double &value);

    // The value a limit typed as `value` ends at in the module; none: every value is kept.
    void setGrid(std::function<double(double)> onGrid) { m_onGrid = std::move(onGrid); }

    QLineEdit *valueEdit = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *quantityLabel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *stornoButton = nullptr;
    QLabel *noteLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString validString(const QString &text) const;
    void valueEditFocused();
    bool valueEditKeyPressed(const QKeyEvent *event) const;
    void validateValue();
    void confirm();
    void cancel();
    void showNote();
    // The range as the note states it: "0,000 ÷ 10,000 V".
    QString rangeText() const;
    // Why the typed text became `cleaned` (out of the range, or between the module's levels);
    // empty when it was kept.
    QString adjustmentText(const QString &typed, const QString &cleaned) const;

    double m_minimum = 0.0;
    double m_maximum = 0.0;
    double m_value = 0.0;
    double m_lastValid = 0.0;
    bool m_confirmed = false;
    bool m_existing = false;
    // How the last validation adjusted an existing limit's typed value; shown until OK is pressed
    // again or the text is edited.
    QString m_adjustment;
    bool m_adjustmentPending = false; // not yet held the dialog open
    QString m_unit;
    std::function<double(double)> m_onGrid;
};

} // namespace Vorlix
