#pragma once

#include <QVariant>
#include <QVector>

class DmmData;
class ItemData;
class WorkbookReader;

// One row of an imported workbook in the export's layout: number (ignored),
// time, value text, unit, basis.
class ReadingRow
{
public:
    static constexpr int cellCount = 5;

    // The reading of the row, with no parent, owned by the caller; nullptr
    // when the row has fewer than five cells. The unit is kept as read; it
    // selects micrometres when it reads "um" in any case. A value text with
    // an "L" is an over-range reading, negative with a "-".
    static DmmData *toReading(const QVector<QVariant> &row);
    // Whether the row holds no value at all.
    static bool isBlank(const QVector<QVariant> &row);
    // Takes the rows of a workbook read and appends to the item the reading
    // of each row after the header, without updating its statistics. A
    // blank row is no reading: a sheet may span a million of them. A row too
    // short to be a reading ends it with false; what came before it stays.
    static bool appendRows(WorkbookReader &reader, ItemData *item);
};
