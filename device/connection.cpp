// Finding the gauge plug-ins and following the connection state.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/optiondialog.h"
#include "device/gaugepresence.h"
#include "device/interfaces.h"
#include "device/pluginscan.h"
#include "items/tvitemmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTextStream>

namespace {
const quint16 gaugeVendorId = 1155;
const quint16 gaugeProductId = 22336;
}

bool Widget::loadPlugins()
{
    QDir dir(QCoreApplication::applicationDirPath());
    const QString libFolder = dir.filePath(QStringLiteral("Lib"));
    // When Lib does not exist, cd fails and leaves dir at the application folder, which is then
    // scanned, while the message still names Lib.
    dir.cd(QStringLiteral("Lib"));
    const PluginScan scan = scanPlugins(dir.path());
    // Two gauges' plug-ins would mix: say which one is used.
    for (const PluginScan::Overridden &pair : scan.overridden) {
        slotMessage(tr("Two plug-ins offer the same gauge interfaces: using %1, passing over %2.")
                        .arg(QDir::toNativeSeparators(pair.used), QDir::toNativeSeparators(pair.passedOver)));
    }
    // Only interfaces the scan found replace the current ones, so a partial scan keeps any that
    // were already set.
    if (scan.serialDevice)
        serialDevice = scan.serialDevice;
    if (scan.virtualPort)
        virtualPort = scan.virtualPort;
    if (scan.dmm)
        dmm = scan.dmm;
    if (scan.myDmm)
        myDmm = scan.myDmm;
    if (scan.isComplete())
        return true;

    // Say why before the application quits, instead of vanishing unexplained.
    const QString message = tr("No complete gauge plug-in was found in %1.\nMissing interfaces: %2")
                                .arg(QDir::toNativeSeparators(libFolder),
                                     scan.missingInterfaces().join(QStringLiteral(", ")));
    // Rejection reasons go to stderr before the summary and are flushed before the modal box
    // blocks.
    QTextStream err(stderr);
    for (const QString &reason : scan.rejected)
        err << "merido: " << reason << '\n';
    err << "merido: " << message << '\n';
    err.flush();
    QMessageBox::critical(this, QString(), message);
    return false;
}

bool Widget::isGaugePortPresent() const
{
    // Without the virtual-port plug-in the port reads as absent; a null findPort result means no
    // device with these ids is attached.
    return virtualPort && !virtualPort->findPort(gaugeVendorId, gaugeProductId).isNull();
}

bool Widget::isGaugeOpen() const
{
    return dmm && dmm->isOpen();
}

void Widget::slotAction()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    if (action == ui->actionConnect) {
        // Reconnection is armed only after a successful open, so a failed Connect leaves nothing
        // to take up again.
        if (!dmm || !dmm->open(serialDevice))
            QMessageBox::critical(this, QString(), tr("Failed to open device."));
        else
            reconnect.connectedByUser();
    } else if (action == ui->actionDisconnect) {
        // Disarmed before closing, so a closed() call that follows finds wanted false and records
        // no loss.
        reconnect.disconnectedByUser();
        if (dmm)
            dmm->close();
    } else if (action == ui->actionOption) {
        OptionDialog dialog(this);
        dialog.exec();
    } else if (action == ui->actionClose) {
        close();
    }
}

void Widget::slotDmmOpened()
{
    ui->actionConnect->setEnabled(false);
    ui->actionDisconnect->setEnabled(true);
    // Opened again while recording (Connect offered after a port change):
    // recording goes on, and the buttons say so.
    updateRecordingActions();

    // Asked after the buttons are set; only an open that followed reconnecting() counts as a
    // reconnection.
    const AutoReconnect::Resume resume = reconnect.opened();
    if (!resume.reconnected)
        return;
    slotMessage(tr("Gauge reconnected"));
    // Recording resumes only into the item that is still active, never into one chosen since.
    if (resume.item && resume.item == activeItem)
        on_actionStart_triggered();
}

void Widget::slotDmmClosed()
{
    // Reads running before it is cleared below, so the item that was recording at the moment of
    // loss is remembered; the time comes from a monotonic clock.
    reconnect.closed(running ? activeItem : nullptr, QDeadlineTimer::current().deadline());
    ui->actionConnect->setEnabled(true);
    ui->actionDisconnect->setEnabled(false);
    running = false;
    ui->actionStart->setEnabled(false);
    ui->actionStop->setEnabled(false);
}

void Widget::slotUSBRefreshed()
{
    const bool present = isGaugePortPresent();
    // With the port gone but the gauge still open, only Connect is disabled rather than absence
    // being announced.
    if (present || !isGaugeOpen())
        showGaugePresence(present, ui->actionConnect, ui->statusBar);
    else
        ui->actionConnect->setEnabled(false);
    // A gauge lost without the user's doing is opened again when its port
    // returns; opened() then says so and resumes the recording.
    if (present && dmm && !dmm->isOpen() && reconnect.reconnectDue(QDeadlineTimer::current().deadline())) {
        // The attempt flag brackets the open call, so only an opened() arriving while it runs is
        // treated as a reconnection; after a failed open the loss stays due on later refreshes
        // until the window ends.
        reconnect.reconnecting();
        dmm->open(serialDevice);
        reconnect.attemptDone();
    }
}
