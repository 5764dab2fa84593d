#pragma once

#include "gaugecheck.h"
#include "gaugecoverage.h"
#include "gaugeregister.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What a report tells an auditor about the instruments behind an item's
// readings: each gauge and probe that took them with its register entry
// (model, serials, certificate, calibration and accuracy), and the checks
// that vouch for them: those of the day of each gauge's last check before
// its first reading, every check during the series, and those of the day
// of its first check after its last reading. `coverage` is judged on all
// the gauge's checks, not only the printed ones.
struct GaugeRecord
{
    Q_DECLARE_TR_FUNCTIONS(GaugeRecord)

public:
    // A gauge and probe that is not in the register has its serials alone.
    QList<RegisteredGauge> gauges;
    QList<GaugeCheck> checks; // in the order they were taken
    ItemCoverage coverage;

    // `used` holds the serials of each gauge and probe that took one of
    // `readings` (those that count); `ndft` is in steps of Thickness.
    static GaugeRecord of(const GaugeRegister &gaugeRegister, const QList<GaugeCheck> &allChecks,
                          const QList<ReadingRecord> &readings, const QList<QPair<QString, QString>> &used,
                          qint64 ndft = 0);

    bool isEmpty() const { return gauges.isEmpty() && checks.isEmpty(); }
    bool operator==(const GaugeRecord &other) const;

    // One line for each gauge whose calibration was due before `day`.
    QStringList overdueWarnings(const QDate &day) const;

    // The cells of the block as the reports print it and the Summary sheet
    // holds it: a table of the gauges, then one of the checks.
    static QStringList gaugeHeadings();
    static QStringList gaugeCells(const RegisteredGauge &gauge);
    static QStringList checkHeadings();
    static QStringList checkCells(const GaugeCheck &check);
    static QString dateText(const QDate &date);
};
