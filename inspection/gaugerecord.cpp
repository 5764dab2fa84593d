/*
 * Assembles what a report keeps about the gauges behind an item's readings: the register entries
 * of the gauges used, the checks that belong to the readings' span, and the coverage verdict.
 * spansByGauge finds each gauge's first and last reading time. of() then finds the last check
 * before that span and the first at or after it, and keeps through belongs the checks on those two
 * days and within the span. Coverage is judged on every check given, not only on those kept. The
 * heading and cell helpers turn gauges and checks into table rows, and equality compares checks by
 * those rows.
 */
#include "gaugerecord.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// The time of each gauge's first and last reading.
struct Span
{
    QDateTime first;
    QDateTime last;
};

QHash<QString, Span> spansByGauge(const QList<ReadingRecord> &readings)
{
    QHash<QString, Span> spans;
    for (const ReadingRecord &reading : readings) {
        // Readings with no gauge or no valid time add no span, so they bring no checks into the
        // record.
        if (reading.gauge.isEmpty() || !reading.time.isValid())
            continue;
        Span &span = spans[reading.gauge];
        // Both ends start invalid, so the first valid time sets both of them.
        if (!span.first.isValid() || reading.time < span.first)
            span.first = reading.time;
        if (!span.last.isValid() || reading.time > span.last)
            span.last = reading.time;
    }
    return spans;
}

// Whether a check of a gauge belongs to the record of readings that span
// `span`: on the day of the last check before the first reading and before
// it, during the series, or after the last reading up to the end of the day
// of the first check after it. A check at the time of a reading counts as
// taken after it.
bool belongs(const GaugeCheck &check, const Span &span, const QDate &dayBefore, const QDate &dayAfter)
{
    if (check.time < span.first)
        return check.time.date() == dayBefore;
    if (check.time < span.last)
        return true;
    return check.time.date() <= dayAfter;
}
}

GaugeRecord GaugeRecord::of(const GaugeRegister &gaugeRegister, const QList<GaugeCheck> &allChecks,
                            const QList<ReadingRecord> &readings, const QList<QPair<QString, QString>> &used,
                            qint64 ndft)
{
    GaugeRecord record;
    for (const auto &gaugeAndProbe : used) {
        if (const RegisteredGauge *entry = gaugeRegister.find(gaugeAndProbe.first, gaugeAndProbe.second)) {
            record.gauges << *entry;
        } else {
            // A used gauge missing from the register is listed with its serial and probe alone.
            // gaugeCells then marks it "not in the register" when hasDetails() is false.
            RegisteredGauge bare;
            bare.serial = gaugeAndProbe.first;
            bare.probe = gaugeAndProbe.second;
            record.gauges << bare;
        }
    }
    const QHash<QString, Span> spans = spansByGauge(readings);
    QList<CheckRecord> records;
    for (auto span = spans.cbegin(); span != spans.cend(); ++span) {
        QDateTime before, after;
        for (const GaugeCheck &check : allChecks) {
            if (check.gauge != span.key())
                continue;
            // before ends up as the latest check strictly before the first reading.
            if (check.time < span->first && (!before.isValid() || check.time > before))
                before = check.time;
            // after ends up as the earliest check at or after the last reading, matching belongs'
            // rule for a check at a reading's time.
            if (!(check.time < span->last) && (!after.isValid() || check.time < after))
                after = check.time;
        }
        for (const GaugeCheck &check : allChecks) {
            // Each day is invalid only when no check lies on that side of the span, so belongs
            // never compares against it. For example, with readings from 10:00 to 15:00 and the
            // last earlier check at 8:00, a 7:00 check that day is kept but one from the previous
            // evening is not.
            if (check.gauge == span.key() && belongs(check, *span, before.date(), after.isValid() ? after.date() : QDate()))
                record.checks << check;
        }
    }
    // Checks are gathered gauge by gauge in QHash order, so this sort puts them in time order;
    // equal times keep the order in which they were added.
    std::stable_sort(record.checks.begin(), record.checks.end(),
                     [](const GaugeCheck &a, const GaugeCheck &b) { return a.time < b.time; });
    // Coverage sees every check of every gauge, so checks outside the kept days still count toward
    // the verdict.
    for (const GaugeCheck &check : allChecks)
        records << check.record();
    record.coverage = ItemCoverage::of(records, readings, ndft);
    return record;
}

bool GaugeRecord::operator==(const GaugeRecord &other) const
{
    // Checks compare by their table cells. Two checks that differ only in seconds, which the
    // "hh:mm" format drops, are equal.
    if (gauges != other.gauges || checks.size() != other.checks.size())
        return false;
    for (int i = 0; i < checks.size(); ++i) {
        if (checkCells(checks.at(i)) != checkCells(other.checks.at(i)))
            return false;
    }
    return true;
}

QStringList GaugeRecord::overdueWarnings(const QDate &day) const
{
    return GaugeRegister(gauges).overdueWarnings(day);
}

QString GaugeRecord::dateText(const QDate &date)
{
    // An invalid date gives an empty cell.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QStringList GaugeRecord::gaugeHeadings()
{
    return {tr("Model"), tr("Gauge serial"), tr("Probe serial"), tr("Certificate"), tr("Calibrated"), tr("Due"),
            tr("Accuracy")};
}

QStringList GaugeRecord::gaugeCells(const RegisteredGauge &gauge)
{
    const bool registered = gauge.hasDetails();
    // Accuracy is shown only for a gauge with register details.
    return {registered ? gauge.model : tr("not in the register"), gauge.serial, gauge.probe, gauge.certificate,
            dateText(gauge.calibrated), dateText(gauge.due), registered ? gauge.accuracy.text() : QString()};
}

QStringList GaugeRecord::checkHeadings()
{
    return {tr("Time"), tr("Gauge serial"), tr("Standard"), tr("Stated"), tr("Measured"), tr("Tolerance"),
            tr("Result"), tr("Adjusted on")};
}

QStringList GaugeRecord::checkCells(const GaugeCheck &check)
{
    const ReferenceStandard &standard = check.standard;
    const QString unit = Thickness::unitText(standard.unit);
    // The standard is shown as its kind, followed by its marking when there is one.
    const QString name = standard.id.isEmpty() ? standard.kind : QStringLiteral("%1 %2").arg(standard.kind, standard.id);
    // The tolerance is either a percentage or a number with the unit's text, according to
    // tolerancePercent.
    const QString tolerance = standard.tolerancePercent ? QStringLiteral("%1 %").arg(standard.tolerance)
                                                        : QStringLiteral("%1 %2").arg(standard.tolerance).arg(unit);
    // In the stated cell, the second arg() fills both %2 (the unit) and %3 (the tolerance).
    return {check.time.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
            check.gauge,
            name,
            QStringLiteral("%1 %2 ± %3").arg(standard.stated).arg(unit, tolerance),
            QStringLiteral("%1 %2").arg(check.read).arg(unit),
            tr("%1 of %2").arg(check.deviationText(), check.toleranceText()),
            check.passed() ? tr("pass") : tr("FAIL"),
            check.adjustedOn};
}
