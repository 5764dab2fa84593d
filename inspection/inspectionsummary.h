#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class DmmData;
class InspectionStatistics;
struct InspectionSettings;

// The job details, requirements, statistics and verdict of an item as rows
// of cells for the "Summary" sheet of the workbook export: captions as text,
// figures as numbers rounded as shown. The excluded ones of `readings` (the
// item's readings the statistics are of) are listed last, by number, with
// their reasons.
QVector<QVariantList> inspectionSummary(const QString &itemName, const InspectionStatistics &statistics,
                                        const QList<DmmData *> &readings = {});

// The job details and requirements read back from the rows of a "Summary"
// sheet that inspectionSummary() wrote; false when the rows are no such
// summary, and settings are then left alone.
bool settingsFromSummary(const QVector<QVector<QVariant>> &rows, InspectionSettings *settings);

// The reasons of the excluded readings listed on such a sheet, by reading
// number (from 1).
QHash<int, QString> exclusionsFromSummary(const QVector<QVector<QVariant>> &rows);
