/*
 * Turns a gauge record into spreadsheet rows and reads such rows back into a record.
 * gaugeSummaryRows writes a blank row, a caption, the gauge headings and one row per gauge, then
 * the check headings and one row per check. GaugeSummaryReader takes the rows one at a time: the
 * caption and heading rows only switch its part state between gauges and checks. Each later row is
 * parsed by the current part, checked, and then added to the record or named in the faults list.
 * Both directions share the heading lists and the time format, so writer and reader must change
 * together.
 */
#include "gaugesummary.h"

#include <QCoreApplication>

#include <cmath>

namespace {
// Headings, caption and verdict words all go through the "InspectionSummary" translation context,
// so the reader matches a row only when it was translated the same way as when it was written.
QString tr(const char *text)
{
    return QCoreApplication::translate("InspectionSummary", text);
}

const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// A cell whose value is not finite or whose magnitude exceeds this is refused as not a number.
const double largest = 1e6; // far beyond any thickness, share or tolerance

QStringList gaugeHeadings()
{
    return {tr("Model"), tr("Gauge serial"), tr("Probe serial"), tr("Certificate"), tr("Calibrated"), tr("Due"),
            tr("Accuracy ±"), tr("Accuracy %"), tr("Accuracy unit")};
}

QStringList checkHeadings()
{
    return {tr("Check time"), tr("Gauge serial"), tr("Standard"), tr("Kind"), tr("Stated"), tr("Tolerance"),
            tr("Tolerance in"), tr("Unit"), tr("Measured"), tr("Accuracy ±"), tr("Accuracy %"), tr("Accuracy unit"),
            tr("Adjusted on"), tr("Deviation"), tr("Allowed"), tr("Result")};
}

QVariantList row(const QStringList &texts)
{
    QVariantList cells;
    for (const QString &text : texts)
        cells << text;
    return cells;
}

// Only the first two cells are compared, so a heading row is recognised even when its later
// headings differ or are missing. Gauge headings start with "Model" and check headings with "Check
// time", so the two never match each other.
bool isHeading(const QVector<QVariant> &cells, const QStringList &headings)
{
    return cells.value(0).toString() == headings.at(0) && cells.value(1).toString() == headings.at(1);
}

bool isUnit(const QString &unit)
{
    return unit == QLatin1String("um") || unit == QLatin1String("mil");
}
}

QVector<QVariantList> gaugeSummaryRows(const GaugeRecord &record)
{
    if (record.isEmpty())
        return {};
    // The leading empty row sets the block apart from whatever is written above it. A record with
    // gauges but no checks ends after the gauge rows, with no check headings.
    QVector<QVariantList> rows{{}, {tr("Gauge and verification")}, row(gaugeHeadings())};
    for (const RegisteredGauge &gauge : record.gauges)
        rows << QVariantList{gauge.model, gauge.serial, gauge.probe, gauge.certificate,
                             GaugeRecord::dateText(gauge.calibrated), GaugeRecord::dateText(gauge.due),
                             gauge.accuracy.fixed, gauge.accuracy.percent, gauge.accuracy.unit};
    if (record.checks.isEmpty())
        return rows;
    rows << row(checkHeadings());
    for (const GaugeCheck &check : record.checks) {
        const ReferenceStandard &standard = check.standard;
        // The "Tolerance in" cell holds "%" for a percent tolerance and the standard's unit
        // otherwise; the reader turns "%" back into tolerancePercent.
        rows << QVariantList{check.time.toString(timeFormat), check.gauge, standard.id, standard.kind,
                             standard.stated, standard.tolerance,
                             standard.tolerancePercent ? QStringLiteral("%") : standard.unit, standard.unit,
                             check.read, check.accuracy.fixed, check.accuracy.percent, check.accuracy.unit,
                             check.adjustedOn, check.deviationText(), check.toleranceText(),
                             check.passed() ? tr("pass") : tr("FAIL")};
    }
    return rows;
}

