#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class InspectionStatistics;
struct InspectionSettings;

// The job details, requirements, statistics and verdict of an item as rows
// of cells for the "Summary" sheet of the workbook export: captions as text,
// figures as numbers rounded as shown.
QVector<QVariantList> inspectionSummary(const QString &itemName, const InspectionStatistics &statistics);

// The job details and requirements read back from the rows of a "Summary"
// sheet that inspectionSummary() wrote; false when the rows are no such
// summary, and settings are then left alone.
bool settingsFromSummary(const QVector<QVector<QVariant>> &rows, InspectionSettings *settings);
