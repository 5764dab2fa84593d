#pragma once

#include "inspectionsettings.h"

#include <QVector>

class DmmData;

// Running statistics of one item's readings against its requirements,
// updated in constant time per reading. Over-range readings are only
// counted. The figures are in the unit the settings were converted to; the
// threshold counts judge each reading less the roughness correction in force.
//
// The mean and spread use Welford's update, so a recount that adds the same
// readings in the same order gives bit-identical figures, and readings that
// are all equal give a standard deviation of exactly 0.
class InspectionStatistics
{
public:
    InspectionStatistics() = default;
    explicit InspectionStatistics(const InspectionSettings &settingsInUnit);

    // Every reading of an item in the item's unit.
    static InspectionStatistics of(const QList<DmmData *> &readings, const QString &unit,
                                   const InspectionSettings &settings);

    void add(double value);
    void addOverRange() { ++overRanged; }
    void add(const DmmData *reading, const QString &unit);

    const InspectionSettings &settings() const { return target; }
    // Job details judge nothing: they change without a recount.
    void setJob(const JobDetails &job) { target.job = job; }
    int count() const { return n; }
    int overRangeCount() const { return overRanged; }
    double mean() const { return average; }
    // Sample standard deviation (n - 1); 0 below two readings.
    double standardDeviation() const;
    // Coefficient of variation in per cent; 0 when the mean is 0.
    double variation() const;
    double minimum() const { return lowest; }
    double maximum() const { return highest; }
    double range() const { return highest - lowest; }

    int belowNdft() const { return underNdft; }
    int below80() const { return under80; }
    int below90() const { return under90; }
    int belowMinimum() const { return underMinimum; }
    int aboveMaximum() const { return overMaximum; }
    // count as a percentage of the in-range readings.
    double percent(int part) const { return n > 0 ? 100.0 * part / n : 0; }

    // Spots of consecutive readings, kept under the SSPC-PA 2 rules only:
    // the means of the complete ones, the readings of the incomplete last
    // one, and the acceptance range of a spot mean and of the area mean.
    const QVector<double> &spotMeans() const { return spots; }
    int failingSpots() const { return spotsFailing; }
    int pendingSpotReadings() const { return spotCount; }
    double areaMean() const { return spots.isEmpty() ? 0 : spotMeanSum / spots.size(); }
    bool spotPasses(double spotMean) const;
    ReadingLimits spotLimits() const;
    ReadingLimits areaLimits() const;

private:
    InspectionSettings target;
    double ndft = 0;
    double ndft80 = 0;
    double ndft90 = 0;
    double correction = 0;

    int n = 0;
    int overRanged = 0;
    double average = 0;
    double squares = 0; // sum of squared deviations from the mean
    double lowest = 0;
    double highest = 0;
    int underNdft = 0;
    int under80 = 0;
    int under90 = 0;
    int underMinimum = 0;
    int overMaximum = 0;

    double spotSum = 0;
    int spotCount = 0;
    QVector<double> spots;
    double spotMeanSum = 0;
    int spotsFailing = 0;
};
