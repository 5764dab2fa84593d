/*
 * Splits the gauge's serial byte stream into lines and parses each one into a GaugeLine. read()
 * drains a QIODevice in chunks into feed(). feed() appends the bytes to pending, hands each
 * complete line to takeLine() and keeps the unterminated tail. takeLine() reports leading noise
 * and passes the part from the last "$" to parse(), which checks framing, characters, checksum,
 * field count and then each field. Every result, Bad ones included, goes to the handler; if the
 * handler returns false, reading stops and the buffer is cleared. The skipping flag carries the
 * state of an over-long line from one feed() to the next.
 */
#include "gaugelinereader.h"

#include "gaugeframe.h"
#include "gaugeline.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// A bad line is quoted in a message only up to this many bytes; longer lines are cut and end in
// "...".
const int excerptLength = 40;
// Seven digits alone would allow 9999999, so counts and indexes are also capped here.
const int maxCount = 1000000;
// REC has the most fields. A line with more fields fails while being split, before its name is
// looked up.
const int maxFields = 7;

// The record names and how many fields each has, its name included.
struct Record
{
    const char *name;
    GaugeLine::Type type;
    int fields;
};
// Names are compared exactly, so a lower-case record name is unknown.
const Record records[] = {
    {"LIVE", GaugeLine::Live, 5},
    {"REC", GaugeLine::Stored, 7},
    {"MEM", GaugeLine::Count, 2},
    {"END", GaugeLine::End, 2},
    {"GETMEM", GaugeLine::MemoryRequest, 1},
    {"ID", GaugeLine::Identity, 6},
    {"GETID", GaugeLine::IdentityRequest, 1},
};

// A view into pending that is valid only while parse() runs. Bytes are copied into a QString only
// once a field is accepted.
struct Field
{
    const char *begin = nullptr;
    qsizetype size = 0;

