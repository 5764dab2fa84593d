#pragma once

#include "charts/chartreference.h"
#include "inspection/thicknessunit.h"

#include <QList>
#include <QMetaType>
#include <QString>

class DmmData;

// Free-text details of the job an item belongs to.
struct JobDetails
{
    QString project;
    QString structure;
    QString area;
    QString inspector;
    QString gauge;
    QString notes;

    bool isEmpty() const;
    bool operator==(const JobDetails &other) const;
};

enum class RuleSet { LimitsOnly = 0, Iso19840 = 1, ImoPspc = 2, SspcPa2 = 3 };

// The lowest and highest acceptable single reading, in steps of 2 nm (see
// Thickness) on the basis of the raw readings; a reading outside them is
// marked in the table, the report and the charts. An over-range reading
// ("OL") lies above any highest value; one below the range ("-OL") has not
// shown that it reaches any lowest one, and lies below it.
struct ReadingLimits
{
    bool hasLow = false;
    qint64 low = 0;
    bool hasHigh = false;
    qint64 high = 0;

    bool isActive() const { return hasLow || hasHigh; }
    bool isOutside(qint64 steps) const { return (hasLow && steps < low) || (hasHigh && steps > high); }
    bool isOutside(const DmmData *reading) const;
};

// What an item is inspected against, with the job details, kept with the
// item. Thicknesses are in `unit` ("um", or mil for anything else); use
// convertedTo() to read them in the item's unit. A default value means "no
// inspection": every view behaves as if the feature did not exist.
struct InspectionSettings
{
    JobDetails job;
    QString unit = QStringLiteral("um");
    double ndft = 0; // nominal dry film thickness; 0 for none
    bool hasMinimum = false;
    double minimum = 0;
    bool hasMaximum = false;
    double maximum = 0;
    RuleSet ruleSet = RuleSet::LimitsOnly;
    double roughness = 0; // subtracted from every reading before the ISO 19840 rules
    int spotSize = 3;     // readings per spot of the SSPC-PA 2 rules
    double areaSize = 0;  // the inspection area in `areaUnit`, as entered; 0 for none
    // "m²" or "ft²": an area keeps the unit it was entered in, whatever unit
    // the thicknesses are shown in, so that its sampling plan never changes
    // with the display.
    QString areaUnit = squareMetres();
    QString coat;         // which coat is measured, free text
    int requiredReadings = 0; // readings asked for, where the inspector enters the count
    // SSPC-PA 2 takes a spot's mean of at least three readings.
    static constexpr int minimumSpotSize = 3;

    static QString squareMetres() { return QStringLiteral("m²"); }
    static QString squareFeet() { return QStringLiteral("ft²"); }

    // True when there is anything to judge the readings against.
    bool hasRequirements() const { return ndft > 0 || hasMinimum || hasMaximum; }
    bool isEmpty() const { return !hasRequirements() && job.isEmpty() && areaSize <= 0 && coat.isEmpty(); }

    InspectionSettings convertedTo(const QString &targetUnit) const;
    // The roughness correction in force: only the ISO 19840 rules apply it.
    double correction() const { return ruleSet == RuleSet::Iso19840 ? roughness : 0; }
    // The limits of a single reading as the rule set judges it, on the raw
    // readings: a reading is judged less the roughness correction, so every
    // limit lies that much higher. SSPC-PA 2 judges spot means only.
    ReadingLimits readingLimits() const;

    // One JSON object as text, for storing with the item.
    QString toJson() const;
    // Unknown or broken text gives the default settings.
    static InspectionSettings fromJson(const QString &text);

    bool operator==(const InspectionSettings &other) const;
    bool operator!=(const InspectionSettings &other) const { return !(*this == other); }
};

QString ruleSetName(RuleSet ruleSet);

// The NDFT, minimum and maximum that are set, as labelled chart lines where
// a raw reading meets them: raised by the roughness correction in force.
QList<ChartReference> referenceLines(const InspectionSettings &settings);
// The same with, for an NDFT, the line at 80 % of it, for the histogram.
QList<ChartReference> histogramMarks(const InspectionSettings &settings);

// "m²" or "ft²": the area unit that goes with a thickness unit, for an area
// entered while the thicknesses are shown in it.
QString areaUnitFor(const QString &unit);

Q_DECLARE_METATYPE(InspectionSettings)
