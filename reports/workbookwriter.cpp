/*
 * Writes tables to an .xlsx workbook through libxlsxwriter. Each Sheet becomes a worksheet with
 * the header in its first row and one row per table row below it, and each cell is written by the
 * kind of its column. A summary sheet, when one was set, follows the tables. Column widths follow
 * the longest text written, and the first error stops the writing.
 */
#include "workbookwriter.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <xlsxwriter.h>

namespace {
const char dateTimeFormat[] = "yyyy-mm-dd hh:mm:ss";
const int dateTimeWidth = 19;

// Seconds are taken whole; any milliseconds are dropped.
lxw_datetime toLxw(const QDate &date, const QTime &time)
{
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), double(time.second())};
}

// The text "yyyy-MM-dd hh:mm:ss" as a date-time. Read by hand: the export
// parses one per row, and QDateTime::fromString is slow at that.
bool parseDateTime(const QString &text, lxw_datetime *result)
{
    // Each '0' in the pattern takes one digit into the current field, and every other character
    // must match exactly and moves on to the next field: the digits 0 and 7 of the month give
    // field[1] = 7.
    static const char pattern[] = "0000-00-00 00:00:00";
    if (text.size() != int(sizeof pattern) - 1)
        return false;
    int field[6] = {};
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (pattern[i] != '0') {
            if (c != ushort(pattern[i]))
                return false;
            ++n;
        } else if (c >= '0' && c <= '9') {
            field[n] = field[n] * 10 + (c - '0');
        } else {
            return false;
        }
    }
    // The pattern checks only the shape; a month of 13 or a minute of 60 makes QDate or QTime
    // invalid, and the text is refused.
    const QDate date(field[0], field[1], field[2]);
    const QTime time(field[3], field[4], field[5]);
    if (!date.isValid() || !time.isValid())
        return false;
    *result = toLxw(date, time);
    return true;
}

bool toDateTime(const QVariant &value, lxw_datetime *result)
{
    // Any other type, strings among them, is parsed as text of the pattern above.
    if (value.type() != QVariant::DateTime)
        return parseDateTime(value.toString(), result);
    const QDateTime time = value.toDateTime();
    if (!time.isValid())
        return false;
    *result = toLxw(time.date(), time.time());
    return true;
}
}

WorkbookWriter::WorkbookWriter(const QStringList &header, const QVector<ColumnKind> &kinds)
    : header(header)
    , kinds(kinds)
{
}

WorkbookWriter WorkbookWriter::forReadings()
{
    // Seven columns: the number as a number, the time as a date-time, the rest as text.
    return WorkbookWriter({QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
                           QStringLiteral("Unit"), QStringLiteral("Basis"), QStringLiteral("Value as measured"),
                           QStringLiteral("Unit as measured")},
                          {Number, DateTime, Text, Text, Text, Text, Text});
}

void WorkbookWriter::setSummary(const QString &sheetName, const QVector<QVariantList> &rows)
{
    summaryName = sheetName;
    // Kept until write(), which adds this sheet after the tables; an empty name adds none.
    summaryRows = rows;
}

namespace {
// Writes the rows from the sheet's first row, with no header: Int and Double cells become numbers,
// other cells their text when it is not empty.
lxw_error writeSummary(lxw_workbook *workbook, const QString &name, const QVector<QVariantList> &rows)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.toUtf8().constData());
    if (!sheet)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_error result = LXW_NO_ERROR;
    QVector<int> widths;
    for (int r = 0; r < rows.size() && result == LXW_NO_ERROR; ++r) {
        const QVariantList &cells = rows.at(r);
        // Rows may differ in length, so the width list grows with the longest row seen.
        widths.resize(qMax(widths.size(), cells.size()));
        for (int c = 0; c < cells.size() && result == LXW_NO_ERROR; ++c) {
            const QVariant &cell = cells.at(c);
            const QString text = cell.toString();
            widths[c] = qMax(widths[c], text.size());
            if (cell.type() == QVariant::Double || cell.type() == QVariant::Int)
                result = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.toDouble(), nullptr);
            else if (!text.isEmpty())
                result = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
    }
    // Two characters of margin, capped at 255: a longest text of 17 characters gives 19.
    for (int c = 0; c < widths.size() && result == LXW_NO_ERROR; ++c)
        result = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMin(widths[c] + 2, 255), nullptr);
    return result;
}
}

namespace {
QString withSystemReason(const QString &error)
{
    // errno is read before anything else can change it; 0 means the system gave no reason, and the
    // message stays as it is.
    const int code = errno;
    return code == 0 ? error : QStringLiteral("%1 (%2)").arg(error, QString::fromLocal8Bit(std::strerror(code)));
}
}

