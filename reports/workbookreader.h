#pragma once

#include "sheetgrid.h"

#include <QString>
#include <QVector>

#include <functional>

// Reads the used range of a worksheet of a workbook file, an Office
// Open XML workbook (.xlsx) or a legacy Excel workbook (.xls), recognised by
// its contents rather than its name.
class WorkbookReader
{
public:
    // The largest file read.
    static constexpr qint64 maxFileSize = 256 * 1024 * 1024;

    // Rows are cut after keptColumns columns.
    explicit WorkbookReader(int keptColumns);

    // Told, now and then while a file is read, how far the read has come
    // (part of whole); when it returns false the read stops and fails.
    void setProgress(const std::function<bool(qint64 part, qint64 whole)> &progress) { this->progress = progress; }

    // Returns false, with no rows and errorString() set, when the file cannot
    // be read as a workbook. With a sheet name, reads the worksheet of that
    // name instead of the first, which only an .xlsx workbook offers.
    bool read(const QString &fileName, const QString &sheetName = QString());
    // The used range, top to bottom; see SheetGrid.
    QVector<SheetGrid::Row> rows() const { return grid.rows(); }
    // The same rows, handed over one by one and released as they go, so
    // that a full sheet never exists twice in memory; see SheetGrid.
    void takeRows(const std::function<bool(const SheetGrid::Row &)> &sink) { grid.takeRows(sink); }
    // The sheet's number of the first row of the used range; see SheetGrid.
    int firstRowNumber() const { return grid.firstRowNumber(); }
    int rowCount() const { return grid.rowCount(); }
    QString errorString() const { return error; }

private:
    bool fail(const QString &message);

    int keptColumns;
    SheetGrid grid;
    QString error;
    std::function<bool(qint64, qint64)> progress;
};