bool GaugeSummaryReader::isCaption(const QVariant &firstCell)
{
    return firstCell.toString() == tr("Gauge and verification");
}

bool GaugeSummaryReader::readRow(const QVector<QVariant> &cells, int row, QStringList *faults)
{
    // A row whose cells are all blank after trimming ends the block, and false tells the caller to
    // stop reading.
    bool empty = true;
    for (const QVariant &cell : cells)
        empty = empty && cell.toString().trimmed().isEmpty();
    if (empty)
        return false;
    // Caption and heading rows are taken without a fault, and a heading sets which kind of row
    // follows. Rows met before any heading (part None) are neither parsed nor reported, but still
    // return true.
    if (isCaption(cells.value(0)))
        return true;
    if (isHeading(cells, gaugeHeadings())) {
        part = Gauges;
        return true;
    }
    if (isHeading(cells, checkHeadings())) {
        part = Checks;
        return true;
    }
    QString why;
    auto text = [&](int column) { return cells.value(column).toString().trimmed(); };
    // A cell that is not a finite number within ±largest reads as 0.0 and records why, so the row
    // is dropped. Each failing cell overwrites why, so only the last bad cell is named: with
    // columns 6 and 7 both bad, column 7 is reported.
    auto number = [&](int column) {
        bool ok = false;
        const double value = cells.value(column).toDouble(&ok);
        if (!ok || !std::isfinite(value) || qAbs(value) > largest) {
            why = tr("\"%1\" is not a number").arg(cells.value(column).toString().simplified().left(16));
            return 0.0;
        }
        return value;
    };
    // An empty date cell gives an invalid date with no fault; only text that fails ISO parsing is
    // a fault.
    auto date = [&](int column) {
        const QDate day = QDate::fromString(text(column), Qt::ISODate);
        if (!text(column).isEmpty() && !day.isValid())
            why = tr("\"%1\" is not a date").arg(text(column).left(16));
        return day;
    };
    if (part == Gauges) {
        RegisteredGauge gauge;
        gauge.model = text(0);
        gauge.serial = text(1);
        gauge.probe = text(2);
        gauge.certificate = text(3);
        gauge.calibrated = date(4);
        gauge.due = date(5);
        gauge.accuracy = {number(6), number(7), text(8)};
        // The unit test runs only when every cell parsed, and gauge.problem() only when the unit
        // passed, so each row reports at most one reason.
        if (why.isEmpty() && !isUnit(gauge.accuracy.unit))
            why = tr("the unit \"%1\" is neither um nor mil").arg(gauge.accuracy.unit.left(16));
        if (why.isEmpty())
            why = gauge.problem();
        if (why.isEmpty())
            record.gauges << gauge;
    } else if (part == Checks) {
        GaugeCheck check;
        // This parses with the same format the writer used; any other layout gives an invalid
        // time, which is reported below.
        check.time = QDateTime::fromString(text(0), timeFormat);
        check.gauge = text(1);
        check.standard.id = text(2);
        check.standard.kind = text(3);
        check.standard.stated = number(4);
        check.standard.tolerance = number(5);
        check.standard.tolerancePercent = text(6) == QLatin1String("%");
        check.standard.unit = text(7);
        check.read = number(8);
        check.accuracy = {number(9), number(10), text(11)};
        check.adjustedOn = text(12);
        if (why.isEmpty() && !check.time.isValid())
            why = tr("\"%1\" is not a time").arg(text(0).left(20));
        if (why.isEmpty() && check.gauge.isEmpty())
            why = tr("the check names no gauge");
        if (why.isEmpty() && (!isUnit(check.standard.unit) || !isUnit(check.accuracy.unit)))
            why = tr("the unit \"%1\" is neither um nor mil").arg(check.standard.unit.left(16));
        if (why.isEmpty())
            why = check.problem();
        if (why.isEmpty())
            record.checks << check;
    }
    // Faults do not stop the read: the row is left out of the record and reading goes on.
    if (!why.isEmpty())
        *faults << tr("row %1: %2").arg(row).arg(why);
    return true;
}
