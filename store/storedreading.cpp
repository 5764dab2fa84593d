#include "storedreading.h"

#include "device/dmmdata.h"

namespace {
const qint64 quarterHourMs = 15 * 60 * 1000;
}

StoredReading StoredReading::from(const DmmData &data)
{
    return {data.time(), data.valueUm(), data.valueMil(), data.textUm(),
            data.textMil(), data.overRange(), data.unit(), data.basis()};
}

// Offsets change only at quarter hours in every time zone.
QDateTime LocalTimes::at(qint64 msecsSinceEpoch)
{
    const qint64 quarter = msecsSinceEpoch >= 0 ? msecsSinceEpoch / quarterHourMs
                                                : (msecsSinceEpoch + 1) / quarterHourMs - 1;
    if (quarter != m_quarter) {
        m_quarter = quarter;
        m_offset = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, m_offset);
}