bool WorkbookWriter::write(const QString &fileName, const QAbstractItemModel &model)
{
    const int modelColumns = model.columnCount();
    return write(fileName, model.rowCount(), [&model, modelColumns](int row, int column) {
        // Columns beyond the model's are written as empty cells.
        return column < modelColumns ? model.data(model.index(row, column)) : QVariant();
    });
}

bool WorkbookWriter::write(const QString &fileName, int rows, const Cells &cells)
{
    return write(fileName, QVector<Sheet>{{QString(), rows, cells}});
}

namespace {
struct Formats
{
    lxw_format *date;
    lxw_format *text;
};

lxw_error writeTable(lxw_workbook *workbook, const Formats &formats, const QStringList &header,
                     const QVector<WorkbookWriter::ColumnKind> &kinds, const WorkbookWriter::Sheet &table)
{
    lxw_worksheet *sheet =
        workbook_add_worksheet(workbook, table.name.isEmpty() ? nullptr : table.name.toUtf8().constData());
    if (!sheet)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    const int columns = kinds.size();
    QVector<int> widths(columns, 0);
    lxw_error result = LXW_NO_ERROR;
    for (int c = 0; c < columns && result == LXW_NO_ERROR; ++c) {
        const QString title = header.value(c);
        widths[c] = title.size();
        result = worksheet_write_string(sheet, 0, lxw_col_t(c), title.toUtf8().constData(), nullptr);
    }
    for (int r = 0; r < table.rowCount && result == LXW_NO_ERROR; ++r) {
        // Row 0 holds the header, so table row r goes to sheet row r + 1.
        const lxw_row_t row = lxw_row_t(r) + 1;
        for (int c = 0; c < columns && result == LXW_NO_ERROR; ++c) {
            const QVariant value = table.cells(r, c);
            const lxw_col_t column = lxw_col_t(c);
            lxw_datetime dateTime;
            // A string stays text in a Number column, even one that reads as a number.
            if (kinds.at(c) == WorkbookWriter::Number && value.type() != QVariant::String
                && value.canConvert<double>()) {
                const QString text = value.toString();
                widths[c] = qMax(widths[c], text.size());
                result = worksheet_write_number(sheet, row, column, value.toDouble(), nullptr);
            } else if (kinds.at(c) == WorkbookWriter::DateTime && toDateTime(value, &dateTime)) {
                widths[c] = qMax(widths[c], dateTimeWidth);
                result = worksheet_write_datetime(sheet, row, column, &dateTime, formats.date);
            } else {
                const QString text = value.toString();
                widths[c] = qMax(widths[c], text.size());
                // Empty texts write no cell; Text columns get the "@" format, so spreadsheet
                // programs keep them as text.
                if (!text.isEmpty())
                    result = worksheet_write_string(sheet, row, column, text.toUtf8().constData(),
                                                    kinds.at(c) == WorkbookWriter::Text ? formats.text : nullptr);
            }
        }
    }
    for (int c = 0; c < columns && result == LXW_NO_ERROR; ++c)
        result = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMin(widths[c] + 2, 255), nullptr);
    return result;
}
}

bool WorkbookWriter::write(const QString &fileName, const QVector<Sheet> &sheets)
{
    error.clear();
    const QByteArray path = QFile::encodeName(fileName);
    // Rows go to a temporary file as they are written, so memory stays flat
    // however long the table is.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    // The system's reason for a failed open or write is kept beside the
    // writer's own words.
    errno = 0;
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook) {
        error = withSystemReason(QStringLiteral("cannot create the workbook"));
        return false;
    }
    Formats formats{workbook_add_format(workbook), workbook_add_format(workbook)};
    format_set_num_format(formats.date, dateTimeFormat);
    format_set_num_format(formats.text, "@");

    lxw_error result = LXW_NO_ERROR;
    // The sheets are written in order, and the loop stops at the first error.
    for (int i = 0; i < sheets.size() && result == LXW_NO_ERROR; ++i)
        result = writeTable(workbook, formats, header, kinds, sheets.at(i));
    if (!summaryName.isEmpty() && result == LXW_NO_ERROR)
        result = writeSummary(workbook, summaryName, summaryRows);

    // Closing runs even after an error, so the workbook is always freed; its own result counts
    // only when nothing failed before.
    const lxw_error closed = workbook_close(workbook);
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result == LXW_NO_ERROR)
        return true;
    error = withSystemReason(QString::fromUtf8(lxw_strerror(result)));
    // A file that could not be created was never touched; anything else
    // written is incomplete.
    if (closed != LXW_ERROR_CREATING_XLSX_FILE)
        QFile::remove(fileName);
    return false;
}
