#pragma once

#include "inspectionsettings.h"
#include "thickness.h"
#include "valuetally.h"

#include <QVector>

class DmmData;

// The requirements of an item in steps of 2 nm (see Thickness), as the
// rules compare them; 0 / false where one is not set.
struct RequiredSteps
{
    qint64 ndft = 0;
    bool hasMinimum = false;
    qint64 minimum = 0;
    bool hasMaximum = false;
    qint64 maximum = 0;
    qint64 correction = 0; // subtracted from every reading before it is judged

    explicit RequiredSteps(const InspectionSettings &settings = InspectionSettings());
    // The least and the most a spot mean or the area mean of the SSPC-PA 2
    // rules may be: the minimum, or the NDFT without one, and the maximum.
    bool hasAreaLow() const { return hasMinimum || ndft > 0; }
    qint64 areaLow() const { return hasMinimum ? minimum : ndft; }
};

// Running statistics of one item's readings against its requirements,
// updated in constant time per reading. Every reading is kept in whole steps
// of 2 nm as the gauge measured it, and judged less the roughness
// correction in force; sums are exact integers, so a mean is compared with
// a limit as "sum >= n x limit", the same readings in any order give the
// same figures, and a reading can later be taken out again by subtracting.
//
// Excluded readings (DmmData::isExcluded) are passed over as if they had
// never been taken: they keep their place in the item but count nowhere,
// and the spots are formed from the readings left.
//
// The figures shown (mean, minimum, maximum) are of the judged readings, in
// the unit the settings were converted to; rawMean() is before the
// correction. Over-range readings count in total() but have no value: "OL"
// lies above the NDFT and any maximum; "-OL" has not shown that it reaches
// any lower limit and counts below each of them, except under SSPC-PA 2,
// which judges spot means, where its spot has no mean.
class InspectionStatistics
{
public:
    // A spot of consecutive readings under the SSPC-PA 2 rules: the sum of
    // its readings in steps, or the over-range reading that leaves it with
    // no mean, and the places in the item of its first and last reading.
    struct Spot
    {
        Thickness::Wide sum = 0;
        bool overRange = false;
        bool passed = false;
        int first = 0;
        int last = 0;
    };

    InspectionStatistics() = default;
    explicit InspectionStatistics(const InspectionSettings &settingsInUnit);

    // Every reading of an item, shown in the item's unit.
    static InspectionStatistics of(const QList<DmmData *> &readings, const QString &unit,
                                   const InspectionSettings &settings);

    // The next reading of the item; an excluded one only takes its place.
    void add(const DmmData *reading);
    // The reading at `index` of `readings`, the item's readings as they were
    // added, has just been excluded or included again: its figures are
    // taken out or put back in O(log n). Under the SSPC-PA 2 rules the spots
    // from the one it falls in are formed again from the readings after it.
    void exclusionChanged(const QList<DmmData *> &readings, int index);
    // One in-range reading in steps, as it was measured.
    void addSteps(qint64 steps);
    // An in-range reading in the settings' unit, at the gauge's resolution.
    void add(double value) { addSteps(Thickness::fromReadingValue(value, target.unit)); }
    // 1 for "OL", -1 for "-OL".
    void addOverRange(int direction = 1);

    const InspectionSettings &settings() const { return target; }
    const RequiredSteps &required() const { return steps; }
    // Job details judge nothing: they change without a recount.
    void setJob(const JobDetails &job) { target.job = job; }

    // Every reading taken, over range included: the whole of every share.
    int total() const { return values.count() + overHigh + overLow; }
    // The in-range readings: the mean and spread are of these.
    int count() const { return values.count(); }
    int overRangeCount() const { return overHigh + overLow; }
    // Readings passed over as excluded.
    int excludedCount() const { return offered - total(); }
    int overRangeHigh() const { return overHigh; }
    int overRangeLow() const { return overLow; }
    // "-OL" readings counted below the lower limits of single readings.
    int lowCountedBelow() const { return judgesSingleReadings() && hasLowerLimit() ? overLow : 0; }
    // Over-range readings that no rule of single readings can judge: "-OL"
    // without a lower limit, "OL" without any limit. Under SSPC-PA 2 each
    // leaves its spot without a mean, which fails.
    int unjudgedCount() const;
    // The readings that the rules of single readings judge.
    int judgedCount() const { return total() - unjudgedCount(); }

    // Sum of the judged in-range readings (less the correction), in steps.
    Thickness::Wide judgedSum() const { return values.sum() - Thickness::Wide(count()) * steps.correction; }
    qint64 lowestSteps() const { return values.lowest() - steps.correction; }
    qint64 highestSteps() const { return values.highest() - steps.correction; }

