#include "xlsxreader.h"

#include "readahead.h"
#include "sheetgrid.h"
#include "xmlscanner.h"
#include "ziparchive.h"

#include <QDateTime>
#include <QDir>
#include <QHash>

#include <cctype>
#include <charconv>
#include <cmath>

namespace {
const int rowsPerProgress = 4096;
const QString rootRelationships = QStringLiteral("_rels/.rels");
const QString defaultWorkbook = QStringLiteral("xl/workbook.xml");
// The last day a workbook can hold, 9999-12-31, as a serial number.
const double lastSerial = 2958466;

// A target of a relationship, relative to the folder of the part that owns
// it, or absolute from the package root; empty when it leaves the package.
QString resolveTarget(const QString &owner, const QString &target)
{
    QString path = target.startsWith(QLatin1Char('/'))
                       ? target.mid(1)
                       : owner.section(QLatin1Char('/'), 0, -2, QString::SectionIncludeTrailingSep) + target;
    path = QDir::cleanPath(path);
    if (path.startsWith(QLatin1String("..")) || path.startsWith(QLatin1Char('/')))
        return QString();
    return path;
}

QString relationshipsOf(const QString &part)
{
    if (part.isEmpty())
        return rootRelationships;
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A number format shows a date or time when it is one of the built-in date
// formats or its code has a date or time letter outside quoted text,
// bracketed colours and conditions, and escaped characters.
bool isDateFormat(int id, const QString &code)
{
    if (code.isEmpty())
        return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            i = code.indexOf(QLatin1Char('"'), i + 1);
        } else if (c == QLatin1Char('[')) {
            i = code.indexOf(QLatin1Char(']'), i + 1);
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (QStringLiteral("yYmMdDhHsS").contains(c)) {
            return true;
        }
        if (i < 0)
            return false;
    }
    return false;
}

// A workbook's texts write characters XML cannot carry (a carriage return,
// other control characters) as _xHHHH_, the UTF-16 code unit in hex; an
// underscore that would start such a sequence is itself written _x005F_.
QString decodeEscapes(const QByteArray &utf8)
{
    QString text = QString::fromUtf8(utf8);
    if (!utf8.contains("_x"))
        return text;
    const auto isHex = [](QChar c) { return std::isxdigit(c.unicode()) && c.unicode() < 128; };
    QString decoded;
    decoded.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (i + 6 < text.size() && text.at(i) == QLatin1Char('_') && text.at(i + 1) == QLatin1Char('x')
            && isHex(text.at(i + 2)) && isHex(text.at(i + 3)) && isHex(text.at(i + 4)) && isHex(text.at(i + 5))
            && text.at(i + 6) == QLatin1Char('_')) {
            decoded += QChar(ushort(text.midRef(i + 2, 4).toUShort(nullptr, 16)));
            i += 6;
        } else {
            decoded += text.at(i);
        }
    }
    return decoded;
}

// The kind of value a cell's type attribute names.
XlsxReader::CellType cellType(std::string_view type)
{
    if (type == "s")
        return XlsxReader::SharedString;
    if (type == "inlineStr" || type == "str" || type == "e")
        return XlsxReader::Text;
    if (type == "b")
        return XlsxReader::Boolean;
    if (type == "d")
        return XlsxReader::IsoDate;
    return XlsxReader::Number;
}

// "B12" as column 1, row 11; false for anything else or beyond the sheet.
bool parseReference(std::string_view reference, int *row, int *column)
{
    const int size = int(reference.size());
    int i = 0;
    int col = 0;
    while (i < size && i < 4 && reference[i] >= 'A' && reference[i] <= 'Z')
        col = col * 26 + (reference[i++] - 'A' + 1);
    if (i == 0 || col > SheetGrid::maxColumns)
        return false;
    int r = 0;
    const int digits = size - i;
    if (digits < 1 || digits > 7)
        return false;
    for (; i < size; ++i) {
        if (reference[i] < '0' || reference[i] > '9')
            return false;
        r = r * 10 + (reference[i] - '0');
    }
    if (r < 1 || r > SheetGrid::maxRows)
        return false;
    *row = r - 1;
    *column = col - 1;
    return true;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// The attributes of the current tag, read in place; one holding an entity,
// which no writer needs here, is decoded into its place in decoded.
void readAttributes(XmlScanner &xml, std::initializer_list<const char *> names, std::string_view *values,
                    QByteArray *decoded)
{
    xml.rawAttributes(names, values);
    for (const char *name : names) {
        if (values->find('&') != std::string_view::npos) {
            *decoded = xml.attribute(name);
            *values = std::string_view(decoded->constData(), size_t(decoded->size()));
        }
        ++values;
        ++decoded;
    }
}
}

