#include "gaugecoverage.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("GaugeCoverage", text);
}

// The indexes of a gauge's checks, in the order they were taken.
QHash<QString, QList<int>> checksByGauge(const QList<CheckRecord> &checks)
{
    QHash<QString, QList<int>> byGauge;
    for (int i = 0; i < checks.size(); ++i) {
        if (!checks.at(i).gauge.isEmpty())
            byGauge[checks.at(i).gauge] << i;
    }
    for (QList<int> &list : byGauge)
        std::stable_sort(list.begin(), list.end(),
                         [&](int a, int b) { return checks.at(a).time < checks.at(b).time; });
    return byGauge;
}
}

QHash<qint64, ReadingCoverage> coverageOf(const QList<CheckRecord> &checks, const QList<ReadingRecord> &readings)
{
    const QHash<QString, QList<int>> byGauge = checksByGauge(checks);
    QHash<qint64, ReadingCoverage> result;
    for (const ReadingRecord &reading : readings) {
        ReadingCoverage &coverage = result[reading.seq];
        if (reading.gauge.isEmpty())
            continue;
        const QList<int> order = byGauge.value(reading.gauge);
        // The first check at or after the reading, and the one before it.
        const auto next = std::lower_bound(order.begin(), order.end(), reading.time,
                                           [&](int check, const QDateTime &time) { return checks.at(check).time < time; });
        coverage.checkedBefore = next != order.begin() && checks.at(*(next - 1)).passed;
        coverage.checkedAfter = next != order.end() && checks.at(*next).passed;
        if (next != order.end() && !checks.at(*next).passed) {
            coverage.state = Coverage::Suspect;
            coverage.failedCheck = *next;
        } else if (coverage.checkedBefore) {
            coverage.state = Coverage::Covered;
        }
    }
    return result;
}

ItemCoverage ItemCoverage::of(const QList<CheckRecord> &checks, const QList<ReadingRecord> &readings)
{
    const QHash<qint64, ReadingCoverage> coverage = coverageOf(checks, readings);
    ItemCoverage item;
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
            if (!(reading.time < found->second.time))
                found->second = reading;
        }
        const ReadingCoverage own = coverage.value(reading.seq);
        if (own.state != Coverage::Suspect)
            continue;
        item.suspect << reading.seq;
        if (failed < 0 || checks.at(own.failedCheck).time < checks.at(failed).time)
            failed = own.failedCheck;
    }
    for (const auto &ends : qAsConst(span)) {
        item.checkedBefore = item.checkedBefore && coverage.value(ends.first.seq).checkedBefore;
        item.checkedAfter = item.checkedAfter && coverage.value(ends.second.seq).checkedAfter;
    }
    if (failed >= 0)
        item.failedCheck = checks.at(failed);
    return item;
}

QString ItemCoverage::verdictText() const
{
    if (isValid())
        return {};
    return tr("NOT VALID — gauge verification failed at %1 (%2)")
        .arg(failedCheck.time.toString(QStringLiteral("HH:mm")), failedCheck.description);
}

QString ItemCoverage::note() const
{
    QStringList missing;
    if (!checkedBefore)
        missing << tr("No passed gauge check before the first reading.");
    if (!checkedAfter)
        missing << tr("No passed gauge check after the last reading.");
    return missing.join(QLatin1Char('\n'));
}
