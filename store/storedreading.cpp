#include "storedreading.h"

#include "device/dmmdata.h"

StoredReading StoredReading::from(const DmmData &data)
{
    StoredReading reading;
    const QDateTime time = data.time();
    reading.hasTime = time.isValid();
    reading.timeMs = reading.hasTime ? time.toMSecsSinceEpoch() : 0;
    reading.valueUm = data.valueUm();
    reading.valueMil = data.valueMil();
    reading.textUm = data.textUm();
    reading.textMil = data.textMil();
    reading.overRange = data.overRange();
    reading.unit = data.unit();
    reading.basis = data.basis();
    return reading;
}

DmmData *StoredReading::toData() const
{
    auto *data = new DmmData;
    if (hasTime)
        data->setTime(QDateTime::fromMSecsSinceEpoch(timeMs));
    data->setValueUm(valueUm);
    data->setValueMil(valueMil);
    data->setTextUm(textUm);
    data->setTextMil(textMil);
    data->setOverRange(overRange);
    data->setUnit(unit);
    data->setBasis(basis);
    return data;
}
