#include "sheetgrid.h"

#include <algorithm>

SheetGrid::SheetGrid(int keptColumns)
    : keptColumns(qMax(1, keptColumns))
{
}

bool SheetGrid::setCell(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        return false;
    // More cells than positions come only from cells repeated at one
    // position: refuse them before they cost memory without bound.
    if (cells.size() >= size_t(maxRows) * size_t(keptColumns))
        return false;
    firstRow = qMin(firstRow, row);
    lastRow = qMax(lastRow, row);
    firstColumn = qMin(firstColumn, column);
    lastColumn = qMax(lastColumn, column);
    // The first column can only move left, so a cell this far to the right
    // of it can never fall into the kept columns.
    if (column - firstColumn < keptColumns) {
        rowsInOrder = rowsInOrder && (cells.empty() || cells.back().row <= row);
        cells.push_back({row, column, value});
    }
    return true;
}

QVector<SheetGrid::Row> SheetGrid::rows() const
{
    QVector<Row> result;
    SheetGrid copy = *this;
    copy.takeRows([&result](const Row &row) {
        result.append(row);
        return true;
    });
    return result;
}

void SheetGrid::takeRows(const std::function<bool(const Row &)> &sink)
{
    if (isEmpty())
        return;
    if (!rowsInOrder) {
        // Stable, so that a later value at the same position still wins.
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.row < b.row; });
    }
    const int width = qMin(lastColumn - firstColumn + 1, keptColumns);
    const Row blank(width);
    Row row = blank;
    bool more = true;
    for (int r = firstRow; r <= lastRow && more; ++r) {
        if (cells.empty() || cells.front().row != r) {
            more = sink(blank);
            continue;
        }
        row = blank;
        for (; !cells.empty() && cells.front().row == r; cells.pop_front()) {
            const int column = cells.front().column - firstColumn;
            if (column < width)
                row[column] = cells.front().value;
        }
        more = sink(row);
    }
    *this = SheetGrid(keptColumns);
}
