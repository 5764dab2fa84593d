/*
 * Converts readings to and from the plain values the session store keeps, and turns stored
 * instants into date-times and back without asking the system for a time zone offset on every
 * reading. LocalTimes and EpochTimes each keep the last offset they found and reuse it while the
 * next time falls in the same quarter hour.
 */
#include "storedreading.h"

#include "device/dmmdata.h"

namespace {
const qint64 quarterHourMs = 15 * 60 * 1000;
const qint64 dayMs = 24 * 60 * 60 * 1000;
const qint64 epochJulianDay = 2440588; // 1970-01-01

qint64 quarterOf(qint64 msecs)
{
    // Rounds down for negative times too, so instants before the epoch still share quarters: -1
    // gives 0 / 900000 - 1 = -1, and -900000 gives -899999 / 900000 - 1 = -1.
    return msecs >= 0 ? msecs / quarterHourMs : (msecs + 1) / quarterHourMs - 1;
}
}

StoredReading StoredReading::from(const DmmData &data, const QString &gauge, const QString &probe)
{
    return {data.time(), data.valueUm(), data.valueMil(), data.textUm(), data.textMil(),
            data.overRange(), data.unit(), data.basis(), gauge, probe};
}

DmmData *StoredReading::toData() const
{
    auto *data = new DmmData;
    // An invalid time is left unset, so the new reading keeps the time DmmData gives it; the gauge
    // and probe are not carried over here.
    if (time.isValid())
        data->setTime(time);
    data->setValueUm(valueUm);
    data->setValueMil(valueMil);
    data->setTextUm(textUm);
    data->setTextMil(textMil);
    data->setOverRange(overRange);
    data->setUnit(unit);
    data->setBasis(basis);
    return data;
}

// Offsets change only at quarter hours in every time zone.
QDateTime LocalTimes::at(qint64 msecsSinceEpoch)
{
    const qint64 quarter = quarterOf(msecsSinceEpoch);
    if (quarter != m_quarter) {
        m_quarter = quarter;
        m_offset = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, m_offset);
}

qint64 EpochTimes::of(const QDateTime &time)
{
    if (time.timeSpec() != Qt::LocalTime)
        return time.toMSecsSinceEpoch();
    // The local clock's reading, counted as if it were UTC.
    const qint64 wall = (time.date().toJulianDay() - epochJulianDay) * dayMs + time.time().msecsSinceStartOfDay();
    // Example: a reading at 10:07 local time at UTC+2 gives a wall time of 10:07 counted as UTC
    // and an offset of two hours. A reading at 10:12 then costs only a subtraction.
    const qint64 quarter = quarterOf(wall);
    const bool daylight = time.isDaylightTime();
    if (!m_known || quarter != m_quarter || daylight != m_daylight) {
        m_known = true;
        m_quarter = quarter;
        m_daylight = daylight;
        m_offsetMs = wall - time.toMSecsSinceEpoch();
    }
    return wall - m_offsetMs;
}
