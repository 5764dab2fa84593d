#include "sessiongauges.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "store/sessionstore.h"

#include <QSet>

#include <algorithm>

namespace {
QList<CheckRecord> recordsOf(const QList<GaugeCheck> &checks)
{
    QList<CheckRecord> records;
    for (const GaugeCheck &check : checks)
        records << check.record();
    return records;
}

// The readings of the item as the coverage rule sees them, by index; those
// excluded only when asked.
QList<ReadingRecord> readingRecords(const ItemData *item, bool withExcluded)
{
    QList<ReadingRecord> records;
    const QList<DmmData *> readings = item->dataList();
    const ReadingGauges &gauges = item->gauges();
    for (int i = 0; i < readings.size(); ++i) {
        if (withExcluded || !readings.at(i)->isExcluded())
            records.append({i, readings.at(i)->time(), gauges.at(i).serial});
    }
    return records;
}

QSet<QString> serialsOf(const ItemData *item)
{
    QSet<QString> serials;
    for (const GaugeKey &gauge : item->gauges().gauges())
        serials.insert(gauge.serial);
    return serials;
}
}

SessionGauges::SessionGauges(SessionStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

void SessionGauges::takeStored()
{
    m_register = GaugeRegister(m_store->gauges());
    m_checks = m_store->checks();
    emit registerChanged();
    emit checksChanged();
}

void SessionGauges::setConnected(const GaugeIdentity &identity)
{
    if (identity == m_connected)
        return;
    m_connected = identity;
    emit connectedChanged(identity);
}

bool SessionGauges::putGauge(const RegisteredGauge &gauge, QString *why)
{
    if (!m_register.put(gauge, why))
        return false;
    m_store->putGauge(gauge);
    emit registerChanged();
    return true;
}

void SessionGauges::removeGauge(const QString &serial, const QString &probe)
{
    if (!m_register.remove(serial, probe))
        return;
    m_store->removeGauge(serial, probe);
    emit registerChanged();
}

bool SessionGauges::addCheck(const GaugeCheck &check, QString *why)
{
    const QString problem = check.gauge.isEmpty() ? tr("The check names no gauge.") : check.problem();
    if (why)
        *why = problem;
    if (!problem.isEmpty())
        return false;
    // Kept in order of time, so that a check typed in later counts where it
    // was taken.
    const auto later = std::upper_bound(m_checks.begin(), m_checks.end(), check,
                                        [](const GaugeCheck &a, const GaugeCheck &b) { return a.time < b.time; });
    m_checks.insert(later, check);
    m_store->addCheck(check);
    emit checksChanged();
    return true;
}

QList<RegisteredGauge> SessionGauges::gaugesOf(const ItemData *item) const
{
    QList<RegisteredGauge> entries;
    for (const GaugeKey &gauge : item->gauges().gauges()) {
        if (const RegisteredGauge *entry = m_register.find(gauge.serial, gauge.probe))
            entries << *entry;
    }
    return entries;
}

QList<GaugeCheck> SessionGauges::checksOfGauges(const ItemData *item) const
{
    const QSet<QString> serials = serialsOf(item);
    QList<GaugeCheck> checks;
    for (const GaugeCheck &check : m_checks) {
        if (serials.contains(check.gauge))
            checks << check;
    }
    return checks;
}

// For each gauge, the checks between its first and last reading of the
// item, the last one before them and the first one after.
QList<GaugeCheck> SessionGauges::checksOf(const ItemData *item) const
{
    QHash<QString, QPair<QDateTime, QDateTime>> spans;
    for (const ReadingRecord &reading : readingRecords(item, true)) {
        auto span = spans.find(reading.gauge);
        if (span == spans.end())
            spans.insert(reading.gauge, {reading.time, reading.time});
        else
            *span = {qMin(span->first, reading.time), qMax(span->second, reading.time)};
    }
    const QList<GaugeCheck> checks = checksOfGauges(item);
    QSet<int> taken;
    for (auto span = spans.cbegin(); span != spans.cend(); ++span) {
        int before = -1, after = -1;
        for (int i = 0; i < checks.size(); ++i) {
            const GaugeCheck &check = checks.at(i);
            if (check.gauge != span.key())
                continue;
            if (check.time < span->first)
                before = i;
            else if (check.time <= span->second)
                taken.insert(i);
            else if (after < 0)
                after = i;
        }
        taken.insert(before);
        taken.insert(after);
    }
    QList<GaugeCheck> concerning;
    for (int i = 0; i < checks.size(); ++i) {
        if (taken.contains(i))
            concerning << checks.at(i);
    }
    return concerning;
}

// Once any gauge is checked, an item taken with a gauge never checked is
// not covered, and its verdict says so.
ItemCoverage SessionGauges::coverageOf(const ItemData *item) const
{
    const QList<GaugeCheck> &checks = m_checks;
    if (checks.isEmpty())
        return {};
    const InspectionSettings settings = item->inspection();
    const qint64 ndft = settings.ruleSet == RuleSet::Iso19840 ? Thickness::fromValue(settings.ndft, settings.unit) : 0;
    return ItemCoverage::of(recordsOf(checks), readingRecords(item, false), ndft);
}

QList<int> SessionGauges::suspectReadings(const ItemData *item) const
{
    const QList<GaugeCheck> checks = checksOfGauges(item);
    if (checks.isEmpty())
        return {};
    QList<int> suspect;
    const QHash<qint64, ReadingCoverage> coverage = ::coverageOf(recordsOf(checks), readingRecords(item, true));
    for (auto it = coverage.cbegin(); it != coverage.cend(); ++it) {
        if (it->state == Coverage::Suspect)
            suspect << int(it.key());
    }
    std::sort(suspect.begin(), suspect.end());
    return suspect;
}
