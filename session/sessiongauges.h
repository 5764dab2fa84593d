#pragma once

#include "device/gaugeidentity.h"
#include "inspection/gaugecheck.h"
#include "inspection/gaugerecord.h"
#include "inspection/gaugeregister.h"
#include "items/readinggauges.h"

#include <QList>
#include <QObject>

class ItemData;
class SessionStore;

// The gauges of a working session: the one connected, as it named itself,
// the register of the installation's gauges and probes, and the checks of
// gauges on reference standards, kept in the session store. Checks count
// per gauge across items; an item's coverage comes from them and the gauges
// that took its readings.
class SessionGauges : public QObject
{
    Q_OBJECT

public:
    explicit SessionGauges(SessionStore *store, QObject *parent = nullptr);

    // The register and checks as the store holds them, once it is open.
    void takeStored();

    // Null while no gauge is connected, or the one connected did not say
    // who it is.
    GaugeIdentity connected() const { return m_connected; }
    GaugeKey connectedKey() const { return {m_connected.serial, m_connected.probe}; }
    void setConnected(const GaugeIdentity &identity);

    const GaugeRegister &gaugeRegister() const { return m_register; }
    // False, with why in `why`, for an entry that cannot be kept.
    bool putGauge(const RegisteredGauge &gauge, QString *why = nullptr);
    void removeGauge(const QString &serial, const QString &probe);

    QList<GaugeCheck> checks() const { return m_checks; }
    // False, with why in `why`, for a check that cannot be judged.
    bool addCheck(const GaugeCheck &check, QString *why = nullptr);
    // Takes in the gauges and checks of a record read back from a workbook:
    // an entry of a gauge and probe the register does not hold yet, and the
    // checks not kept yet. The register's own entries stay as they are.
    void restore(const GaugeRecord &record);

    // What the reports say of an item's gauges: the register's entries of
    // the gauges and probes that took its readings that count, and the
    // checks that vouch for them.
    GaugeRecord recordOf(const ItemData *item) const;
    // The coverage of the item's readings that count, by the checks kept;
    // with the item's NDFT under the ISO 19840 rules. Nothing is judged while
    // no check is kept at all.
    ItemCoverage coverageOf(const ItemData *item) const;
    // The indexes of every reading of the item, excluded or not, that a
    // failed check has made suspect.
    QList<int> suspectReadings(const ItemData *item) const;

signals:
    void connectedChanged(const GaugeIdentity &identity);
    void registerChanged();
    void checksChanged();

private:
    SessionStore *m_store;
    GaugeIdentity m_connected;
    GaugeRegister m_register;
    QList<GaugeCheck> m_checks; // oldest first
};
