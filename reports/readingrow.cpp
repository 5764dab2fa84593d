/*
 * Turns the rows of a reading sheet into DmmData readings, and readings back into sheet cells.
 * takeReadings takes the first row as the header and passes over blank rows. It hands each other
 * row to toReading and passes each reading to add. SkippedRows counts the refused rows and keeps
 * their faults up to listed. toReading checks the value, unit, time and basis in turn and stops at
 * the first fault.
 */
#include "readingrow.h"

#include "device/dmmdata.h"
#include "reports/workbookreader.h"

#include <QAbstractItemModel>
#include <QDateTime>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
const double micrometresPerMil = 25.4;
const QString negativeOverRange = QStringLiteral("   -OL");
const QString overRange = QStringLiteral("    OL");
// The gauge shows at most five digits before the point and three after it,
// in either unit.
const qint64 largestThousandths = 99999999;
const int shownTextLength = 16;

QDateTime timeOf(const QVariant &cell)
{
    // Excel turns the exported time text into a date-time; a cell that is
    // still text is read in the export's format first.
    if (cell.type() == QVariant::String) {
        const QDateTime time = QDateTime::fromString(cell.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (time.isValid())
            return time;
    }
    return cell.toDateTime();
}

// Spreadsheet programs take a cell starting with one of these for a formula.
bool looksLikeFormula(const QString &text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && QStringLiteral("=+-@").contains(trimmed.at(0));
}

// Whether the number lies within what the gauge can show, decided in its
// finest resolution, thousandths.
bool isShownByTheGauge(double value)
{
    // The magnitude test comes first so llround is never given a number too large for a long long;
    // 99999.9994 rounds to 99999999 thousandths and passes, while 99999.9995 rounds to 100000000
    // and is refused.
    return std::isfinite(value) && std::fabs(value) < 1e9
        && std::llabs(std::llround(value * 1000)) <= largestThousandths;
}

// A text of the sheet as the user may be shown it: short, on one line.
QString shown(const QString &text)
{
    QString line = text.simplified();
    // A 20-character text keeps its first 15 characters and an ellipsis, then is quoted.
    if (line.size() > shownTextLength)
        line = line.left(shownTextLength - 1) + QChar(0x2026);
    return QLatin1Char('"') + line + QLatin1Char('"');
}

DmmData *noReading(QString *fault, const QString &why)
{
    if (fault)
        *fault = why;
    return nullptr;
}
}

void SkippedRows::add(int sheetRow, const QString &fault)
{
    // Every skip is counted, but only the first listed are kept; text() sums up the rest in one
    // line.
    if (++skipped <= listed)
        first << tr("row %1: %2").arg(sheetRow).arg(fault);
}

QString SkippedRows::text() const
{
    if (skipped == 0)
        return QString();
    QStringList lines{skipped == 1 ? tr("1 row skipped, not a reading:")
                                   : tr("%1 rows skipped, not readings:").arg(skipped)};
    lines << first;
    if (skipped > listed)
        lines << tr("and %1 more").arg(skipped - listed);
    return lines.join(QLatin1Char('\n'));
}

bool ReadingRow::isBlank(const QVector<QVariant> &row)
{
    return std::none_of(row.cbegin(), row.cend(), [](const QVariant &cell) { return cell.isValid(); });
}

std::function<QVariant(int, int)> ReadingRow::sheetCells(const QAbstractItemModel &table,
                                                         const QList<DmmData *> &readings)
{
    // The table is captured by reference and must outlive the function. Columns below cellCount
    // come from it; cellCount + 1 gives the reading's unit, and any other later column the
    // reading's text in that unit, or an empty cell past the readings.
    return [&table, readings](int row, int column) {
        if (column < cellCount)
            return table.data(table.index(row, column));
        if (row >= readings.size())
            return QVariant();
        const DmmData *reading = readings.at(row);
        if (column == cellCount + 1)
            return QVariant(reading->unit());
        const bool um = reading->unit().compare(QLatin1String("um"), Qt::CaseInsensitive) == 0;
        return QVariant(um ? reading->textUm() : reading->textMil());
    };
}

int ReadingRow::numberOf(const QVector<QVariant> &row)
{
    bool isNumber = false;
    const double number = row.value(0).toDouble(&isNumber);
    // The negated range test also refuses NaN; "0", "3.5" and "abc" all give 0, meaning no number.
    if (!isNumber || !(number >= 1 && number <= INT_MAX) || number != std::floor(number))
        return 0;
    return int(number);
}

