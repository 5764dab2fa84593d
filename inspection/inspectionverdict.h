#pragma once

#include <QList>
#include <QString>

class InspectionStatistics;

// One rule of a rule set as judged: what it asks, the figure measured, the
// figure required, and whether the readings meet it.
struct RuleResult
{
    QString rule;
    QString measured;
    QString required;
    bool passed = false;
};

// The verdict over every rule of the chosen set: PASS when all pass, FAIL
// when any fails, none while there is nothing to judge.
struct InspectionVerdict
{
    enum Outcome { None, Pass, Fail };

    Outcome outcome = None;
    QList<RuleResult> rules;

    QString outcomeText() const;
};

namespace InspectionRules {
// The rules of the statistics' rule set and their verdict, thicknesses
// written in the statistics' unit; no verdict without requirements or
// without in-range readings.
InspectionVerdict judge(const InspectionStatistics &statistics);

// "pass" or "fail", as a rule's or a spot's result is written.
QString resultText(bool passed);
}

// The running statistics as they are shown: thicknesses to the unit's
// decimals, counts against the requirements as "n (x.y %)", and "—" where a
// figure does not apply yet.
struct StatisticsTexts
{
    QString count, overRange, mean, deviation, variation, minimum, maximum, range;
    QString belowNdft, below80, below90, aboveMaximum;

    explicit StatisticsTexts(const InspectionStatistics &statistics);
};