    // An exact, case-sensitive match of the whole field.
    bool is(const char *text) const
    {
        return qsizetype(std::strlen(text)) == size && std::memcmp(begin, text, size) == 0;
    }
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The line as the message log may show it: printable ASCII as is, everything
// else escaped, cut after a few dozen bytes.
QString printable(const char *begin, const char *end)
{
    QString text;
    // Only the first excerptLength bytes are quoted. A backslash is escaped like a control byte,
    // so a CR shows as \x0d.
    const char *stop = end - begin > excerptLength ? begin + excerptLength : end;
    for (const char *p = begin; p < stop; ++p) {
        const uchar c = uchar(*p);
        if (c >= 0x20 && c < 0x7F && c != '\\')
            text += QLatin1Char(char(c));
        else
            text += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    if (stop != end)
        text += QStringLiteral("...");
    return text;
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Digits only, 1 to 7 of them, at most maxCount.
bool parseNumber(const Field &field, int *value)
{
    // The length check comes first so that n stays small: seven digits reach at most 9999999. For
    // example "0001000" gives 1000, while "1000001" is rejected by the final comparison.
    if (field.size < 1 || field.size > 7)
        return false;
    int n = 0;
    for (qsizetype i = 0; i < field.size; ++i) {
        if (!isDigit(field.begin[i]))
            return false;
        n = n * 10 + (field.begin[i] - '0');
    }
    *value = n;
    return n <= maxCount;
}

// An optional "-", 1 to 5 digits, optionally "." and 1 to 3 digits.
bool parseValue(const Field &field, double *value)
{
    // The digits are gathered into one integer and divided by a power of ten: "-12.5" gives
    // mantissa 125 and one decimal, so the value is -12.5. A lone "-", a leading ".", or a "."
    // with no digits after it fails.
    static const double scale[] = {1, 10, 100, 1000};
    const char *p = field.begin;
    const char *end = p + field.size;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    qint64 mantissa = 0;
    int digits = 0;
    for (; p < end && isDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + (*p - '0');
    if (digits < 1 || digits > 5)
        return false;
    int decimals = 0;
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p); ++p, ++decimals)
            mantissa = mantissa * 10 + (*p - '0');
        if (decimals < 1 || decimals > 3)
            return false;
    }
    // Any trailing byte, such as a second "." or a space, rejects the field.
    if (p != end)
        return false;
    *value = (negative ? -double(mantissa) : double(mantissa)) / scale[decimals];
    return true;
}

bool parseUnit(const Field &field, QString *unit)
{
    // Each accepted unit is assigned from these shared strings, so a parsed line does not build a
    // new string for its unit.
    static const QString um = QStringLiteral("um");
    static const QString mil = QStringLiteral("mil");
    if (field.is("um"))
        *unit = um;
    else if (field.is("mil"))
        *unit = mil;
    else
        return false;
    return true;
}

bool parseBasis(const Field &field, QString *basis)
{
    // Allows 1 to 8 letters, digits or "-". The case is kept here; GaugeText::basis settles the
    // spelling later.
    if (field.size < 1 || field.size > 8)
        return false;
    for (qsizetype i = 0; i < field.size; ++i) {
        const char c = field.begin[i];
        if (!isDigit(c) && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') && c != '-')
            return false;
    }
    *basis = QString::fromLatin1(field.begin, int(field.size));
    return true;
}

bool parseRange(const Field &field, int *overRange)
{
    if (field.is("OK"))
        *overRange = 0;
    else if (field.is("OL"))
        *overRange = 1;
    else if (field.is("-OL"))
        *overRange = -1;
    else
        return false;
    return true;
}

// A name the gauge gives itself: up to 16 characters (the line's own rules
// keep out "$", "*" and ","), at least `least`.
bool parseName(const Field &field, int least, QString *name)
{
    // least is 1 for model, serial and firmware, and 0 for the probe, which may be empty.
    if (field.size < least || field.size > 16)
        return false;
    *name = QString::fromLatin1(field.begin, int(field.size));
    return true;
}

// "YYYY-MM-DD", or empty for none.
bool parseDate(const Field &field, QDate *date)
{
    // An empty field succeeds and leaves *date as it was, which for a fresh GaugeLine is a null
    // QDate.
    if (field.size == 0)
        return true;
    const char *p = field.begin;
    if (field.size != 10 || p[4] != '-' || p[7] != '-')
        return false;
    // Checking digits first means fromString never sees signs or spaces. It still rejects
    // impossible dates such as 2023-02-30, and that makes the line bad.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(p[i]))
            return false;
    }
    *date = QDate::fromString(QString::fromLatin1(p, 10), Qt::ISODate);
    return date->isValid();
}

int twoDigits(const char *p)
{
    // A non-digit pair gives -1. That makes the QDate or QTime invalid, so the line is rejected.
    return isDigit(p[0]) && isDigit(p[1]) ? (p[0] - '0') * 10 + (p[1] - '0') : -1;
}

// "YYYY-MM-DDThh:mm:ss", the gauge's local time.
bool parseTime(const Field &field, QDateTime *time)
{
    const char *p = field.begin;
    if (field.size != 19 || p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':'
        || p[16] != ':')
        return false;
    // The year is read as two pairs so twoDigits serves every field: "2024" gives 20*100+24.
    const int century = twoDigits(p);
    const int year = twoDigits(p + 2);
    if (century < 0 || year < 0)
        return false;
    const QDate date(century * 100 + year, twoDigits(p + 5), twoDigits(p + 8));
    const QTime clock(twoDigits(p + 11), twoDigits(p + 14), twoDigits(p + 17));
    if (!date.isValid() || !clock.isValid())
        return false;
    // The local time as a fixed offset from UTC, the offset looked up once an
    // hour of the gauge's clock: a time-zone look-up for every line would cost
    // more than all the rest of the parsing.
    thread_local QDate cachedDate;
    thread_local int cachedHour = -1;
    thread_local int cachedOffset = 0;
    // The cache key is the date and the hour. For example, 10:05 and 10:59 on one day share one
    // look-up, and 11:00 triggers another. thread_local keeps each thread's cache separate.
    if (date != cachedDate || clock.hour() != cachedHour) {
        cachedOffset = QDateTime(date, QTime(clock.hour(), 0), Qt::LocalTime).offsetFromUtc();
        cachedDate = date;
        cachedHour = clock.hour();
    }
    *time = QDateTime(date, clock, Qt::OffsetFromUTC, cachedOffset);
    return time->isValid();
}
}

