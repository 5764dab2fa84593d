#pragma once

#include <QString>
#include <QtGlobal>

class DmmData;

// One reading as the session store keeps it: plain values, so a reading can
// wait in the write queue after its record is gone.
struct StoredReading
{
    bool hasTime = false;
    qint64 timeMs = 0; // milliseconds since the epoch, UTC
    double valueUm = 0;
    double valueMil = 0;
    QString textUm;
    QString textMil;
    int overRange = 0;
    QString unit;
    QString basis;

    static StoredReading from(const DmmData &data);
    // A new record without a parent; the caller owns it.
    DmmData *toData() const;
};
