/*
 * Writes a job as one workbook, with a readings sheet per area and a summary sheet, and reads that
 * summary back. write derives the sheet names first, then computes each area's statistics and
 * verdict once and adds a row to the areas table, a block to the details and a sheet whose cells a
 * lambda produces by row and column. The lambdas hold references to locals of write, so
 * WorkbookWriter must call them before write returns. readSummary splits the details into areas at
 * the "Sheet" rows that write puts before each block.
 */
#include "jobworkbook.h"

#include "workbookwriter.h"

#include "device/dmmdata.h"
#include "inspection/areaverdict.h"
#include "inspection/inspectionstatistics.h"
#include "items/itemdata.h"

#include <QSet>

namespace {
// The sheet the job's summary goes to, and a name spreadsheet programs keep
// for themselves.
const QString summarySheet = QStringLiteral("Summary");
const QString reservedSheet = QStringLiteral("History");

// The first `length` characters of `text`, a character outside the Basic
// Multilingual Plane counting as one, without apostrophes at either end.
QString fitted(const QString &text, int length)
{
    // Cutting UCS-4 code points keeps a surrogate pair whole, so a name with an emoji counts it as
    // one of the 31 and is never cut inside it.
    const QVector<uint> characters = text.toUcs4();
    QString name = QString::fromUcs4(characters.constData(), qMin(length, characters.size()));
    // Apostrophes are trimmed after the cut, so the result may be shorter than length, and a name
    // of only apostrophes comes back empty.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name;
}

bool isBlank(const QVector<QVariant> &row)
{
    for (const QVariant &cell : row) {
        // A row is blank when each cell's text is only whitespace; a row with no cells counts as
        // blank too.
        if (!cell.toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

// The value of a reading in `unit` as a number, with the digits the gauge
// showed where they make one; none when over range.
QVariant valueCell(const DmmData *reading, const QString &unit)
{
    // An over-range reading leaves the value cell empty rather than writing a number.
    if (reading->overRange() != 0)
        return QVariant();
    bool isNumber = false;
    const double shown = ItemData::textIn(reading, unit).toDouble(&isNumber);
    // The gauge's own digits are kept when they parse as a number; otherwise the value converted
    // to the unit is written.
    return isNumber ? shown : ItemData::valueIn(reading, unit);
}
}

QStringList JobWorkbook::sheetNames(const QStringList &areaNames)
{
    static const QString refused = QStringLiteral("[]:*?/\\");
    // Summary and History start out taken and names are compared case-folded, so an area named
    // "summary" becomes "summary (2)" and "Pit" collides with "PIT".
    QSet<QString> taken{summarySheet.toCaseFolded(), reservedSheet.toCaseFolded()};
    QStringList names;
    for (const QString &area : areaNames) {
        QString base = area;
        for (QChar &c : base) {
            // Control characters below 0x20 are replaced as well as the refused punctuation.
            if (refused.contains(c) || c.unicode() < 0x20)
                c = QLatin1Char('_');
        }
        base = fitted(base, longestSheetName);
        // Checked after the cut, so a name of only apostrophes or spaces becomes "Area".
        if (base.trimmed().isEmpty())
            base = tr("Area");
        QString name = base;
        // Each try cuts the base to leave room for the suffix: a 31-character base already taken
        // becomes its first 27 characters plus " (2)", then " (3)" if that is taken too.
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = fitted(base, longestSheetName - suffix.size()) + suffix;
        }
        taken.insert(name.toCaseFolded());
        names << name;
    }
    return names;
}

bool JobWorkbook::write(const QString &fileName, const QString &job, const QList<Area> &areas, QString *error)
{
    QStringList areaNames;
    for (const Area &area : areas)
        areaNames << area.name;
    const QStringList sheets = sheetNames(areaNames);

    // The summary opens with the job and the area count, then a blank row and the table's
    // headings; the overall verdict is inserted later, once every area's outcome is known.
    QVector<QVariantList> table{{tr("Job"), job}, {tr("Areas"), areas.size()}};
    QVector<QVariantList> details;
    QList<AreaVerdict::Outcome> outcomes;
    QVector<WorkbookWriter::Sheet> tables;
    const QVariant included = tr("Yes");
    const QVariant excluded = tr("No");
    table << QVariantList{} << QVariantList{tr("Area"), tr("Sheet"), tr("Readings"), tr("Excluded"), tr("Verdict")};
    for (int i = 0; i < areas.size(); ++i) {
        const Area &area = areas.at(i);
        // Statistics are computed once per area from its readings, unit and settings, and serve
        // the table row, the details block and the verdict alike.
        const InspectionStatistics statistics = InspectionStatistics::of(area.readings, area.unit, area.settings);
        const AreaVerdict verdict = AreaVerdict::of(statistics, area.gauge.coverage);
        outcomes << verdict.outcome;
        table << QVariantList{area.name, sheets.at(i), area.readings.size(), statistics.excludedCount(),
                              verdict.outcomeText()};
        // Each details block is led by a blank row and a "Sheet" row naming its worksheet;
        // readSummary relies on these to find where each area starts.
        details << QVariantList{} << QVariantList{tr("Sheet"), sheets.at(i)}
                << inspectionSummary(area.name, area.settings, statistics, area.readings, area.gauge);
        // The sheet has one row per reading; the lambda refers to the area inside areas and to the
        // Yes and No values of this call.
        tables << WorkbookWriter::Sheet{sheets.at(i), area.readings.size(), [&area, &included, &excluded](int row, int column) {
                                            const DmmData *reading = area.readings.at(row);
                                            // "um", in any letter case, picks the micrometre text
                                            // for "Value as measured"; any other unit gives the
                                            // mil text.
                                            const bool um = reading->unit().compare(QLatin1String("um"),
                                                                                    Qt::CaseInsensitive) == 0;
                                            switch (column) {
                                            case 0:
                                                return QVariant(row + 1);
                                            case 1:
                                                return QVariant(reading->time());
                                            case 2:
                                                return valueCell(reading, area.unit);
                                            case 3:
                                                return QVariant(area.unit);
                                            case 4:
                                                return QVariant(reading->basis());
                                            case 5:
                                                return QVariant(um ? reading->textUm() : reading->textMil());
                                            case 6:
                                                return QVariant(reading->unit());
                                            case 7:
                                                return reading->isExcluded() ? excluded : included;
                                            default:
                                                // Column 8, and any column past it, gives the
                                                // exclusion reason.
                                                return QVariant(reading->exclusionReason());
                                            }
                                        }};
    }
    // Index 2 puts the overall verdict after the Job and Areas rows and before the blank row that
    // precedes the table.
    table.insert(2, QVariantList{tr("Overall verdict"), AreaVerdict::text(overallOutcome(outcomes))});

    using Kind = WorkbookWriter::ColumnKind;
    // The nine headings and nine kinds pair up by position; Value is a Number column so a
    // spreadsheet can count with it.
    WorkbookWriter writer({QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
                           QStringLiteral("Unit"), QStringLiteral("Basis"), QStringLiteral("Value as measured"),
                           QStringLiteral("Unit as measured"), QStringLiteral("Included"),
                           QStringLiteral("Exclusion reason")},
                          {Kind::Number, Kind::DateTime, Kind::Number, Kind::Text, Kind::Text, Kind::Text, Kind::Text,
                           Kind::Text, Kind::Text});
    // The areas table comes first, then every area's details block in the areas' order.
    writer.setSummary(summarySheet, table + details);
    const bool written = writer.write(fileName, tables);
    if (!written && error)
        *error = writer.errorString();
    return written;
}

JobWorkbook::Summary JobWorkbook::readSummary(const QVector<QVector<QVariant>> &rows, int firstRowNumber)
{
    Summary job;
    // The labels are compared with the same tr() texts write uses; a sheet not led by "Job" is no
    // job summary, and found stays false.
    if (rows.isEmpty() || rows.first().value(0).toString() != tr("Job"))
        return job;
    job.job = rows.first().value(1).toString();
    // The table of the areas is for the reader; the details after it give
    // each area back, each led by the name of its sheet.
    int r = 0;
    // Skips to the table's heading row (Area, Sheet) and then past its rows to the first blank
    // one, so names in the table are never read as details.
    while (r < rows.size()
           && (rows.at(r).value(0).toString() != tr("Area") || rows.at(r).value(1).toString() != tr("Sheet")))
        ++r;
    while (r < rows.size() && !isBlank(rows.at(r)))
        ++r;
    int start = -1;
    QString sheet;
    auto endArea = [&](int end) {
        if (start < 0)
            return;
        // A block runs from the row after its "Sheet" row up to the next one; its first row's
        // second cell is taken as the area's name, and firstRowNumber + start is that row's number
        // in the sheet, e.g. 1 + 12 gives row 13.
        const QVector<QVector<QVariant>> block = rows.mid(start, end - start);
        SummaryArea area{block.value(0).value(1).toString(), sheet,
                         SummarySheet::read(block, firstRowNumber + start)};
        job.areas << area;
    };
    for (; r < rows.size(); ++r) {
        if (rows.at(r).value(0).toString() == tr("Sheet")) {
            // Every "Sheet" row closes the block before it; before the first one start is -1, so
            // nothing is closed.
            endArea(r);
            sheet = rows.at(r).value(1).toString();
            start = r + 1;
        }
    }
    // The last block runs to the end of the rows.
    endArea(rows.size());
    job.found = !job.areas.isEmpty();
    return job;
}