    // The figures in the settings' unit, of the judged readings.
    double mean() const;
    double rawMean() const;
    // Sample standard deviation (n - 1); 0 below two readings.
    double standardDeviation() const;
    // Coefficient of variation in per cent; 0 when the mean is 0.
    double variation() const;
    double minimum() const { return Thickness::toValue(lowestSteps(), target.unit); }
    double maximum() const { return Thickness::toValue(highestSteps(), target.unit); }
    double range() const { return Thickness::toValue(values.highest() - values.lowest(), target.unit); }

    // Below a limit, "-OL" included where it counts below it.
    int belowNdft() const { return underNdft + (steps.ndft > 0 ? lowCountedBelow() : 0); }
    int below80() const { return under80 + (steps.ndft > 0 ? lowCountedBelow() : 0); }
    int below90() const { return under90 + (steps.ndft > 0 ? lowCountedBelow() : 0); }
    int belowMinimum() const { return underMinimum + (steps.hasMinimum ? lowCountedBelow() : 0); }
    // At or above the NDFT: the in-range readings there and every "OL".
    int atLeastNdft() const { return count() - underNdft + overHigh; }
    // In-range readings above the maximum and "OL" while one is set.
    int aboveMaximum() const { return overMaximum + (steps.hasMaximum ? overHigh : 0); }
    // A count as a percentage of all readings taken.
    double percent(int part) const { return total() > 0 ? 100.0 * part / total() : 0; }

    // Spots of consecutive readings, kept under the SSPC-PA 2 rules only:
    // the complete ones, the readings of the incomplete last one, and the
    // area mean of the complete spots without an over-range reading.
    const QVector<Spot> &spots() const { return spotList; }
    double spotMean(const Spot &spot) const;
    int failingSpots() const { return spotsFailing; }
    int overRangeSpots() const { return spotsOverRange; }
    int pendingSpotReadings() const { return spotCount; }
    // Spots with a mean, and the sum of their readings in steps.
    int measuredSpots() const { return spotList.size() - spotsOverRange; }
    Thickness::Wide areaSum() const { return spotSums; }
    double areaMean() const;
    // 100 x a spot's sum against 80 % of the area's low limit and 120 % of
    // its high one, for the spot size in force.
    bool spotPasses(Thickness::Wide spotSum) const;
    bool areaPasses() const { return meanPasses(spotSums, measuredSpots()); }
    // The mean of the readings of so many measured spots against the area's range.
    bool meanPasses(Thickness::Wide sum, int measuredSpots) const;

    // Every 5 complete spots are an area of 10 m² of their own, judged on
    // its own mean: the complete areas and how many of them fail.
    struct Area
    {
        Thickness::Wide sum = 0;
        int measuredSpots = 0;
        bool passed = false;
    };
    static constexpr int spotsPerArea = 5;
    const QVector<Area> &areas() const { return areaList; }
    int failingAreas() const { return areasFailing; }

private:
    bool judgesSingleReadings() const { return target.ruleSet != RuleSet::SspcPa2; }
    // A lower limit of single readings: the minimum, or a share of the NDFT.
    bool hasLowerLimit() const
    {
        return steps.hasMinimum
               || (steps.ndft > 0 && (target.ruleSet == RuleSet::Iso19840 || target.ruleSet == RuleSet::ImoPspc));
    }
    // Counts a reading in (+1) or out (-1) of every figure but the spots.
    void count(const DmmData *reading, int sign);
    void countSteps(qint64 raw, int sign);
    // Puts a counted reading into the open spot; `judged` is unused for an
    // over-range one.
    void addToSpot(int index, bool overRange, qint64 judged);
    void closeSpot(int last);
    void regroupSpots(const QList<DmmData *> &readings, int index);

    InspectionSettings target;
    RequiredSteps steps;
    qint64 least80 = 0; // the fewest steps at or above 80 % and 90 % of the NDFT
    qint64 least90 = 0;

    int offered = 0; // every reading added, excluded ones too
    ValueTally values; // the in-range readings in raw steps
    int overHigh = 0;
    int overLow = 0;
    int underNdft = 0;
    int under80 = 0;
    int under90 = 0;
    int underMinimum = 0;
    int overMaximum = 0;

    Thickness::Wide spotSum = 0;
    int spotCount = 0;
    int spotFirst = 0;
    bool spotOverRange = false;
    QVector<Spot> spotList;
    Thickness::Wide spotSums = 0;
    int spotsFailing = 0;
    int spotsOverRange = 0;
    Area openArea;
    QVector<Area> areaList;
    int areasFailing = 0;
};
