#include "inspectionstatistics.h"

#include "device/dmmdata.h"

#include <cmath>

using Thickness::Wide;

RequiredSteps::RequiredSteps(const InspectionSettings &settings)
    : ndft(settings.ndft > 0 ? Thickness::fromValue(settings.ndft, settings.unit) : 0)
    , hasMinimum(settings.hasMinimum)
    , minimum(Thickness::fromValue(settings.minimum, settings.unit))
    , hasMaximum(settings.hasMaximum)
    , maximum(Thickness::fromValue(settings.maximum, settings.unit))
    , correction(Thickness::fromValue(settings.correction(), settings.unit))
{
}

InspectionStatistics::InspectionStatistics(const InspectionSettings &settingsInUnit)
    : target(settingsInUnit)
    , steps(settingsInUnit)
    , unitsPerStep(1.0 / Thickness::perUnit(settingsInUnit.unit))
    // A whole number of steps is at least 4/5 of the NDFT when it is at least
    // that fraction rounded up; the same for 9/10.
    , least80(qint64(Thickness::divide(4 * Wide(steps.ndft), 5, Thickness::Rounding::Up)))
    , least90(qint64(Thickness::divide(9 * Wide(steps.ndft), 10, Thickness::Rounding::Up)))
{
}

InspectionStatistics InspectionStatistics::of(const QList<DmmData *> &readings, const QString &unit,
                                              const InspectionSettings &settings)
{
    InspectionStatistics statistics(settings.convertedTo(unit));
    for (const DmmData *reading : readings)
        statistics.add(reading);
    return statistics;
}

void InspectionStatistics::add(const DmmData *reading)
{
    if (reading->overRange() != 0)
        addOverRange(reading->overRange());
    else
        addSteps(Thickness::ofReading(reading));
}

void InspectionStatistics::addOverRange(int direction)
{
    ++(direction > 0 ? overHigh : overLow);
    if (target.ruleSet != RuleSet::SspcPa2)
        return;
    spotOverRange = true;
    if (++spotCount == target.spotSize)
        closeSpot();
}

void InspectionStatistics::addSteps(qint64 raw)
{
    ++n;
    sum += raw;
    const double value = raw * unitsPerStep;
    const double delta = value - average;
    average += delta / n;
    squares += delta * (value - average);
    if (n == 1 || raw < lowest)
        lowest = raw;
    if (n == 1 || raw > highest)
        highest = raw;

    const qint64 judged = raw - steps.correction;
    if (steps.ndft > 0) {
        underNdft += judged < steps.ndft;
        under80 += judged < least80;
        under90 += judged < least90;
    }
    underMinimum += steps.hasMinimum && judged < steps.minimum;
    overMaximum += steps.hasMaximum && judged > steps.maximum;

    // Spots are judged by the SSPC-PA 2 rules alone.
    if (target.ruleSet != RuleSet::SspcPa2)
        return;
    spotSum += judged;
    if (++spotCount == target.spotSize)
        closeSpot();
}

// Judges the spot that has all its readings: one over range leaves it
// outside, with no mean.
void InspectionStatistics::closeSpot()
{
    Spot spot{spotSum, spotOverRange, !spotOverRange && spotPasses(spotSum)};
    spotList.append(spot);
    spotsFailing += !spot.passed;
    if (spot.overRange) {
        ++spotsOverRange;
    } else {
        spotSums += spot.sum;
        openArea.sum += spot.sum;
        ++openArea.measuredSpots;
    }
    spotSum = 0;
    spotCount = 0;
    spotOverRange = false;
    if (spotList.size() % spotsPerArea != 0)
        return;
    openArea.passed = meanPasses(openArea.sum, openArea.measuredSpots);
    areaList.append(openArea);
    areasFailing += !openArea.passed;
    openArea = Area();
}

double InspectionStatistics::mean() const
{
    return n > 0 ? double(judgedSum()) / n / Thickness::perUnit(target.unit) : 0;
}

double InspectionStatistics::rawMean() const
{
    return n > 0 ? double(sum) / n / Thickness::perUnit(target.unit) : 0;
}

double InspectionStatistics::standardDeviation() const
{
    return n > 1 ? std::sqrt(squares / (n - 1)) : 0;
}

double InspectionStatistics::variation() const
{
    const double m = mean();
    return m != 0 ? 100 * standardDeviation() / m : 0;
}

double InspectionStatistics::spotMean(const Spot &spot) const
{
    return double(spot.sum) / target.spotSize / Thickness::perUnit(target.unit);
}

double InspectionStatistics::areaMean() const
{
    const int spots = measuredSpots();
    return spots > 0 ? double(spotSums) / (Wide(spots) * target.spotSize) / Thickness::perUnit(target.unit) : 0;
}

bool InspectionStatistics::spotPasses(Wide spotSum) const
{
    const Wide k = target.spotSize;
    if (steps.hasAreaLow() && 100 * spotSum < 80 * k * steps.areaLow())
        return false;
    return !(steps.hasMaximum && 100 * spotSum > 120 * k * steps.maximum);
}

bool InspectionStatistics::meanPasses(Wide spotsSum, int spots) const
{
    const Wide readings = Wide(spots) * target.spotSize;
    if (readings == 0)
        return false;
    if (steps.hasAreaLow() && spotsSum < readings * steps.areaLow())
        return false;
    return !(steps.hasMaximum && spotsSum > readings * steps.maximum);
}
