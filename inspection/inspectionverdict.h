#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class InspectionStatistics;

// One rule of a rule set as judged: what it asks, the figure measured, the
// figure required, and whether the readings meet it. A rule with nothing to
// judge yet (no reading in range, no complete spot) is not judged. The
// figures are written so that they never look to contradict the result.
struct RuleResult
{
    QString rule;
    QString measured;
    QString required;
    bool passed = false;
    bool judged = true;
    // A failure that no further reading can mend: a reading beyond a limit
    // of single readings, a complete spot or area outside its range.
    bool settled = false;
};

// The verdict over every rule of the chosen set: FAIL when a judged rule
// fails, PASS when every rule is judged and passes, none otherwise; with
// notes on what it leaves out (over-range readings, an incomplete spot).
struct InspectionVerdict
{
    enum Outcome { None, Pass, Fail };

    Outcome outcome = None;
    QList<RuleResult> rules;
    QStringList notes;

    QString outcomeText() const;
    // A judged rule has failed for good: more readings cannot change the outcome.
    bool failedForGood() const;
};

namespace InspectionRules {
// The rules of the statistics' rule set and their verdict, thicknesses
// written in the statistics' unit; no verdict without requirements.
InspectionVerdict judge(const InspectionStatistics &statistics);

// "pass", "fail", or "—" for a rule not judged.
QString resultText(const RuleResult &rule);
QString resultText(bool passed);

// "1 reading", "n readings".
QString readingsText(int count);

// The mean of the statistics' spot at `index` without its unit, at the
// places where it reads as its result against the spot limits ("79.97",
// never "80.0" for a spot that failed at 80); "OL" for a spot with no mean.
QString spotMeanText(const InspectionStatistics &statistics, int index);
}

// The running statistics as they are shown: thicknesses to the unit's
// decimals, counts against the requirements as "n (x.y %)" of all readings
// taken, and "—" where a figure does not apply yet. With a roughness
// correction, the mean, minimum and maximum are of the corrected readings
// and `basis` says so, with the raw mean.
struct StatisticsTexts
{
    QString count, overRange, mean, deviation, variation, minimum, maximum, range;
    QString belowNdft, below80, below90, aboveMaximum;
    QString basis;

    explicit StatisticsTexts(const InspectionStatistics &statistics);
};
