#pragma once

#include <QDateTime>
#include <QString>

class DmmData;

// One reading as the session store keeps it: plain values, so a reading can
// wait in the write queue after its record is gone.
struct StoredReading
{
    QDateTime time;
    double valueUm = 0;
    double valueMil = 0;
    QString textUm;
    QString textMil;
    int overRange = 0;
    QString unit;
    QString basis;
    // The gauge and probe that took it; empty when not known.
    QString gauge;
    QString probe;

    static StoredReading from(const DmmData &data, const QString &gauge = {}, const QString &probe = {});
    // A new reading of these values, counted; the caller owns it.
    DmmData *toData() const;
};

// Local date-times for stored instants (milliseconds since the epoch). The
// system is asked for the offset from UTC once per quarter of an hour of
// readings, not once per reading: each question costs a look at the time
// zone file.
class LocalTimes
{
public:
    QDateTime at(qint64 msecsSinceEpoch);

private:
    qint64 m_quarter = -1;
    int m_offset = 0;
};

// Milliseconds since the epoch of date-times, most of them in local time. Qt
// asks the system for the offset from UTC of every local date-time it
// converts, a look at the time zone file each; here it is asked once per
// quarter of an hour of local time and daylight-saving state, which are what
// Qt's own answer depends on.
class EpochTimes
{
public:
    qint64 of(const QDateTime &time);

private:
    qint64 m_quarter = 0;
    bool m_daylight = false;
    bool m_known = false;
    qint64 m_offsetMs = 0;
};
