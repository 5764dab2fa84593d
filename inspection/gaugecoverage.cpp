/*
 * Decides which readings the gauge checks vouch for. checksByGauge groups check indexes per gauge
 * in time order. coverageOf places each reading among its gauge's checks by binary search and
 * marks it covered, suspect or not covered. ItemCoverage::of combines these over each gauge's
 * first and last readings. With an NDFT, it also requires the passed checks around them to include
 * all three kinds of standard. failedCheck holds an index into the checks list passed in, so that
 * same list must be used to look it up.
 */
#include "gaugecoverage.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// Lets the free functions below translate under the "GaugeCoverage" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("GaugeCoverage", text);
}

// The indexes of a gauge's checks, in the order they were taken.
QHash<QString, QList<int>> checksByGauge(const QList<CheckRecord> &checks)
{
    QHash<QString, QList<int>> byGauge;
    for (int i = 0; i < checks.size(); ++i) {
        // Checks with no gauge are left out, so they never cover a reading.
        if (!checks.at(i).gauge.isEmpty())
            byGauge[checks.at(i).gauge] << i;
    }
    // stable_sort keeps checks with equal times in the order they were given, which lower_bound
    // and checkSet then rely on.
    for (QList<int> &list : byGauge)
        std::stable_sort(list.begin(), list.end(),
                         [&](int a, int b) { return checks.at(a).time < checks.at(b).time; });
    return byGauge;
}

// The standards of the three kinds a set of checks under an NDFT asks for
// that none of the passed checks was taken on.
QStringList missingStandards(const QList<CheckRecord> &checks, const QList<int> &set, qint64 ndft)
{
    // An unknown standard (stated -1) counts as none of the three kinds. With an NDFT of 1000
    // steps, 0 is the substrate, 1500 is at or above, and 400 is below.
    bool substrate = false, above = false, below = false;
    for (int index : set) {
        const qint64 stated = checks.at(index).stated;
        substrate = substrate || stated == 0;
        above = above || stated >= ndft;
        below = below || (stated > 0 && stated < ndft);
    }
    QStringList missing;
    if (!substrate)
        missing << tr("the uncoated substrate");
    if (!above)
        missing << tr("a standard at or above the NDFT");
    if (!below)
        missing << tr("a standard below the NDFT");
    return missing;
}

// A gauge's checks in order: those before `time` since the last failed one,
// or (after) those from `time` on up to the next failed one.
QList<int> checkSet(const QList<CheckRecord> &checks, const QList<int> &order, const QDateTime &time, bool after)
{
    QList<int> set;
    for (int index : order) {
        const CheckRecord &check = checks.at(index);
        // In the before set, checks at the reading's time or later are skipped. In the after set,
        // only checks strictly earlier are skipped, so a check at the very time of the reading
        // counts as taken after it.
        if (after ? check.time < time : !(check.time < time))
            continue;
        // Before: a failed check clears what came earlier, so pass, fail, pass leaves only the
        // last pass. After: the first failure ends the set.
        if (check.passed)
            set << index;
        else if (after)
            break;
        else
            set.clear();
    }
    return set;
}

// Adds only texts not already listed, keeping the order they were first found in.
void addNew(QStringList &list, const QStringList &more)
{
    for (const QString &text : more) {
        if (!list.contains(text))
            list << text;
    }
}
}

QHash<qint64, ReadingCoverage> coverageOf(const QList<CheckRecord> &checks, const QList<ReadingRecord> &readings)
{
    const QHash<QString, QList<int>> byGauge = checksByGauge(checks);
    QHash<qint64, ReadingCoverage> result;
    for (const ReadingRecord &reading : readings) {
        // Every reading gets an entry, and those without a gauge stay NotCovered.
        ReadingCoverage &coverage = result[reading.seq];
        if (reading.gauge.isEmpty())
            continue;
        const QList<int> order = byGauge.value(reading.gauge);
        // The first check at or after the reading, and the one before it.
        const auto next = std::lower_bound(order.begin(), order.end(), reading.time,
                                           [&](int check, const QDateTime &time) { return checks.at(check).time < time; });
        coverage.checkedBefore = next != order.begin() && checks.at(*(next - 1)).passed;
        coverage.checkedAfter = next != order.end() && checks.at(*next).passed;
        // Suspect is decided before Covered. With a pass at 9:00, a reading at 10:00 and a failure
        // at 11:00, the reading is Suspect even though checkedBefore is true.
        if (next != order.end() && !checks.at(*next).passed) {
            coverage.state = Coverage::Suspect;
            coverage.failedCheck = *next;
        } else if (coverage.checkedBefore) {
            coverage.state = Coverage::Covered;
        }
    }
    return result;
}

