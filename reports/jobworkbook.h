#pragma once

#include "inspection/inspectionsettings.h"
#include "reports/inspectionsummary.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class DmmData;

// A job of several areas as one workbook: a worksheet per area with its
// readings, and the job's "Summary" sheet: the job, a table of its areas,
// then each area's details, requirements, statistics, verdict and
// exclusions as the export of a single item writes them. The area sheets
// hold the columns of the single item's export, the values shown as numbers
// a spreadsheet can count with (an over-range reading leaves its value
// empty, its text is beside it as measured), then whether the reading is
// included and why not. WorkbookImport reads an area's sheet back.
class JobWorkbook
{
    Q_DECLARE_TR_FUNCTIONS(JobWorkbook)

public:
    // The longest name a worksheet may have, in characters.
    static constexpr int longestSheetName = 31;

    struct Area
    {
        QString name;
        // The requirements and job details as entered.
        InspectionSettings settings;
        // The unit the readings are shown in.
        QString unit;
        QList<DmmData *> readings; // not owned
        GaugeRecord gauge;         // the gauges behind the readings and their checks
    };

    // A worksheet name for each area name, in order: characters a sheet
    // name cannot hold ([]:*?/\ and control characters) become "_", no
    // apostrophe at either end, at most longestSheetName characters, none
    // blank ("Area" instead), and unique, letter case aside, among each
    // other and with "Summary" and "History" (which spreadsheet programs
    // keep for themselves); a name taken gets " (2)", " (3)", ….
    static QStringList sheetNames(const QStringList &areaNames);

    // Writes the workbook; false with *error (when given) set when it could
    // not be written, and then no partly written file is left.
    static bool write(const QString &fileName, const QString &job, const QList<Area> &areas, QString *error);

    // An area as its summary gives it back.
    struct SummaryArea
    {
        QString name;
        QString sheet;
        SummarySheet summary;
    };
    // What the "Summary" sheet of a job workbook gives back; found is false
    // for any other sheet, the summary of a single item's export included.
    struct Summary
    {
        bool found = false;
        QString job;
        QVector<SummaryArea> areas;
    };
    // The columns the Summary sheet is read with: as many as its widest
    // rows, those of the gauge checks, hold.
    static constexpr int summaryColumns = 16;
    static Summary readSummary(const QVector<QVector<QVariant>> &rows, int firstRowNumber = 1);
};
