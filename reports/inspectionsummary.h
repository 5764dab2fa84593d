#pragma once

#include "inspection/gaugerecord.h"
#include "inspection/inspectionsettings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class DmmData;
class InspectionStatistics;

// The job details, requirements, statistics and verdict of an item as rows
// of cells for the "Summary" sheet of the workbook export: captions as text,
// figures as numbers. The requirements are written as `entered` holds them,
// exactly and in their own unit, with the text the tab shows beside them;
// the statistics and the verdict are of `statistics`, in the unit shown. The
// excluded ones of `readings` (the item's readings the statistics are of)
// are listed last, by reading number, with their reasons. Before them, the
// gauges and their checks, when `gauge` holds any, with every figure a
// check is judged by, so that the sheet gives the record back.
QVector<QVariantList> inspectionSummary(const QString &itemName, const InspectionSettings &entered,
                                        const InspectionStatistics &statistics,
                                        const QList<DmmData *> &readings = {}, const GaugeRecord &gauge = {});

// What a "Summary" sheet written by inspectionSummary() gives back. Each
// value is checked as the Inspection tab checks it: one it would not take is
// left out and named in `faults`, with its row on the sheet and why.
struct SummarySheet
{
    // False when the rows are no such summary; nothing else is set then.
    bool found = false;
    InspectionSettings settings;
    // The reasons of the excluded readings, by reading number (from 1): the
    // number in the first column of the readings' sheet.
    QHash<int, QString> exclusions;
    // The gauges and checks, without the coverage, which needs the readings.
    GaugeRecord gauge;
    QStringList faults;

    // `firstRowNumber` is the sheet's number of the first of `rows`.
    static SummarySheet read(const QVector<QVector<QVariant>> &rows, int firstRowNumber = 1);
};
