#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

class InspectionStatistics;

// The job details, requirements, statistics and verdict of an item as rows
// of cells for the "Summary" sheet of the workbook export: captions as text,
// figures as numbers rounded as shown.
QVector<QVariantList> inspectionSummary(const QString &itemName, const InspectionStatistics &statistics);
