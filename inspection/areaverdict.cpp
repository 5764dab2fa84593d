/*
 * Turns an area's statistics into one outcome, a reason and a colour. `of` judges the rules first
 * and then sets the sampling plan's missing readings against them. The coverage overload of `of`
 * lays the gauge check's validity on top. `overallOutcome` folds the outcomes of many areas into
 * one.
 */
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
    // An empty text means the plan is met; the plan's own rules decide what "missing" is for a
    // given number of readings and spots.
    verdict.missing = plan.missingText(taken, spots);
    // A rule failed for good fails the area at once; the readings still
    // missing are named all the same.
    if (!verdict.missing.isEmpty() && !verdict.rules.failedForGood())
        verdict.outcome = Incomplete;
    else if (verdict.rules.outcome == InspectionVerdict::Pass)
        verdict.outcome = Pass;
    else if (verdict.rules.outcome == InspectionVerdict::Fail)
        verdict.outcome = Fail;
    // When nothing is missing and the rules give neither Pass nor Fail, the outcome stays None.
    return verdict;
}

AreaVerdict AreaVerdict::of(const InspectionStatistics &statistics, const ItemCoverage &coverage)
{
    AreaVerdict verdict = of(statistics);
    // NOT VALID overrides whatever the rules gave, even FAIL.
    if (!coverage.isValid())
        verdict.outcome = NotValid;
    // When coverage is valid, `gauge` holds the coverage note; when it is not, it holds the text
    // that explains the failed or missing check.
    verdict.gauge = coverage.isValid() ? coverage.note() : coverage.verdictText();
    return verdict;
}

QString AreaVerdict::reason() const
{
    auto tr = [](const char *text) { return QCoreApplication::translate("AreaVerdict", text); };
    switch (outcome) {
    case Pass:
        return QString();
    case NotValid:
        return gauge;
    case Incomplete:
        return missing;
    case None:
        // None tells apart an area with no rules from one whose rules have judged nothing yet.
        return rules.rules.isEmpty() ? tr("no requirements") : tr("nothing judged yet");
    case Fail:
        break;
    }
    // The first rule failed, then how many more.
    QStringList failed;
    int more = 0;
    for (const RuleResult &rule : rules.rules) {
        // Rules not yet judged are not counted as failures. With three failed rules the text is
        // the first one's "name: measured, required X", followed by "2 more failed".
        if (!rule.judged || rule.passed)
            continue;
        if (failed.isEmpty())
            failed << tr("%1: %2, required %3").arg(rule.rule, rule.measured, rule.required);
        else
            ++more;
    }
    if (more > 0)
        failed << tr("%1 more failed").arg(more);
    return failed.join(QStringLiteral("; "));
}

QString AreaVerdict::text(Outcome outcome)
{
    if (outcome == Incomplete)
        return QStringLiteral("INCOMPLETE");
    if (outcome == NotValid)
        return QStringLiteral("NOT VALID");
    InspectionVerdict judged;
    // The cast maps None, Pass and Fail by their number, so these three must stay in the same
    // order in both enums.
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
    // Precedence is NOT VALID, then FAIL, then INCOMPLETE: {Fail, NotValid} gives NOT VALID.
    if (areas.contains(AreaVerdict::NotValid))
        return AreaVerdict::NotValid;
    if (areas.contains(AreaVerdict::Fail))
        return AreaVerdict::Fail;
    // An area with nothing judged keeps the whole set from passing: {Pass, None} gives INCOMPLETE.
    if (areas.contains(AreaVerdict::Incomplete) || areas.contains(AreaVerdict::None))
        return AreaVerdict::Incomplete;
    return AreaVerdict::Pass;
}
