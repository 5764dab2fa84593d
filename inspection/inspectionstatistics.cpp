#include "inspectionstatistics.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"

#include <cmath>

InspectionStatistics::InspectionStatistics(const InspectionSettings &settingsInUnit)
    : target(settingsInUnit)
    , ndft(settingsInUnit.ndft)
    , ndft80(settingsInUnit.percentOfNdft(80))
    , ndft90(settingsInUnit.percentOfNdft(90))
    , correction(settingsInUnit.correction())
{
}

InspectionStatistics InspectionStatistics::of(const QList<DmmData *> &readings, const QString &unit,
                                              const InspectionSettings &settings)
{
    InspectionStatistics statistics(settings.convertedTo(unit));
    for (const DmmData *reading : readings)
        statistics.add(reading, unit);
    return statistics;
}

void InspectionStatistics::add(const DmmData *reading, const QString &unit)
{
    if (reading->overRange() != 0)
        addOverRange();
    else
        add(ItemData::valueIn(reading, unit));
}

void InspectionStatistics::add(double value)
{
    ++n;
    const double delta = value - average;
    average += delta / n;
    squares += delta * (value - average);
    if (n == 1 || value < lowest)
        lowest = value;
    if (n == 1 || value > highest)
        highest = value;

    const double corrected = value - correction;
    if (ndft > 0) {
        underNdft += corrected < ndft;
        under80 += corrected < ndft80;
        under90 += corrected < ndft90;
    }
    underMinimum += target.hasMinimum && value < target.minimum;
    overMaximum += target.hasMaximum && corrected > target.maximum;

    // Spots are judged by the SSPC-PA 2 rules alone.
    if (target.ruleSet != RuleSet::SspcPa2)
        return;
    spotSum += value;
    if (++spotCount == target.spotSize) {
        const double spotMean = spotSum / spotCount;
        spots.append(spotMean);
        spotMeanSum += spotMean;
        spotsFailing += !spotPasses(spotMean);
        spotSum = 0;
        spotCount = 0;
    }
}

double InspectionStatistics::standardDeviation() const
{
    return n > 1 ? std::sqrt(squares / (n - 1)) : 0;
}

double InspectionStatistics::variation() const
{
    return average != 0 ? 100 * standardDeviation() / average : 0;
}

ReadingLimits InspectionStatistics::areaLimits() const
{
    ReadingLimits limits;
    limits.hasLow = target.hasMinimum || ndft > 0;
    limits.low = target.hasMinimum ? target.minimum : ndft;
    limits.hasHigh = target.hasMaximum;
    limits.high = target.maximum;
    return limits;
}

ReadingLimits InspectionStatistics::spotLimits() const
{
    ReadingLimits limits = areaLimits();
    limits.low = limits.low * 80 / 100;
    limits.high = limits.high * 120 / 100;
    return limits;
}

bool InspectionStatistics::spotPasses(double spotMean) const
{
    return !spotLimits().isOutside(spotMean);
}
