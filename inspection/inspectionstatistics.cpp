/*
 * Accumulates, one reading at a time, the counts and sums that an inspection verdict is drawn
 * from, all in whole Thickness steps. Every offered reading takes the next index, excluded or not,
 * so indices match places in the readings list; an excluded reading adds to no count. Single
 * readings are tallied against NDFT fractions and limits after the roughness correction. Under
 * SSPC-PA 2 they are also grouped into spots of spotSize readings, and the spots into areas.
 * exclusionChanged() must be called with the same list after one reading's exclusion flips, and it
 * rebuilds the spot grouping from that reading on.
 */
#include "inspectionstatistics.h"

#include "device/dmmdata.h"

#include <algorithm>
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

// Worked example: an NDFT of 1001 steps gives least80 = ceil(800.8) = 801 and least90 =
// ceil(900.9) = 901. The products are taken in Wide so that they cannot overflow.
InspectionStatistics::InspectionStatistics(const InspectionSettings &settingsInUnit)
    : target(settingsInUnit)
    , steps(settingsInUnit)
    // A whole number of steps is at least 4/5 of the NDFT when it is at least
    // that fraction rounded up; the same for 9/10.
    , least80(qint64(Thickness::divide(4 * Wide(steps.ndft), 5, Thickness::Rounding::Up)))
    , least90(qint64(Thickness::divide(9 * Wide(steps.ndft), 10, Thickness::Rounding::Up)))
{
}

// The settings are converted to the display unit first, so every value in steps and every mean
// returned refers to that unit.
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
    // The index is taken before the exclusion check, which keeps spot boundaries tied to positions
    // in the readings list.
    const int index = offered++;
    if (reading->isExcluded())
        return;
    count(reading, 1);
    if (target.ruleSet == RuleSet::SspcPa2)
        addToSpot(index, reading->overRange() != 0, Thickness::ofReading(reading) - steps.correction);
}

void InspectionStatistics::addOverRange(int direction)
{
    const int index = offered++;
    // An over-range reading has no steps, so it only moves a counter. In a spot it marks the whole
    // spot as over range.
    ++(direction > 0 ? overHigh : overLow);
    if (target.ruleSet == RuleSet::SspcPa2)
        addToSpot(index, true, 0);
}

void InspectionStatistics::addSteps(qint64 raw)
{
    const int index = offered++;
    countSteps(raw, 1);
    if (target.ruleSet == RuleSet::SspcPa2)
        addToSpot(index, false, raw - steps.correction);
}

void InspectionStatistics::exclusionChanged(const QList<DmmData *> &readings, int index)
{
    if (index < 0 || index >= offered || index >= readings.size())
        return;
    const DmmData *reading = readings.at(index);
    // The sign assumes the reading's exclusion has just flipped. A reading that is now excluded is
    // taken back out, and one that is now included is counted again.
    count(reading, reading->isExcluded() ? -1 : 1);
    if (target.ruleSet == RuleSet::SspcPa2)
        regroupSpots(readings, index);
}

void InspectionStatistics::count(const DmmData *reading, int sign)
{
    // Over-range readings go only to overHigh or overLow and never into values, so they add
    // nothing to the sums or the deviation.
    if (reading->overRange() != 0)
        (reading->overRange() > 0 ? overHigh : overLow) += sign;
    else
        countSteps(Thickness::ofReading(reading), sign);
}

void InspectionStatistics::countSteps(qint64 raw, int sign)
{
    if (sign > 0)
        values.add(raw);
    else
        values.remove(raw);
    const qint64 judged = raw - steps.correction;
    if (steps.ndft > 0) {
        // Each bool adds sign or 0, so adding a reading and removing the same reading cancel
        // exactly. The NDFT fractions are tallied only when an NDFT is set.
        underNdft += sign * (judged < steps.ndft);
        under80 += sign * (judged < least80);
        under90 += sign * (judged < least90);
    }
    underMinimum += sign * (steps.hasMinimum && judged < steps.minimum);
    overMaximum += sign * (steps.hasMaximum && judged > steps.maximum);
}

void InspectionStatistics::addToSpot(int index, bool overRange, qint64 judged)
{
    // spotFirst and the last index passed to closeSpot() are positions in the readings list.
    // Excluded readings in between are simply skipped.
    if (spotCount == 0)
        spotFirst = index;
    if (overRange)
        spotOverRange = true;
    else
        spotSum += judged;
    if (++spotCount == target.spotSize)
        closeSpot(index);
}