bool GaugeLineReader::read(QIODevice *device, const Handler &handle)
{
    char chunk[16384];
    qint64 size = 0;
    // QIODevice::read returns 0 when nothing more is buffered and -1 on error. Both end the loop
    // with true.
    while ((size = device->read(chunk, sizeof chunk)) > 0) {
        if (!feed(chunk, size, handle))
            return false;
    }
    return true;
}

bool GaugeLineReader::feed(const char *data, qsizetype size, const Handler &handle)
{
    const char *end = data + size;
    // After an over-long line, bytes are dropped until a newline or a "$". A "$" is kept as the
    // start of the next line; a newline is consumed.
    if (skipping) {
        const char *p = data;
        while (p < end && *p != '\n' && *p != '$')
            ++p;
        if (p == end)
            return true;
        skipping = false;
        data = *p == '\n' ? p + 1 : p;
    }
    // pending always begins at the start of an unfinished line, so a line split across chunks is
    // joined here.
    pending.append(data, int(end - data));

    const char *begin = pending.constData();
    const char *stop = begin + pending.size();
    const char *line = begin;
    // pending is not changed until this loop ends, so begin, stop and line stay valid while lines
    // are handed out.
    while (const auto *lineEnd = static_cast<const char *>(std::memchr(line, '\n', stop - line))) {
        if (!takeLine(line, lineEnd, handle)) {
            reset();
            return false;
        }
        line = lineEnd + 1;
    }

    // No line end yet: keep at most one line's worth.
    const qsizetype rest = stop - line;
    // A tail longer than maxLength cannot become a valid line. If its last "$" starts a short
    // enough piece, that piece is kept and the bytes before it are reported as noise. Otherwise
    // the whole tail is dropped and skipping is set until the next line start.
    if (rest > GaugeFrame::maxLength) {
        const auto *start = static_cast<const char *>(memrchr(line, '$', rest));
        GaugeLine skipped;
        if (start && stop - start <= GaugeFrame::maxLength) {
            skipped.problem = tr("Skipped %n byte(s) of noise from the gauge.", nullptr,
                                 int(start - line));
            line = start;
        } else {
            skipped.problem = tr("Skipped an over-long line from the gauge: %1")
                                  .arg(printable(line, stop));
            line = stop;
            skipping = true;
        }
        if (!handle(skipped)) {
            reset();
            return false;
        }
    }
    // Drops the bytes already consumed and moves the unfinished line to the front for the next
    // feed().
    pending.remove(0, int(line - begin));
    return true;
}

// The owner calls this when the port opens or closes, so a stale partial line never joins new
// data.
void GaugeLineReader::reset()
{
    pending.clear();
    skipping = false;
}

bool GaugeLineReader::takeLine(const char *begin, const char *end, const Handler &handle)
{
    // Trailing CRs are stripped so that both CR LF and LF end a line. A line made only of CRs is
    // ignored.
    while (end > begin && end[-1] == '\r')
        --end;
    if (begin == end)
        return true;
    // The last "$" is taken as the line start, so earlier text, including a broken earlier frame,
    // is reported once as noise. A line with no "$" is all noise: "abc" gives 3 skipped bytes.
    const auto *start = static_cast<const char *>(memrchr(begin, '$', end - begin));
    if (start != begin) {
        GaugeLine noise;
        noise.problem = tr("Skipped %n byte(s) of noise from the gauge.", nullptr,
                           int((start ? start : end) - begin));
        if (!handle(noise))
            return false;
        if (!start)
            return true;
    }
    return handle(parse(start, end));
}

