#pragma once

#include "inspection/gaugecheck.h"

#include <QDateTime>
#include <QString>

// A check of a gauge of ± (1 µm + 2 %) on a 250 µm foil of ± 2 %: it
// allows 11 µm either way, so 251 passes and 280 fails.
inline GaugeCheck foilCheck(const QString &gauge, const QDateTime &time, double read)
{
    GaugeCheck check;
    check.gauge = gauge;
    check.accuracy = {1, 2, "um"};
    check.standard = {"F-250", "foil", 250, 2, true, "um"};
    check.read = read;
    check.time = time;
    return check;
}
