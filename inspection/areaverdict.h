#pragma once

#include "inspection/gaugecoverage.h"
#include "inspection/inspectionverdict.h"

#include <QString>

class InspectionStatistics;

// The verdict of an inspection area as the tab and the reports give it: the
// rule set's verdict once the readings the sampling plan asks for are taken,
// INCOMPLETE before, with what is missing, unless a rule has already failed
// in a way no further reading can mend: FAIL then. An area with no plan is
// judged by its rules alone. Once the gauge's checks are kept, readings a
// failed check has made suspect make it NOT VALID whatever the rules say.
struct AreaVerdict
{
    enum Outcome { None, Pass, Fail, Incomplete, NotValid };

    Outcome outcome = None;
    QString missing;       // e.g. "12 readings missing"; empty once the plan is met
    InspectionVerdict rules; // the rules as they stand so far
    // The failed check behind NOT VALID, or the checks that are missing;
    // empty when the readings are covered or no check is kept.
    QString gauge;

    static AreaVerdict of(const InspectionStatistics &statistics);
    // The same with the coverage of the readings the statistics count.
    static AreaVerdict of(const InspectionStatistics &statistics, const ItemCoverage &coverage);
    // "PASS", "FAIL", "INCOMPLETE", "NOT VALID", or "—" with nothing to judge.
    static QString text(Outcome outcome);
    QString outcomeText() const { return text(outcome); }
    // Why an area does not pass, in a few words: the first rule it fails
    // with what was measured and how many more fail, what is missing, or
    // the gauge's failed check; empty for PASS.
    QString reason() const;
    // The colour an outcome is shown in.
    static const char *colour(Outcome outcome);
};

// The verdict over several areas: NOT VALID once any area is, FAIL once any
// other area fails, INCOMPLETE while any other area is short or has nothing
// judged yet, PASS when every area passes.
AreaVerdict::Outcome overallOutcome(const QList<AreaVerdict::Outcome> &areas);
