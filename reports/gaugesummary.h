#pragma once

#include "inspection/gaugerecord.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

// The "Gauge and verification" rows of the Summary sheet: a caption row,
// the gauges under their headings, then the checks under theirs with every
// figure a check is judged by, as numbers. Nothing when the record is empty.
QVector<QVariantList> gaugeSummaryRows(const GaugeRecord &record);

// Reads those rows back, one at a time, from the caption row on, up to an
// empty row; a row it
// cannot take is named in `faults` with its row number and why.
class GaugeSummaryReader
{
public:
    static bool isCaption(const QVariant &firstCell);
    // False once the block is over (an empty row).
    bool readRow(const QVector<QVariant> &cells, int row, QStringList *faults);
    GaugeRecord record;

private:
    enum Part { None, Gauges, Checks };
    Part part = None;
};
