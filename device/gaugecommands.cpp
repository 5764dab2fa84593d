#include "gaugecommands.h"

#include "gaugeidentity.h"
#include "gaugepresence.h"
#include "interfaces.h"

#include "session/session.h"
#include "session/sessiongauges.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QStatusBar>

namespace {
const quint16 gaugeVendorId = 1155;
const quint16 gaugeProductId = 22336;
}

GaugeCommands::GaugeCommands(Session *session, const Gauge &gauge, const Actions &actions, QStatusBar *statusBar,
                             QObject *parent)
    : QObject(parent)
    , session(session)
    , gauge(gauge)
    , actions(actions)
    , statusBar(statusBar)
{
    connect(session, &Session::recordingChanged, this, &GaugeCommands::updateRecordingActions);
    connect(session, &Session::activeItemChanged, this, &GaugeCommands::updateRecordingActions);
    connect(session, &Session::activeItemReleased, this, &GaugeCommands::updateRecordingActions);
    // A plug-in whose gauge can say who it is tells once it has asked.
    if (gauge.dmm && qobject_cast<IGaugeIdentity *>(gauge.dmm->object()))
        QObject::connect(gauge.dmm->object(), SIGNAL(identified()), this, SLOT(identified()));
}

void GaugeCommands::identified()
{
    if (auto *named = qobject_cast<IGaugeIdentity *>(gauge.dmm->object()))
        session->gauges()->setConnected(named->identity());
}

bool GaugeCommands::isPortPresent() const
{
    return gauge.virtualPort && !gauge.virtualPort->findPort(gaugeVendorId, gaugeProductId).isNull();
}

bool GaugeCommands::isOpen() const
{
    return gauge.dmm && gauge.dmm->isOpen();
}

// Only a measurement item records live readings, so Start is offered only
// while one is active: pressing it can never record into nothing.
void GaugeCommands::updateRecordingActions()
{
    const bool recording = session->isRecording();
    actions.start->setEnabled(!recording && isOpen() && session->canRecordInto(session->activeItem()));
    actions.stop->setEnabled(recording);
}

void GaugeCommands::connectGauge()
{
    if (!gauge.dmm || !gauge.dmm->open(gauge.serialDevice))
        QMessageBox::critical(statusBar->window(), QString(), tr("Failed to open device."));
    else
        reconnect.connectedByUser();
}

void GaugeCommands::disconnectGauge()
{
    reconnect.disconnectedByUser();
    if (gauge.dmm)
        gauge.dmm->close();
}

void GaugeCommands::opened()
{
    actions.connect->setEnabled(false);
    actions.disconnect->setEnabled(true);
    // Opened again while recording (Connect offered after a port change):
    // recording goes on, and the buttons say so.
    updateRecordingActions();

    const AutoReconnect::Resume resume = reconnect.opened();
    if (!resume.reconnected)
        return;
    emit message(tr("Gauge reconnected"));
    if (resume.item && resume.item == session->activeItem())
        start();
}

void GaugeCommands::closed()
{
    reconnect.closed(session->isRecording() ? session->activeItem() : nullptr, QDeadlineTimer::current().deadline());
    actions.connect->setEnabled(true);
    actions.disconnect->setEnabled(false);
    session->stopRecording();
    session->gauges()->setConnected({});
    actions.start->setEnabled(false);
    actions.stop->setEnabled(false);
}

void GaugeCommands::portsChanged()
{
    const bool present = isPortPresent();
    if (present || !isOpen())
        showGaugePresence(present, actions.connect, statusBar);
    else
        actions.connect->setEnabled(false);
    // A gauge lost without the user's doing is opened again when its port
    // returns; opened() then says so and resumes the recording.
    if (present && gauge.dmm && !gauge.dmm->isOpen()
        && reconnect.reconnectDue(QDeadlineTimer::current().deadline())) {
        reconnect.reconnecting();
        gauge.dmm->open(gauge.serialDevice);
        reconnect.attemptDone();
    }
}

void GaugeCommands::start()
{
    session->startRecording();
}

void GaugeCommands::stop()
{
    session->stopRecording();
}

// A plug-in that emits no record has nothing to show.
void GaugeCommands::display(const DmmData *data)
{
    if (data)
        session->addLiveReading(const_cast<DmmData *>(data));
}
