#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class QAbstractItemModel;

// Writes a table model as the first worksheet of an Office Open XML workbook
// (.xlsx): a header row, then one row per model row with the display values
// of its cells, each column as numbers, date-times or texts. Columns are
// sized to their contents. Several tables of the same columns may go to
// worksheets of their own.
class WorkbookWriter
{
public:
    enum ColumnKind {
        Number,
        // Date-times, or texts "yyyy-MM-dd hh:mm:ss", written as date-time
        // cells in that format; other texts stay texts.
        DateTime,
        // Texts exactly as shown, blanks included, in cells formatted as text.
        Text
    };

    // The cells of a table, by row and column from 0.
    using Cells = std::function<QVariant(int row, int column)>;

    WorkbookWriter(const QStringList &header, const QVector<ColumnKind> &kinds);
    // The export of an item's readings: number, time, value, unit, basis,
    // then each reading's own value text and unit, as it was measured (see
    // ReadingRow::sheetCells()).
    static WorkbookWriter forReadings();


    // A second worksheet of that name after the table, one list of cells
    // per row: numbers as numbers, anything else as text. None by default.
    void setSummary(const QString &sheetName, const QVector<QVariantList> &rows);

    // One table worksheet: its name (empty for the default "Sheet1"), its
    // number of rows after the header, and their cells.
    struct Sheet
    {
        QString name;
        int rowCount;
        Cells cells;
    };

    // Returns false with errorString() set when the file could not be
    // written; then no partly written file is left behind.
    bool write(const QString &fileName, int rowCount, const Cells &cells);
    // The same with several table worksheets, each with the header, in
    // order; the summary follows them. The names must be valid sheet names.
    bool write(const QString &fileName, const QVector<Sheet> &sheets);
    // The display values of the model; columns beyond it stay empty.
    bool write(const QString &fileName, const QAbstractItemModel &model);
    QString errorString() const { return error; }

private:
    QStringList header;
    QVector<ColumnKind> kinds;
    QString summaryName;
    QVector<QVariantList> summaryRows;
    QString error;
};
