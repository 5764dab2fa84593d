#pragma once

#include <QVariant>
#include <QVector>

#include <climits>
#include <deque>
#include <functional>

// The cells of one worksheet, added in any order, turned into the rows of its
// used range: the rectangle from the first to the last row and column that
// hold a value. Each row has one cell per column of that range, an invalid
// QVariant where the sheet holds nothing, and is cut after keptColumns
// columns. Memory grows with the cells added, not with the size of the range:
// rows without any value cost nothing.
class SheetGrid
{
public:
    using Row = QVector<QVariant>;

    // The limits of a worksheet; a reference beyond them is malformed.
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;

    explicit SheetGrid(int keptColumns);

    // Row and column count from 0. Returns false, and keeps nothing, for a
    // position outside the limits, or when the grid already holds as many
    // cells as the kept columns of a full sheet have. A later value at the
    // same position wins.
    bool setCell(int row, int column, const QVariant &value);
    bool isEmpty() const { return lastRow < 0; }
    // The number on the sheet, counted from 1, of the first row of the used
    // range; 0 when the grid is empty.
    int firstRowNumber() const { return isEmpty() ? 0 : firstRow + 1; }
    // The rows of the used range.
    int rowCount() const { return isEmpty() ? 0 : lastRow - firstRow + 1; }
    // Every row of the used range, top to bottom.
    QVector<Row> rows() const;
    // Hands the rows of the used range to sink, top to bottom, releasing the
    // cells as it goes, until sink returns false; the grid is empty then.
    void takeRows(const std::function<bool(const Row &)> &sink);

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };

    int keptColumns;
    // A deque, so that a million rows grow without copying and are released
    // block by block as they are taken.
    std::deque<Cell> cells;
    bool rowsInOrder = true;
    int firstRow = INT_MAX;
    int lastRow = -1;
    int firstColumn = INT_MAX;
    int lastColumn = -1;
};
