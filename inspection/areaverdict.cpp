#include "areaverdict.h"

#include "samplingplan.h"

#include "inspection/inspectionstatistics.h"

#include <QCoreApplication>

AreaVerdict AreaVerdict::of(const InspectionStatistics &statistics)
{
    AreaVerdict verdict;
    verdict.rules = InspectionRules::judge(statistics);
    const SamplingPlan plan = SamplingPlan::of(statistics.settings());
    const int taken = statistics.total();
    const int spots = statistics.spots().size();
    verdict.missing = plan.missingText(taken, spots);
    // A rule failed for good fails the area at once; the readings still
    // missing are named all the same.
    if (!verdict.missing.isEmpty() && !verdict.rules.failedForGood())
        verdict.outcome = Incomplete;
    else if (verdict.rules.outcome == InspectionVerdict::Pass)
        verdict.outcome = Pass;
    else if (verdict.rules.outcome == InspectionVerdict::Fail)
        verdict.outcome = Fail;
    return verdict;
}

AreaVerdict AreaVerdict::of(const InspectionStatistics &statistics, const ItemCoverage &coverage)
{
    AreaVerdict verdict = of(statistics);
    if (!coverage.isValid())
        verdict.outcome = NotValid;
    verdict.gauge = coverage.isValid() ? coverage.note() : coverage.verdictText();
    return verdict;
}

QString AreaVerdict::text(Outcome outcome)
{
    if (outcome == Incomplete)
        return QStringLiteral("INCOMPLETE");
    if (outcome == NotValid)
        return QStringLiteral("NOT VALID");
    InspectionVerdict judged;
    judged.outcome = InspectionVerdict::Outcome(outcome);
    return judged.outcomeText();
}

const char *AreaVerdict::colour(Outcome outcome)
{
    switch (outcome) {
    case Pass:
        return "#2e7d32";
    case Fail:
        return "#c62828";
    case Incomplete:
        return "#ef6c00";
    case NotValid:
        return "#6a1b9a";
    case None:
        break;
    }
    return "#757575";
}

AreaVerdict::Outcome overallOutcome(const QList<AreaVerdict::Outcome> &areas)
{
    if (areas.isEmpty())
        return AreaVerdict::None;
    if (areas.contains(AreaVerdict::NotValid))
        return AreaVerdict::NotValid;
    if (areas.contains(AreaVerdict::Fail))
        return AreaVerdict::Fail;
    if (areas.contains(AreaVerdict::Incomplete) || areas.contains(AreaVerdict::None))
        return AreaVerdict::Incomplete;
    return AreaVerdict::Pass;
}
