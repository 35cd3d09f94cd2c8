/*
 * Builds the status bar's label, progress bar and cancel button, and drives them from the
 * measurement's commandRunningChanged and the transfer monitor's signals. A command shows or hides
 * the progress bar and the button. Each transfer sets the text and range and installs an
 * application-wide event filter, and the end of the transfer removes it. While the filter is
 * installed, it swallows user input aimed outside the status bar.
 */
#include "app/mainwindow/transferstatusbar.h"

#include "device/flows/measurement.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace Vorlix {

namespace {

// The input event kinds the filter can hold back; paint, resize, timer and other event types
// always pass.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

TransferStatusBar::TransferStatusBar(TransferMonitor &monitor, LiveMeasurement &measurement,
                                     QWidget *parent)
    : QStatusBar(parent)
    , m_monitor(monitor)
{
    setSizeGripEnabled(false);
    m_activity = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_cancelButton = new QPushButton(QStringLiteral("Přerušit"), this);
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    // Its caption fits also while it is hidden between commands.
    m_cancelButton->setFixedSize(m_cancelButton->sizeHint());
    addWidget(m_activity, 1);
    addPermanentWidget(m_progress);
    addPermanentWidget(m_cancelButton);
    // The window has a fixed size: the bar keeps its height whether it shows anything or not.
    setFixedHeight(sizeHint().height());
    // The bar starts in the idle state: empty text, and the progress bar and button hidden.
    commandRunningChanged(false);

    connect(&measurement, &LiveMeasurement::commandRunningChanged, this,
            &TransferStatusBar::commandRunningChanged);
    connect(&monitor, &TransferMonitor::started, this, &TransferStatusBar::transferStarted);
    connect(&monitor, &TransferMonitor::progressed, m_progress, &QProgressBar::setValue);
    // The button is enabled only while the monitor reports the transfer as cancellable.
    connect(&monitor, &TransferMonitor::cancellableChanged, m_cancelButton, &QWidget::setEnabled);
    connect(&monitor, &TransferMonitor::finished, this, &TransferStatusBar::transferFinished);
    connect(m_cancelButton, &QPushButton::clicked, &monitor, &TransferMonitor::requestCancel);
}

void TransferStatusBar::commandRunningChanged(bool running)
{
    // The activity text stays between transfers of one command and is cleared only when the
    // command ends.
    if (!running)
        m_activity->clear();
    m_progress->reset();
    m_progress->setVisible(running);
    // The button stays disabled until cancellableChanged enables it.
    m_cancelButton->setEnabled(false);
    m_cancelButton->setVisible(running);
}

void TransferStatusBar::transferStarted(TransferActivity activity, int total)
{
    m_activity->setText(transferActivityText(activity));
    m_progress->setRange(0, total);
    m_progress->setValue(0);
    // A filter on qApp sees the events of every object in the application; it is removed in
    // transferFinished.
    qApp->installEventFilter(this);
}

void TransferStatusBar::transferFinished()
{
    qApp->removeEventFilter(this);
    m_cancelButton->setEnabled(false);
}

bool TransferStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    // The monitor's running state is checked as well, so that a filter left installed after the
    // transfer lets everything through.
    if (!m_monitor.running() || !isUserInput(event->type()))
        return QStatusBar::eventFilter(watched, event);
    // Shortcuts are swallowed everywhere, including over the status bar, so no keyboard command
    // runs during a transfer.
    if (event->type() == QEvent::Shortcut)
        return true;
    // Input to the bar itself or to any of its children, such as the cancel button, passes on;
    // input to other widgets is eaten by returning true. Non-widget objects pass as well.
    if (watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        if (widget != this && !isAncestorOf(widget))
            return true;
    }
    return QStatusBar::eventFilter(watched, event);
}

} // namespace Vorlix
