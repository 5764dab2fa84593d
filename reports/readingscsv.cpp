#include "readingscsv.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "store/storedreading.h"

#include <QDateTime>
#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace {
// Writing through a buffer of this size keeps a million readings to a few
// hundred device writes.
const int flushSize = 1 << 20;

void appendDigits(QByteArray &out, int value, int width)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < width);
    while (n > 0)
        out.append(digits[--n]);
}

// Formats date-times as local times with their offset from UTC, which is
// the difference between the local clock's reading and the instant.
class IsoTime
{
public:
    void append(QByteArray &out, const QDateTime &time)
    {
        const QDateTime local = time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
        const QDate date = local.date();
        const QTime clock = local.time();
        const qint64 wall = (date.toJulianDay() - epochJulianDay) * dayMs + clock.msecsSinceStartOfDay();
        const qint64 offset = (wall - epochTimes.of(local)) / 1000;
        appendDigits(out, date.year(), 4);
        out.append('-');
        appendDigits(out, date.month(), 2);
        out.append('-');
        appendDigits(out, date.day(), 2);
        out.append('T');
        appendDigits(out, clock.hour(), 2);
        out.append(':');
        appendDigits(out, clock.minute(), 2);
        out.append(':');
        appendDigits(out, clock.second(), 2);
        const int minutes = int(std::abs(offset) / 60);
        out.append(offset < 0 ? '-' : '+');
        appendDigits(out, minutes / 60, 2);
        out.append(':');
        appendDigits(out, minutes % 60, 2);
    }

private:
    static constexpr qint64 epochJulianDay = 2440588; // 1970-01-01
    static constexpr qint64 dayMs = 86400000;
    EpochTimes epochTimes;
};

// The value as the gauge showed it when that is a plain number, so that the
// gauge's resolution is kept; otherwise the stored value.
void appendValue(QByteArray &out, const DmmData *reading, const QString &unit)
{
    if (reading->overRange() != 0)
        return;
    const QByteArray text = ItemData::textIn(reading, unit).trimmed().toLatin1();
    bool number = !text.isEmpty();
    for (const char c : text)
        number = number && ((c >= '0' && c <= '9') || c == '.' || c == '-');
    bool parsed = false;
    if (number)
        text.toDouble(&parsed);
    if (parsed) {
        out.append(text);
        return;
    }
    const double value = ItemData::valueIn(reading, unit);
    if (std::isfinite(value))
        out.append(QByteArray::number(value, 'g', 15));
}

}

namespace ReadingsCsv {

QByteArray field(const QString &text)
{
    QByteArray cell = text.toUtf8();
    if (!cell.isEmpty() && QByteArray("=+-@\t\r").contains(cell.at(0)))
        cell.prepend('\'');
    if (cell.contains(',') || cell.contains('"') || cell.contains('\n') || cell.contains('\r')) {
        cell.replace('"', "\"\"");
        cell.prepend('"');
        cell.append('"');
    }
    return cell;
}

namespace {
// Appends the lines of `readings`, each led by `lead` (cells and their
// commas), and hands the text to the device whenever it has grown large.
class Lines
{
public:
    explicit Lines(QIODevice *device)
        : device(device)
    {
        out.reserve(flushSize + 4096);
    }

    void appendHeader(const QByteArray &header) { out.append(header); }

    bool append(const QByteArray &lead, const QList<DmmData *> &readings, const QString &unit, bool exclusions)
    {
        const QByteArray unitCell = field(unit);
        // Most readings share a handful of bases: each is quoted once.
        QString lastBasis;
        QByteArray basisCell = field(lastBasis);
        const QByteArray overRangeCells[] = {field(QStringLiteral("-OL")), QByteArray(), field(QStringLiteral("OL"))};
        for (int i = 0; i < readings.size(); ++i) {
            const DmmData *reading = readings.at(i);
            out.append(lead);
            appendDigits(out, i + 1, 1);
            out.append(',');
            if (reading->time().isValid())
                time.append(out, reading->time());
            out.append(',');
            appendValue(out, reading, unit);
            out.append(',');
            out.append(unitCell);
            out.append(',');
            if (reading->basis() != lastBasis) {
                lastBasis = reading->basis();
                basisCell = field(lastBasis);
            }
            out.append(basisCell);
            out.append(',');
            out.append(overRangeCells[qBound(-1, reading->overRange(), 1) + 1]);
            if (exclusions) {
                out.append(reading->isExcluded() ? ",yes," : ",,");
                out.append(field(reading->exclusionReason()));
            }
            out.append("\r\n");
            if (out.size() >= flushSize && !flush())
                return false;
        }
        return true;
    }

    bool flush()
    {
        const bool written = device->write(out) == out.size();
        out.clear();
        return written;
    }

private:
    QIODevice *device;
    QByteArray out;
    IsoTime time;
};
}

bool write(QIODevice *device, const QList<DmmData *> &readings, const QString &unit)
{
    // Columns for exclusions only where there are any: the table of an item
    // without them stays as it always was.
    const bool exclusions = std::any_of(readings.cbegin(), readings.cend(),
                                        [](const DmmData *reading) { return reading->isExcluded(); });
    Lines lines(device);
    lines.appendHeader(exclusions ? "No.,Time,Value,Unit,Basis,Over range,Excluded,Reason\r\n"
                                  : "No.,Time,Value,Unit,Basis,Over range\r\n");
    return lines.append(QByteArray(), readings, unit, exclusions) && lines.flush();
}

bool writeJob(QIODevice *device, const QString &job, const QList<JobWorkbook::Area> &areas)
{
    Lines lines(device);
    lines.appendHeader("Job,Area,No.,Time,Value,Unit,Basis,Over range,Excluded,Reason\r\n");
    const QByteArray jobCell = field(job) + ',';
    for (const JobWorkbook::Area &area : areas) {
        if (!lines.append(jobCell + field(area.name) + ',', area.readings, area.unit, true))
            return false;
    }
    return lines.flush();
}

}
