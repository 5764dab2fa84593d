#pragma once

#include "gaugecoverage.h"
#include "thickness.h"

#include <QDateTime>
#include <QString>

// The accuracy a gauge's maker states: ± (a + b % of the thickness).
struct GaugeAccuracy
{
    double fixed = 0;   // a, in `unit`
    double percent = 0; // b
    QString unit = QStringLiteral("um");

    // "± (1 µm + 2 %)".
    QString text() const;
};

// A thickness standard of known value the gauge is checked on: a foil, a
// coated plate, or the uncoated substrate (stated value 0). Its tolerance is
// a share of the stated value or a thickness.
struct ReferenceStandard
{
    QString id;                            // the standard's own marking
    QString kind = QStringLiteral("foil"); // what it is, in the check's description
    double stated = 0;                     // in `unit`
    double tolerance = 0;                  // in % of `stated`, or in `unit`
    bool tolerancePercent = true;
    QString unit = QStringLiteral("um");
};

// One verification of a gauge on a reference standard: the gauge passes
// when what it read lies within the gauge's own tolerance at the stated
// value plus the standard's tolerance. Everything is decided in whole steps
// of Thickness, so that values at either resolution, in either unit,
// compare exactly: ± (1 µm + 2 %) on a 250 µm foil of ± 2 % allows 11 µm,
// 261.0 passes and 261.1 fails.
struct GaugeCheck
{
    QString gauge; // the gauge's serial number
    GaugeAccuracy accuracy;
    ReferenceStandard standard;
    double read = 0; // what the gauge read, in the standard's unit
    QDateTime time;
    QString adjustedOn; // what the gauge had been adjusted on, e.g. "smooth steel"

    // Why the check cannot be judged (a figure that is no number, or a
    // negative accuracy, value or tolerance); empty when it can.
    QString problem() const;
    bool passed() const;
    // "250 µm foil read 280 µm"; "uncoated substrate read 2 µm".
    QString description() const;
    // The deviation |read − stated| and the tolerance, in the standard's
    // unit, at the places where the two compare as the check decided:
    // "11.1 µm" beside "11.0 µm".
    QString deviationText() const;
    QString toleranceText() const;
    // The whole check as one JSON text, as the stores keep it, and back; a
    // text that is no check gives one with a problem().
    QString toJson() const;
    static GaugeCheck fromJson(const QString &text);
    // The check as the coverage of readings counts it.
    CheckRecord record() const
    {
        return {gauge, time, passed(), description(), Thickness::fromValue(standard.stated, standard.unit)};
    }

private:
    // The tolerance is tolerance() / tolerance scale steps, exactly.
    static constexpr qint64 scale = 100000; // percent in thousandths
    Thickness::Wide deviation() const;      // in steps
    Thickness::Wide tolerance() const;      // in steps / scale
    int comparedPlaces() const;
};
