#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class DmmData;
class QAbstractItemModel;
class WorkbookReader;

// The rows of a sheet that hold something but no reading: how many, and
// where and why for the first few.
class SkippedRows
{
    Q_DECLARE_TR_FUNCTIONS(SkippedRows)

public:
    static constexpr int listed = 5;

    void add(int sheetRow, const QString &fault);
    int count() const { return skipped; }
    // "2 rows skipped, not readings:" and a line per listed row, "row 7:
    // the unit "furlong" is neither um nor mil"; empty when none was.
    QString text() const;

private:
    int skipped = 0;
    QStringList first;
};

// One row of an imported workbook in the export's layout: number, time,
// value text, unit, basis; and after them, where the export of this program
// wrote them, the reading as it was measured: its own value text and unit,
// whatever unit the item showed it in.
class ReadingRow
{
    Q_DECLARE_TR_FUNCTIONS(ReadingRow)

public:
    static constexpr int cellCount = 5;
    static constexpr int measuredCellCount = 7;

    // The cells of the export: those of the reading table as shown, then
    // the value text and unit of each of `readings`, the table's readings,
    // as it was measured.
    static std::function<QVariant(int row, int column)> sheetCells(const QAbstractItemModel &table,
                                                                   const QList<DmmData *> &readings);

    // The reading of the row, with no parent, owned by the caller; nullptr
    // with *fault saying why, in a few words, when the row is no reading: a
    // reading has a valid time, a unit that reads "um" or "mil" in any case,
    // and a value that is a number the gauge can show or an over-range text
    // ("OL", "-OL", blanks around them allowed). A text that a spreadsheet
    // would take for a formula becomes no text of a reading. The unit is
    // kept as read; "um" in any case selects micrometres. The value and unit
    // as measured win over those shown where the row holds them.
    static DmmData *toReading(const QVector<QVariant> &row, QString *fault = nullptr);
    // The reading's number in the first column, its identity in the
    // workbook; 0 when the cell holds no whole number from 1 on.
    static int numberOf(const QVector<QVariant> &row);
    // The unit the row shows the reading in, column D as read.
    static QString shownUnit(const QVector<QVariant> &row);
    // Whether the row holds no value at all.
    static bool isBlank(const QVector<QVariant> &row);
    // Takes the rows of a workbook read and hands the reading of each row
    // after the header to add, in sheet order, until add returns false. A
    // blank row is no reading and no fault: a sheet may span a million of
    // them. The other rows that are no reading are skipped and returned.
    // add is handed the row of each reading too.
    static SkippedRows takeReadings(WorkbookReader &reader,
                                    const std::function<bool(DmmData *, const QVector<QVariant> &)> &add);
};