// A serial date-time as local time. The local offset is looked up once per
// hour of the sheet's times: a look-up asks the system's time-zone data and
// costs more than the rest of a cell, and a sheet's times run in order.
QDateTime XlsxReader::fromSerial(double serial)
{
    // Day 60 is the 29th of February 1900, which never was: the days before
    // it are counted from one day later.
    QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, serial < 60 ? 31 : 30);
    qint64 days = qint64(std::floor(serial));
    qint64 ms = std::llround((serial - double(days)) * 86400000.0);
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
    const QDate date = epoch.addDays(days);
    const QTime time = QTime(0, 0).addMSecs(int(ms));
    const qint64 hour = date.toJulianDay() * 24 + time.hour();
    if (hour != offsetHour) {
        offsetHour = hour;
        localOffset = QDateTime(date, QTime(time.hour(), 0)).offsetFromUtc();
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, localOffset);
}

bool XlsxReader::fail(const QString &message)
{
    error = message;
    return false;
}

bool XlsxReader::xmlFailed(const XmlScanner &xml, const QString &part)
{
    if (!xml.hasError())
        return false;
    fail(QStringLiteral("%1: %2").arg(part, xml.errorString()));
    return true;
}

bool XlsxReader::readPart(const ZipArchive &zip, const QString &name, QByteArray *contents)
{
    if (zip.read(name, maxPartSize, contents))
        return true;
    return fail(QStringLiteral("%1: missing, damaged or larger than %2 bytes").arg(name).arg(maxPartSize));
}

bool XlsxReader::read(const QByteArray &data, SheetGrid *grid, const QString &sheetName)
{
    error.clear();
    sharedStrings.clear();
    dateStyles.clear();
    texts.clear();
    offsetHour = -1;
    date1904 = false;

    const ZipArchive zip(data);
    if (!zip.isOpen())
        return fail(QStringLiteral("not a zip archive"));

    QVector<Relationship> relationships;
    if (!readRelationships(zip, QString(), &relationships))
        return false;
    QString workbook = defaultWorkbook;
    for (const Relationship &r : relationships) {
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            workbook = resolveTarget(QString(), r.target);
    }
    QByteArray xml;
    QString sheetId;
    if (!readPart(zip, workbook, &xml) || !readWorkbook(xml, sheetName, &sheetId))
        return false;
    // Before the shared strings are read, which a large workbook makes slow.
    if (sheetId.isEmpty()) {
        return fail(sheetName.isEmpty() ? QStringLiteral("the workbook names no worksheet")
                                        : QStringLiteral("the workbook has no sheet named %1").arg(sheetName));
    }

    relationships.clear();
    if (!readRelationships(zip, workbook, &relationships))
        return false;
    QString sheet;
    for (const Relationship &r : relationships) {
        const QString target = resolveTarget(workbook, r.target);
        if (r.id == sheetId) {
            sheet = target;
        } else if (r.type.endsWith(QLatin1String("/sharedStrings"))) {
            if (!readPart(zip, target, &xml) || !readSharedStrings(xml))
                return false;
        } else if (r.type.endsWith(QLatin1String("/styles"))) {
            if (!readPart(zip, target, &xml) || !readStyles(xml))
                return false;
        }
    }
    if (sheet.isEmpty())
        return fail(QStringLiteral("the workbook names no worksheet"));
    xml.clear();
    return readSheet(zip, sheet, grid);
}

bool XlsxReader::readRelationships(const ZipArchive &zip, const QString &part, QVector<Relationship> *list)
{
    const QString name = relationshipsOf(part);
    if (!zip.contains(name))
        return true;
    QByteArray data;
    if (!readPart(zip, name, &data))
        return false;
    XmlScanner xml(data);
    while (xml.readNext()) {
        if (xml.token() != XmlScanner::StartElement || !xml.isNamed("Relationship")
            || xml.attribute("TargetMode") == "External")
            continue;
        list->append({QString::fromUtf8(xml.attribute("Id")), QString::fromUtf8(xml.attribute("Type")),
                      QString::fromUtf8(xml.attribute("Target"))});
    }
    return !xmlFailed(xml, name);
}