GaugeLine GaugeLineReader::parse(const char *begin, const char *end)
{
    GaugeLine line;
    // Every failure goes through bad(). It sets the type back to Bad even after the record was
    // recognised, and it quotes the raw line.
    const auto bad = [&](const QString &reason) {
        line.type = GaugeLine::Bad;
        line.problem = tr("Skipped a damaged line from the gauge (%1): %2")
                           .arg(reason, printable(begin, end));
        return line;
    };

    const qsizetype size = end - begin;
    if (size > GaugeFrame::maxLength)
        return bad(tr("too long"));
    // The shortest line is "$" plus the check part, and the "*" must sit exactly checksumLength
    // bytes from the end.
    if (size < 1 + GaugeFrame::checksumLength || *begin != '$'
        || end[-GaugeFrame::checksumLength] != '*')
        return bad(tr("no checksum"));
    int sent = 0;
    // The last four bytes are hex digits in either case: "0A3f" gives 0x0A3F.
    for (const char *p = end - 4; p < end; ++p) {
        const int digit = hexDigit(*p);
        if (digit < 0)
            return bad(tr("no checksum"));
        sent = sent * 16 + digit;
    }
    const char *body = begin + 1;
    const char *bodyEnd = end - GaugeFrame::checksumLength;
    // The body may hold only printable ASCII and no "*". This runs before the checksum, so control
    // bytes in a damaged line are reported as bad characters.
    for (const char *p = body; p < bodyEnd; ++p) {
        if (uchar(*p) < 0x20 || uchar(*p) > 0x7E || *p == '*')
            return bad(tr("bad characters"));
    }
    // The checksum covers only the body, not the "$" or the check part.
    if (GaugeFrame::checksum(body, bodyEnd - body) != sent)
        return bad(tr("bad checksum"));

    Field fields[maxFields];
    int count = 0;
    const char *fieldStart = body;
    // The body is split at each comma and at its end, and empty fields are kept: "LIVE,,um,Fe,OL"
    // gives five fields with the first one empty. The maxFields check stops any write past the
    // array.
    for (const char *p = body;; ++p) {
        if (p != bodyEnd && *p != ',')
            continue;
        if (count == maxFields)
            return bad(tr("wrong number of fields"));
        fields[count++] = Field{fieldStart, p - fieldStart};
        if (p == bodyEnd)
            break;
        fieldStart = p + 1;
    }

    // fields[0] always exists, because the loop stores at least one field even for an empty body.
    const Record *record = std::find_if(std::begin(records), std::end(records),
                                        [&](const Record &r) { return fields[0].is(r.name); });
    if (record == std::end(records))
        return bad(tr("unknown record"));
    line.type = record->type;
    if (count != record->fields)
        return bad(tr("wrong number of fields"));

    switch (line.type) {
    case GaugeLine::Count:
    case GaugeLine::End:
        if (!parseNumber(fields[1], &line.count))
            return bad(tr("bad count"));
        return line;
    case GaugeLine::MemoryRequest:
    case GaugeLine::IdentityRequest:
        return line;
    case GaugeLine::Identity:
        if (!parseName(fields[1], 1, &line.identity.model) || !parseName(fields[2], 1, &line.identity.serial)
            || !parseName(fields[3], 1, &line.identity.firmware) || !parseName(fields[4], 0, &line.identity.probe))
            return bad(tr("bad name"));
        if (!parseDate(fields[5], &line.identity.calibrated))
            return bad(tr("bad date"));
        return line;
    case GaugeLine::Stored:
        if (!parseNumber(fields[1], &line.index) || line.index < 1)
            return bad(tr("bad index"));
        if (!parseTime(fields[2], &line.time))
            return bad(tr("bad time"));
        break;
    default:
        break;
    }

    // LIVE's reading starts at field 1 and REC's at field 3, after the index and time. Both then
    // hold value, unit, basis and range in that order.
    const Field *reading = fields + (line.type == GaugeLine::Stored ? 3 : 1);
    if (!parseUnit(reading[1], &line.unit))
        return bad(tr("bad unit"));
    if (!parseBasis(reading[2], &line.basis))
        return bad(tr("bad basis"));
    if (!parseRange(reading[3], &line.overRange))
        return bad(tr("bad range"));
    // The range decides the value field. With OL or -OL the field must be empty and value stays 0;
    // with OK it must parse.
    if (line.overRange != 0) {
        if (reading[0].size != 0)
            return bad(tr("a value beside an over-range mark"));
    } else {
        if (!parseValue(reading[0], &line.value))
            return bad(tr("bad value"));
        // The text is kept exactly as sent, so "12.50" keeps its trailing zero on display.
        line.valueText = QString::fromLatin1(reading[0].begin, int(reading[0].size));
    }
    return line;
}