QString ReadingRow::shownUnit(const QVector<QVariant> &row)
{
    return row.value(3).toString();
}

DmmData *ReadingRow::toReading(const QVector<QVariant> &row, QString *fault)
{
    if (row.size() < cellCount)
        return noReading(fault, tr("fewer than five columns"));
    // The measured pair in columns 5 and 6 replaces the shown value and unit only when both cells
    // hold something; otherwise columns 2 and 3 are read.
    const bool measured = row.size() >= measuredCellCount && !row.at(5).toString().trimmed().isEmpty()
                          && !row.at(6).toString().trimmed().isEmpty();
    const QString text = row.at(measured ? 5 : 2).toString();
    const QString unit = row.at(measured ? 6 : 3).toString();
    const QString basis = row.at(4).toString();
    const QDateTime time = timeOf(row.at(1));
    const QString trimmed = text.trimmed();
    const bool over = trimmed == QLatin1String("OL") || trimmed == QLatin1String("-OL");
    bool number = false;
    const double value = text.toDouble(&number);
    if (trimmed.isEmpty())
        return noReading(fault, tr("no value"));
    // A negative number such as -12.5 starts like a formula but is a reading, and OL and -OL are
    // let through before any number test.
    if (!over && looksLikeFormula(text) && !(number && trimmed.startsWith(QLatin1Char('-'))))
        return noReading(fault, tr("the value %1 looks like a formula").arg(shown(text)));
    if (!over && (!number || std::isnan(value)))
        return noReading(fault, tr("the value %1 is not a number").arg(shown(text)));
    if (!over && !isShownByTheGauge(value))
        return noReading(fault, tr("the value %1 is beyond what the gauge shows").arg(shown(text)));
    const QString lowerUnit = unit.toLower();
    const bool um = lowerUnit == QLatin1String("um");
    if (!um && lowerUnit != QLatin1String("mil"))
        return noReading(fault, tr("the unit %1 is neither um nor mil").arg(shown(unit)));
    if (!time.isValid())
        return noReading(fault, tr("no valid time"));
    if (looksLikeFormula(basis))
        return noReading(fault, tr("the basis %1 looks like a formula").arg(shown(basis)));

    auto *reading = new DmmData;
    reading->setTime(time);
    reading->setUnit(unit);
    reading->setBasis(basis);
    // An over-range reading sets no value, only the padded gauge text in both units and the sign
    // in overRange.
    if (over) {
        const bool negative = trimmed.startsWith(QLatin1Char('-'));
        const QString shownText = negative ? negativeOverRange : overRange;
        reading->setTextUm(shownText);
        reading->setTextMil(shownText);
        reading->setOverRange(negative ? -1 : 1);
    } else if (um) {
        // The other unit is derived, a mil text to two places and a um text to none: 50.8 um gives
        // 2.00 mil, and in the branch below 2 mil gives 50.8 um, shown as 51.
        reading->setValueUm(value);
        reading->setValueMil(value / micrometresPerMil);
        reading->setTextUm(text);
        reading->setTextMil(QString::number(value / micrometresPerMil, 'f', 2));
    } else {
        reading->setValueUm(value * micrometresPerMil);
        reading->setValueMil(value);
        reading->setTextUm(QString::number(value * micrometresPerMil, 'f', 0));
        reading->setTextMil(text);
    }
    return reading;
}

SkippedRows ReadingRow::takeReadings(WorkbookReader &reader,
                                     const std::function<bool(DmmData *, const QVector<QVariant> &)> &add)
{
    SkippedRows skipped;
    int sheetRow = reader.firstRowNumber();
    bool header = true;
    reader.takeRows([&](const QVector<QVariant> &row) {
        // The number advances for every row, header and blank rows included, so a fault names the
        // row as the sheet counts it.
        const int number = sheetRow++;
        // The first row handed over is taken as the header, whatever it holds.
        if (header || isBlank(row)) {
            header = false;
            return true;
        }
        QString fault;
        if (DmmData *reading = toReading(row, &fault))
            return add(reading, row);
        skipped.add(number, fault);
        return true;
    });
    return skipped;
}