bool XlsxReader::readWorkbook(const QByteArray &data, const QString &sheetName, QString *sheetId)
{
    XmlScanner xml(data);
    while (xml.readNext()) {
        if (xml.token() != XmlScanner::StartElement)
            continue;
        if (xml.isNamed("workbookPr")) {
            const QByteArray value = xml.attribute("date1904");
            date1904 = value == "1" || value == "true";
        } else if (xml.isNamed("sheet") && sheetId->isEmpty()
                   && (sheetName.isEmpty() || QString::fromUtf8(xml.attribute("name")) == sheetName)) {
            // The relationship id, "r:id" whatever the prefix.
            *sheetId = QString::fromUtf8(xml.attribute("id"));
        }
    }
    return !xmlFailed(xml, QStringLiteral("workbook"));
}

bool XlsxReader::appendText(XmlScanner &xml, QByteArray *text)
{
    // The text of a string item: its own <t> or those of its runs, without
    // the phonetic hints.
    for (auto token = xml.next(); token != XmlScanner::EndElement; token = xml.next()) {
        if (token == XmlScanner::Invalid || token == XmlScanner::EndDocument)
            return false;
        if (token != XmlScanner::StartElement)
            continue;
        if (xml.isNamed("t")) {
            if (!xml.appendElementText(text))
                return false;
        } else if (xml.isNamed("r")) {
            if (!appendText(xml, text))
                return false;
        } else {
            xml.skipElement();
        }
    }
    return true;
}

bool XlsxReader::readSharedStrings(const QByteArray &data)
{
    XmlScanner xml(data);
    while (xml.readNext()) {
        if (xml.token() == XmlScanner::StartElement && xml.isNamed("si")) {
            QByteArray text("");
            appendText(xml, &text);
            sharedStrings.append(decodeEscapes(text));
        }
    }
    return !xmlFailed(xml, QStringLiteral("shared strings"));
}

bool XlsxReader::readStyles(const QByteArray &data)
{
    QHash<int, QString> codes;
    XmlScanner xml(data);
    while (xml.readNext()) {
        if (xml.token() != XmlScanner::StartElement)
            continue;
        const int id = xml.attribute("numFmtId").toInt();
        if (xml.isNamed("numFmt"))
            codes.insert(id, QString::fromUtf8(xml.attribute("formatCode")));
        else if (xml.isNamed("xf") && xml.isInside("cellXfs"))
            dateStyles.append(isDateFormat(id, codes.value(id)));
    }
    return !xmlFailed(xml, QStringLiteral("styles"));
}

bool XlsxReader::readSheet(const ZipArchive &zip, const QString &name, SheetGrid *grid)
{
    const std::unique_ptr<ZipArchive::Member> member = zip.open(name, maxSheetSize);
    if (!member)
        return fail(QStringLiteral("%1: missing, damaged or larger than %2 bytes").arg(name).arg(maxSheetSize));
    // Inflating takes a processor of its own, ahead of the scanner.
    ReadAhead inflated([&member](char *data, qint64 length) { return member->read(data, length); });
    XmlScanner xml([&inflated](char *data, qint64 length) { return inflated.read(data, length); });
    int row = -1;
    int column = -1;
    int rowCount = 0;
    while (xml.readNext()) {
        if (xml.token() != XmlScanner::StartElement || !(xml.isNamed("row") || xml.isNamed("c"))
            || !xml.isInside("sheetData"))
            continue;
        if (xml.isNamed("row")) {
            // Rows and cells may leave out their position: then they follow
            // the one before.
            std::string_view number;
            QByteArray decoded;
            readAttributes(xml, {"r"}, &number, &decoded);
            bool ok = true;
            row = number.empty() ? row + 1 : terminated(number).toInt(&ok) - 1;
            if (++rowCount > SheetGrid::maxRows || (number.empty() && row >= SheetGrid::maxRows))
                return fail(QStringLiteral("sheet: more rows than a sheet holds"));
            if (!ok || row < 0 || row >= SheetGrid::maxRows)
                return fail(QStringLiteral("sheet: bad row number \"%1\"").arg(fromUtf8(number)));
            if (progress && rowCount % rowsPerProgress == 0 && !progress(xml.offset(), member->size()))
                return fail(QStringLiteral("cancelled"));
            column = -1;
        } else if (!readCell(xml, &row, &column, grid)) {
            return false;
        }
    }
    return !xmlFailed(xml, QStringLiteral("sheet"));
}

