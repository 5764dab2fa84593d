/*
 * Holds a session's gauge state: the connected gauge's identity, the register, and the checks
 * ordered by time. Each accepted change updates the in-memory state first, then the store, then
 * emits a signal. takeStored() replaces the register and checks wholesale from the store.
 * recordOf(), coverageOf() and suspectReadings() turn an item's readings into records by row index
 * and judge them against the kept checks.
 */
#include "sessiongauges.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "store/sessionstore.h"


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
    // The gauge at the same index as the reading is used. Rows keep their index when excluded ones
    // are skipped: with reading 1 excluded, the records hold indexes 0 and 2.
    for (int i = 0; i < readings.size(); ++i) {
        if (withExcluded || !readings.at(i)->isExcluded())
            records.append({i, readings.at(i)->time(), gauges.at(i).serial});
    }
    return records;
}

// The NDFT the checks are a set around: ISO 19840's alone asks for one.
qint64 ndftOf(const ItemData *item)
{
    const InspectionSettings settings = item->inspection();
    // Any other rule set gives 0, so no NDFT enters the judgement.
    return settings.ruleSet == RuleSet::Iso19840 ? Thickness::fromValue(settings.ndft, settings.unit) : 0;
}
}

SessionGauges::SessionGauges(SessionStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

void SessionGauges::takeStored()
{
    // Both signals fire even when nothing changed, so views follow a store that opened late.
    m_register = GaugeRegister(m_store->gauges());
    m_checks = m_store->checks();
    emit registerChanged();
    emit checksChanged();
}

void SessionGauges::setConnected(const GaugeIdentity &identity)
{
    // Setting the same identity again emits nothing.
    if (identity == m_connected)
        return;
    m_connected = identity;
    emit connectedChanged(identity);
}

bool SessionGauges::putGauge(const RegisteredGauge &gauge, QString *why)
{
    // The store is written only once the register accepts the entry.
    if (!m_register.put(gauge, why))
        return false;
    m_store->putGauge(gauge);
    emit registerChanged();
    return true;
}

void SessionGauges::removeGauge(const QString &serial, const QString &probe)
{
    // Removing a gauge the register lacks touches neither the store nor the signal.
    if (!m_register.remove(serial, probe))
        return;
    m_store->removeGauge(serial, probe);
    emit registerChanged();
}

bool SessionGauges::addCheck(const GaugeCheck &check, QString *why)
{
    // `why` is set even on success, where it is left empty.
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

void SessionGauges::restore(const GaugeRecord &record)
{
    for (const RegisteredGauge &gauge : record.gauges) {
        // Entries without details, and pairs already registered, are skipped; a put the register
        // refuses is silently dropped.
        if (gauge.hasDetails() && !m_register.find(gauge.serial, gauge.probe))
            putGauge(gauge);
    }
    for (const GaugeCheck &check : record.checks) {
        // Duplicates are found by comparing checkCells, not whole checks.
        const bool kept = std::any_of(m_checks.cbegin(), m_checks.cend(), [&check](const GaugeCheck &other) {
            return GaugeRecord::checkCells(other) == GaugeRecord::checkCells(check);
        });
        if (!kept)
            addCheck(check);
    }
}

GaugeRecord SessionGauges::recordOf(const ItemData *item) const
{
    QList<QPair<QString, QString>> used;
    for (const GaugeKey &gauge : item->gauges().gauges())
        used.append({gauge.serial, gauge.probe});
    return GaugeRecord::of(m_register, m_checks, readingRecords(item, false), used, ndftOf(item));
}

// Once any gauge is checked, an item taken with a gauge never checked is
// not covered, and its verdict says so.
ItemCoverage SessionGauges::coverageOf(const ItemData *item) const
{
    const QList<GaugeCheck> &checks = m_checks;
    // With no checks at all, a default coverage is returned and nothing is judged.
    if (checks.isEmpty())
        return {};
    return ItemCoverage::of(recordsOf(checks), readingRecords(item, false), ndftOf(item));
}

QList<int> SessionGauges::suspectReadings(const ItemData *item) const
{
    if (m_checks.isEmpty())
        return {};
    QList<int> suspect;
    // Excluded readings are judged too; the hash's order is unspecified, hence the sort below.
    const QHash<qint64, ReadingCoverage> coverage = ::coverageOf(recordsOf(m_checks), readingRecords(item, true));
    for (auto it = coverage.cbegin(); it != coverage.cend(); ++it) {
        if (it->state == Coverage::Suspect)
            suspect << int(it.key());
    }
    std::sort(suspect.begin(), suspect.end());
    return suspect;
}
