#pragma once

#include "gaugecheck.h"

#include "device/gaugeidentity.h"

#include <QDate>
#include <QList>
#include <QString>

// One gauge with one probe in the register: what identifies them, their
// calibration, and the accuracy the maker states.
struct RegisteredGauge
{
    QString model;
    QString serial;      // the gauge's serial number; with the probe's, the key
    QString probe;       // the probe's serial number; empty for a built-in probe
    QString certificate; // the calibration certificate's number
    QDate calibrated;    // null when not known
    QDate due;           // the next calibration; null for none set
    GaugeAccuracy accuracy;

    bool isOverdue(const QDate &today) const { return due.isValid() && today > due; }
    // False for the serials alone, as of a gauge that is not registered.
    bool hasDetails() const
    {
        return !model.isEmpty() || !certificate.isEmpty() || calibrated.isValid() || due.isValid()
               || accuracy.fixed > 0 || accuracy.percent > 0;
    }
    // Why the entry cannot be kept (no serial number, a due date before the
    // calibration, an accuracy that is negative or no number); empty when it can.
    QString problem() const;
    bool operator==(const RegisteredGauge &other) const;
    bool operator!=(const RegisteredGauge &other) const { return !(*this == other); }
};

// The gauges and probes of an installation, one entry for each gauge and
// probe, in the order they were added.
class GaugeRegister
{
public:
    GaugeRegister() = default;
    explicit GaugeRegister(const QList<RegisteredGauge> &gauges) : entries(gauges) {}

    QList<RegisteredGauge> gauges() const { return entries; }
    // The entry of a gauge and probe; nullptr when they are not registered.
    const RegisteredGauge *find(const QString &serial, const QString &probe) const;
    // Adds the entry, or replaces the one of the same gauge and probe. An
    // entry with a problem() changes nothing, and `why` says what it is.
    bool put(const RegisteredGauge &gauge, QString *why = nullptr);
    bool remove(const QString &serial, const QString &probe);

    // A new entry for a gauge that has named itself, for the rest to be
    // filled in by hand.
    static RegisteredGauge entryFor(const GaugeIdentity &identity);
    // "The calibration of gauge MG-004711 with probe P-1187 was due on
    // 2026-01-15.", one line per entry overdue on `today`.
    QStringList overdueWarnings(const QDate &today) const;

private:
    int indexOf(const QString &serial, const QString &probe) const;

    QList<RegisteredGauge> entries;
};