// Judges the spot that has all its readings: one over range leaves it
// outside, with no mean.
void InspectionStatistics::closeSpot(int last)
{
    // A spot with an over-range reading fails and is left out of every sum and every area mean,
    // but it still takes a place in its area.
    Spot spot{spotSum, spotOverRange, !spotOverRange && spotPasses(spotSum), spotFirst, last};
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
    // An area closes after every spotsPerArea spots. If all its spots are over range, meanPasses()
    // gets zero spots and the area fails.
    if (spotList.size() % spotsPerArea != 0)
        return;
    openArea.passed = meanPasses(openArea.sum, openArea.measuredSpots);
    areaList.append(openArea);
    areasFailing += !openArea.passed;
    openArea = Area();
}

// The spots before the one that holds `index` stay as they are; that one and
// every later one are dropped and formed again from the readings not
// excluded, as if the readings had been taken so. An exclusion near the end,
// the usual case, costs a spot or two.
void InspectionStatistics::regroupSpots(const QList<DmmData *> &readings, int index)
{
    // This finds the first spot whose last reading lies at or after the index. When the index
    // falls in the open spot or after it, every spot is kept.
    const auto holding = std::lower_bound(spotList.cbegin(), spotList.cend(), index,
                                          [](const Spot &spot, int place) { return spot.last < place; });
    const int kept = int(holding - spotList.cbegin());
    for (auto spot = holding; spot != spotList.cend(); ++spot) {
        spotsFailing -= !spot->passed;
        if (spot->overRange)
            --spotsOverRange;
        else
            spotSums -= spot->sum;
    }
    spotList.resize(kept);
    // Only areas made entirely of kept spots survive. The kept spots after them are summed again
    // into the open area.
    const int keptAreas = kept / spotsPerArea;
    for (int area = keptAreas; area < areaList.size(); ++area)
        areasFailing -= !areaList.at(area).passed;
    areaList.resize(keptAreas);
    openArea = Area();
    for (int spot = keptAreas * spotsPerArea; spot < kept; ++spot) {
        if (!spotList.at(spot).overRange) {
            openArea.sum += spotList.at(spot).sum;
            ++openArea.measuredSpots;
        }
    }
    spotSum = 0;
    spotCount = 0;
    spotOverRange = false;
    // Worked example: with spots of 3 covering places 0-2, 3-5 and 6-8, excluding place 4 keeps
    // one spot and feeds places 3 to offered-1 through addToSpot() again.
    for (int place = kept > 0 ? spotList.constLast().last + 1 : 0; place < offered; ++place) {
        const DmmData *reading = readings.at(place);
        if (!reading->isExcluded())
            addToSpot(place, reading->overRange() != 0, Thickness::ofReading(reading) - steps.correction);
    }
}

int InspectionStatistics::unjudgedCount() const
{
    if (!judgesSingleReadings())
        return 0;
    // "-OL" can only be judged against a lower limit. "OL" can be judged against a maximum, which
    // it fails, or against a lower limit, which it passes.
    return (hasLowerLimit() ? 0 : overLow) + (hasLowerLimit() || steps.hasMaximum ? 0 : overHigh);
}

double InspectionStatistics::mean() const
{
    // The mean is taken from the judged sum, so it has the roughness correction removed; rawMean()
    // keeps the correction in.
    return count() > 0 ? double(judgedSum()) / count() / Thickness::perUnit(target.unit) : 0;
}

double InspectionStatistics::rawMean() const
{
    return count() > 0 ? double(values.sum()) / count() / Thickness::perUnit(target.unit) : 0;
}

double InspectionStatistics::standardDeviation() const
{
    return values.standardDeviation() / Thickness::perUnit(target.unit);
}

double InspectionStatistics::variation() const
{
    const double m = mean();
    // This is the coefficient of variation in percent: the raw deviation over the judged mean, or
    // 0 when that mean is 0.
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
    // Both checks compare sums multiplied out, so no division is needed. Worked example: with 3
    // readings per spot and an area low of 1000 steps, a sum of 2400 passes at 80 %, and 2399
    // fails.
    if (steps.hasAreaLow() && 100 * spotSum < 80 * k * steps.areaLow())
        return false;
    return !(steps.hasMaximum && 100 * spotSum > 120 * k * steps.maximum);
}

bool InspectionStatistics::meanPasses(Wide spotsSum, int spots) const
{
    const Wide readings = Wide(spots) * target.spotSize;
    // No measured readings means nothing shows that the area meets its limits, so it fails.
    if (readings == 0)
        return false;
    if (steps.hasAreaLow() && spotsSum < readings * steps.areaLow())
        return false;
    return !(steps.hasMaximum && spotsSum > readings * steps.maximum);
}