bool XlsxReader::readCell(XmlScanner &xml, int *row, int *column, SheetGrid *grid)
{
    // A million rows take five million cells: a cell is read in place, its
    // text into one reused buffer, with no allocation but its value's.
    std::string_view attributes[3];
    QByteArray decoded[3];
    readAttributes(xml, {"r", "t", "s"}, attributes, decoded);
    const std::string_view reference = attributes[0];
    if (reference.empty()) {
        *row = qMax(*row, 0);
        ++*column;
    } else if (!parseReference(reference, row, column)) {
        return fail(QStringLiteral("sheet: bad cell reference \"%1\"").arg(fromUtf8(reference)));
    }
    const CellType type = cellType(attributes[1]);
    const int style = terminated(attributes[2]).toInt();

    QVariant value;
    for (auto token = xml.next(); token != XmlScanner::EndElement; token = xml.next()) {
        if (token == XmlScanner::Invalid || token == XmlScanner::EndDocument)
            return !xmlFailed(xml, QStringLiteral("sheet"));
        if (token != XmlScanner::StartElement)
            continue;
        const bool isValue = xml.isNamed("v");
        if (isValue || xml.isNamed("is")) {
            cellText.resize(0);
            if (!(isValue ? xml.appendElementText(&cellText) : appendText(xml, &cellText)))
                return !xmlFailed(xml, QStringLiteral("sheet"));
            if (!toValue(type, style, cellText, &value))
                return false;
        } else {
            xml.skipElement();
        }
    }
    if (xmlFailed(xml, QStringLiteral("sheet")))
        return false;
    if (!value.isValid())
        return true;
    if (!grid->setCell(*row, *column, value))
        return fail(QStringLiteral("sheet: cell beyond the sheet's limits, or more cells than a sheet holds"));
    return true;
}

bool XlsxReader::toValue(CellType type, int style, const QByteArray &text, QVariant *value)
{
    switch (type) {
    case SharedString: {
        bool ok = false;
        const int index = text.toInt(&ok);
        if (!ok || index < 0 || index >= sharedStrings.size())
            return fail(QStringLiteral("sheet: no shared string \"%1\"").arg(QString::fromUtf8(text)));
        *value = sharedStrings.at(index);
        return true;
    }
    case Text:
        *value = shared(text);
        return true;
    case Boolean:
        *value = text.trimmed() == "1";
        return true;
    case IsoDate:
        *value = QDateTime::fromString(QString::fromUtf8(text), Qt::ISODate);
        return true;
    case Number:
        break;
    }
    // std::from_chars reads the usual number several times faster than Qt;
    // what it does not take whole, Qt decides.
    double number = 0;
    const char *last = text.constData() + text.size();
    const std::from_chars_result read = std::from_chars(text.constData(), last, number);
    bool ok = read.ec == std::errc() && read.ptr == last;
    if (!ok)
        number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return fail(QStringLiteral("sheet: bad number \"%1\"").arg(QString::fromUtf8(text)));
    const bool isDate = style >= 0 && style < dateStyles.size() && dateStyles.at(style);
    if (isDate && number >= 0 && number < lastSerial)
        *value = fromSerial(number);
    else
        *value = number;
    return true;
}

const QByteArray &XlsxReader::terminated(std::string_view text)
{
    // Qt reads a number only from a text that ends in a nul, which a text
    // read in place is not: it is copied into one reused buffer.
    scratch.resize(0);
    scratch.append(text.data(), int(text.size()));
    return scratch;
}

QString XlsxReader::shared(const QByteArray &utf8)
{
    const int maxShared = 32;
    const int maxTexts = 4096;
    if (utf8.size() > maxShared)
        return decodeEscapes(utf8);
    auto found = texts.constFind(utf8);
    if (found != texts.constEnd())
        return *found;
    if (texts.size() >= maxTexts)
        texts.clear();
    const QString text = decodeEscapes(utf8);
    // A deep copy: the text is the reused cell buffer.
    texts.insert(QByteArray(utf8.constData(), utf8.size()), text);
    return text;
}