ItemCoverage ItemCoverage::of(const QList<CheckRecord> &checks, const QList<ReadingRecord> &readings, qint64 ndft)
{
    const QHash<qint64, ReadingCoverage> coverage = coverageOf(checks, readings);
    ItemCoverage item;
    // Without checks, the item returns with kept false, so isCovered is false and note() still
    // reports both ends as missing.
    item.kept = !checks.isEmpty();
    if (!item.kept)
        return item;
    // Each gauge's first and last reading.
    QHash<QString, QPair<ReadingRecord, ReadingRecord>> span;
    int failed = -1;
    for (const ReadingRecord &reading : readings) {
        auto found = span.find(reading.gauge);
        if (found == span.end()) {
            span.insert(reading.gauge, {reading, reading});
        } else {
            if (reading.time < found->first.time)
                found->first = reading;
            // On equal times the later reading in the list becomes the last one.
            if (!(reading.time < found->second.time))
                found->second = reading;
        }
        const ReadingCoverage own = coverage.value(reading.seq);
        if (own.state != Coverage::Suspect)
            continue;
        item.suspect << reading.seq;
        // Among all suspect readings, the failed check with the earliest time is the one reported.
        if (failed < 0 || checks.at(own.failedCheck).time < checks.at(failed).time)
            failed = own.failedCheck;
    }
    const QHash<QString, QList<int>> byGauge = checksByGauge(checks);
    for (auto ends = span.cbegin(); ends != span.cend(); ++ends) {
        // ANDed over every gauge, starting from true, so one gauge short of a check is enough to
        // clear the flag.
        item.checkedBefore = item.checkedBefore && coverage.value(ends->first.seq).checkedBefore;
        item.checkedAfter = item.checkedAfter && coverage.value(ends->second.seq).checkedAfter;
        // The three-standard rule applies only with an NDFT, and never to the key of readings with
        // no gauge.
        if (ndft <= 0 || ends.key().isEmpty())
            continue;
        const QList<int> order = byGauge.value(ends.key());
        addNew(item.missingBefore, missingStandards(checks, checkSet(checks, order, ends->first.time, false), ndft));
        addNew(item.missingAfter, missingStandards(checks, checkSet(checks, order, ends->second.time, true), ndft));
    }
    // A gauge whose passed checks cover its readings but lack a kind of standard still leaves the
    // item unchecked.
    item.checkedBefore = item.checkedBefore && item.missingBefore.isEmpty();
    item.checkedAfter = item.checkedAfter && item.missingAfter.isEmpty();
    if (failed >= 0)
        item.failedCheck = checks.at(failed);
    return item;
}

QString ItemCoverage::verdictText() const
{
    // Only a suspect reading makes the item not valid; missing checks do not.
    if (isValid())
        return {};
    return tr("NOT VALID — gauge verification failed at %1 (%2)")
        .arg(failedCheck.time.toString(QStringLiteral("HH:mm")), failedCheck.description);
}

QString ItemCoverage::note() const
{
    // A set short of some standards is named by what it lacks.
    QStringList missing;
    // An empty list means no NDFT rule applied. A list of all three kinds means no usable passed
    // check at all. Either case gets the plain sentence instead of a list of kinds.
    if (!checkedBefore)
        missing << (missingBefore.isEmpty() || missingBefore.size() == 3
                        ? tr("No passed gauge check before the first reading.")
                        : tr("Before the first reading, no passed check on %1.").arg(missingBefore.join(QStringLiteral(", "))));
    if (!checkedAfter)
        missing << (missingAfter.isEmpty() || missingAfter.size() == 3
                        ? tr("No passed gauge check after the last reading.")
                        : tr("After the last reading, no passed check on %1.").arg(missingAfter.join(QStringLiteral(", "))));
    return missing.join(QLatin1Char('\n'));
}
