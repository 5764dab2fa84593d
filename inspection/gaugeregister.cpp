/*
 * Keeps the gauge register: entries for each gauge and probe, keyed by the gauge's serial together
 * with the probe's, and checked before they are stored. put() rejects an entry whose problem() is
 * not empty. Otherwise indexOf()'s linear search decides whether it is appended or replaces the
 * entry with the same key in place, so put() never adds a second entry for a key and the list
 * keeps the order entries were first added. find() returns a pointer into that list, so it should
 * not be kept across put() or remove().
 */
#include "gaugeregister.h"

#include <QCoreApplication>

#include <cmath>

namespace {
// Gives this file's messages one translation context, "GaugeRegister", shared with the struct's
// methods.
QString tr(const char *text)
{
    return QCoreApplication::translate("GaugeRegister", text);
}
}

QString RegisteredGauge::problem() const
{
    // A serial of spaces only counts as missing. The probe may be empty, which stands for a
    // built-in probe.
    if (serial.trimmed().isEmpty())
        return tr("A gauge needs its serial number.");
    // Checked only when both dates are set; a null date skips it, and equal dates pass.
    if (calibrated.isValid() && due.isValid() && due < calibrated)
        return tr("The next calibration cannot be due before the last one.");
    // Both figures must be finite and zero or more, so NaN is refused too. For example, fixed 2
    // with percent -1 gives this message, while 0 and 0 pass.
    for (double figure : {accuracy.fixed, accuracy.percent}) {
        if (!std::isfinite(figure) || figure < 0)
            return tr("The gauge's accuracy cannot be negative.");
    }
    return {};
}

// Doubles are compared exactly, so an accuracy that differs only by rounding makes the entries
// unequal.
bool RegisteredGauge::operator==(const RegisteredGauge &other) const
{
    return model == other.model && serial == other.serial && probe == other.probe
           && certificate == other.certificate && calibrated == other.calibrated && due == other.due
           && accuracy.fixed == other.accuracy.fixed && accuracy.percent == other.accuracy.percent
           && accuracy.unit == other.accuracy.unit;
}

// Exact, case-sensitive match with no trimming, so ("A", "") and ("A", "P1") are two different
// keys.
int GaugeRegister::indexOf(const QString &serial, const QString &probe) const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).serial == serial && entries.at(i).probe == probe)
            return i;
    }
    return -1;
}

const RegisteredGauge *GaugeRegister::find(const QString &serial, const QString &probe) const
{
    const int index = indexOf(serial, probe);
    return index < 0 ? nullptr : &entries.at(index);
}

bool GaugeRegister::put(const RegisteredGauge &gauge, QString *why)
{
    const QString problem = gauge.problem();
    // `why` is written even on success, with an empty text, so a caller's earlier message does not
    // linger.
    if (why)
        *why = problem;
    if (!problem.isEmpty())
        return false;
    const int index = indexOf(gauge.serial, gauge.probe);
    if (index < 0)
        entries << gauge;
    else
        entries[index] = gauge;
    return true;
}

// Removes at most one entry; false when the key matched none.
bool GaugeRegister::remove(const QString &serial, const QString &probe)
{
    const int index = indexOf(serial, probe);
    if (index >= 0)
        entries.removeAt(index);
    return index >= 0;
}

// Copies only what the gauge reports about itself; certificate, due date and accuracy keep their
// defaults.
RegisteredGauge GaugeRegister::entryFor(const GaugeIdentity &identity)
{
    RegisteredGauge entry;
    entry.model = identity.model;
    entry.serial = identity.serial;
    entry.probe = identity.probe;
    entry.calibrated = identity.calibrated;
    return entry;
}

QStringList GaugeRegister::overdueWarnings(const QDate &today) const
{
    QStringList warnings;
    for (const RegisteredGauge &entry : entries) {
        // A null due date never warns, and a gauge due on `today` itself is not yet overdue.
        if (!entry.isOverdue(today))
            continue;
        const QString due = entry.due.toString(Qt::ISODate);
        // An empty probe picks the shorter message, without a probe serial.
        warnings << (entry.probe.isEmpty()
                         ? tr("The calibration of gauge %1 was due on %2.").arg(entry.serial, due)
                         : tr("The calibration of gauge %1 with probe %2 was due on %3.")
                               .arg(entry.serial, entry.probe, due));
    }
    return warnings;
}
