/*
 * A simulated gauge that needs no hardware. open() starts a timer that emits a live reading from
 * readings at each interval. readStore() sends a configurable memory in batches from a
 * zero-interval timer, so the event loop keeps running between batches. Environment variables set
 * the seed, the unit (fixed or "switch"), the basis, the interval, the memory size and a simulated
 * clock. gaugeOpen gates both streams, and close() stops them.
 */
#include "simgauge.h"

#include "device/dmmdata.h"

#include <QRandomGenerator>

namespace {
const quint16 vendorId = 1155;
const quint16 productId = 22336;
// The only port openPort() accepts; findPort() returns it whatever ids it is given.
const QString portName = QStringLiteral("sim0");
// Stored readings sent per pass of the event loop, and the least time
// between two progress reports.
const int storeBatch = 500;
const int progressIntervalMs = 50;

// An unset or non-numeric variable gives the fallback; a set value of 0 is used as it is.
int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

QString envText(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Read at every download, so that one run can download memories of
// different sizes.
int storedReadings()
{
    return qMax(0, envInt("MERIDO_SIM_MEMORY", 300));
}

quint32 seed()
{
    bool ok = false;
    // Without a parsable MERIDO_SIM_SEED, a random seed is drawn for each run.
    const quint32 value = qEnvironmentVariable("MERIDO_SIM_SEED").toUInt(&ok);
    return ok ? value : QRandomGenerator::global()->generate();
}
}

SimGauge::SimGauge(QObject *parent)
    : GaugePlugin(parent)
    , readings(seed())
    , unitMode(envText("MERIDO_SIM_UNIT", QStringLiteral("um")))
    , switchEvery(qMax(1, envInt("MERIDO_SIM_SWITCH_EVERY", 20)))
    , basis(envText("MERIDO_SIM_BASIS", QStringLiteral("Fe")))
    , clockStart(QDateTime::fromString(qEnvironmentVariable("MERIDO_SIM_CLOCK"), Qt::ISODate))
{
    liveTimer.setInterval(qMax(1, envInt("MERIDO_SIM_INTERVAL_MS", 500)));
    // The clock step defaults to the live interval, so simulated time keeps the real pace unless
    // it is set.
    clockStepMs = envInt("MERIDO_SIM_CLOCK_STEP_MS", liveTimer.interval());
    connect(&liveTimer, &QTimer::timeout, this, &SimGauge::emitLiveReading);
    storeTimer.setInterval(0);
    connect(&storeTimer, &QTimer::timeout, this, &SimGauge::sendStoreBatch);
}

SimGauge::~SimGauge() = default;

bool SimGauge::openPort(const GaugePortInfo &port)
{
    // Any other port name fails and leaves portOpen false.
    portOpen = port.portName() == portName;
    return portOpen;
}

void SimGauge::closePort()
{
    portOpen = false;
}

bool SimGauge::isPortOpen() const
{
    return portOpen;
}

GaugePortInfo SimGauge::findPort(quint16, quint16)
{
    return GaugePortInfo(portName, vendorId, productId);
}

bool SimGauge::open(SerialDeviceInf *device)
{
    // A null device is allowed. A device that is given is opened on sim0 unless it is already
    // open.
    if (device && !device->isPortOpen() && !device->openPort(findPort(vendorId, productId)))
        return false;
    gaugeOpen = true;
    liveTimer.start();
    emit message(tr("Simulated gauge opened on %1.").arg(portName));
    emit opened();
    // The calibration date is 90 days before the simulated clock's date, so it follows
    // MERIDO_SIM_CLOCK.
    gaugeIdentity = {QStringLiteral("Merido"), QStringLiteral("SIM-000001"), QStringLiteral("sim"),
                     QStringLiteral("SIM-P1"), clock().date().addDays(-90)};
    emit identified();
    return true;
}

void SimGauge::close()
{
    if (!gaugeOpen)
        return;
    gaugeOpen = false;
    gaugeIdentity = GaugeIdentity();
    liveTimer.stop();
    storeTimer.stop();
    closePort();
    emit message(tr("Simulated gauge closed."));
    emit closed();
}

bool SimGauge::isOpen()
{
    return gaugeOpen;
}

QString SimGauge::currentUnit()
{
    if (unitMode == QLatin1String("switch"))
        return (liveCount / switchEvery) % 2 == 0 ? QStringLiteral("um") : QStringLiteral("mil");
    return unitMode;
}

QDateTime SimGauge::clock() const
{
    if (!clockStart.isValid())
        return QDateTime::currentDateTime();
    // With a 500 ms step, after 4 live readings this gives clockStart plus 2 s. Stored readings do
    // not advance the clock.
    return clockStart.addMSecs(qint64(liveCount) * clockStepMs);
}

void SimGauge::emitLiveReading()
{
    const QString unit = currentUnit();
    const QDateTime time = clock();
    // The count goes up after the unit and time are taken, so the first reading uses step 0.
    ++liveCount;
    emit display(readings.next(time, unit, basis));
}

void SimGauge::readStore()
{
    if (!gaugeOpen)
        return;
    memorySize = storedReadings();
    emit message(tr("Sending %1 stored readings.").arg(memorySize));
    // Everything, the first progress report included, comes from the event
    // loop, after the caller has set up to receive it.
    storePos = -1;
    storeTimer.start();
}

void SimGauge::sendStoreBatch()
{
    // The first tick only reports progress 0. An empty memory ends there, with 0 of 0.
    if (storePos < 0) {
        storePos = 0;
        emit storeNum(memorySize, 0);
        sinceProgress.start();
        if (memorySize == 0)
            storeTimer.stop();
        return;
    }
    // The memory holds one reading a second, the last taken a minute ago.
    // Local time at a fixed offset: arithmetic on it needs no time-zone
    // look-up, which would cost more than the rest of a reading.
    const QDateTime now = clock();
    const QDateTime last = now.toOffsetFromUtc(now.offsetFromUtc()).addSecs(-60);
    const int end = qMin(memorySize, storePos + storeBatch);
    // gaugeOpen is checked at each step because a receiver of displayStore may close the gauge.
    for (; storePos < end && gaugeOpen; ++storePos) {
        // Readings are one second apart and end at last: with memorySize 300, position 0 is last
        // minus 299 s and position 299 is last.
        emit displayStore(readings.next(last.addSecs(storePos - memorySize + 1),
                                        currentUnit(), basis));
    }
    if (!gaugeOpen)
        return;
    // The final count is always reported; reports in between come at most once per
    // progressIntervalMs.
    if (storePos >= memorySize) {
        storeTimer.stop();
        emit storeNum(memorySize, memorySize);
    } else if (sinceProgress.elapsed() >= progressIntervalMs) {
        emit storeNum(memorySize, storePos);
        sinceProgress.restart();
    }
}
