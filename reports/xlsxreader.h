#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <string_view>

class QDateTime;
class SheetGrid;
class XmlScanner;
class ZipArchive;

// Reads the first worksheet, or the one of a given name, of an Office Open
// XML workbook (.xlsx) held in memory: shared and inline strings, numbers, booleans, and numbers whose
// number format is a date format as date-times. Malformed or oversized
// content fails the whole read; nothing is guessed.
class XlsxReader
{
public:
    // The largest part inflated into memory; larger parts fail the read.
    static constexpr qint64 maxPartSize = 128 * 1024 * 1024;
    // The worksheet is read as it is inflated, up to this many bytes: far
    // more than a full sheet of the export's five columns takes.
    static constexpr qint64 maxSheetSize = qint64(768) * 1024 * 1024;

    // Told every few thousand rows how much of the worksheet has been read;
    // when it returns false the read stops and fails.
    void setProgress(const std::function<bool(qint64 part, qint64 whole)> &progress) { this->progress = progress; }

    // Fills grid from the first worksheet, or from the one named sheetName;
    // returns false with errorString() set when the data is no readable
    // workbook or has no such sheet.
    bool read(const QByteArray &data, SheetGrid *grid, const QString &sheetName = QString());
    QString errorString() const { return error; }

    // What a cell holds, by its type attribute.
    enum CellType { Number, SharedString, Text, Boolean, IsoDate };

private:
    struct Relationship
    {
        QString id;
        QString type;
        QString target;
    };

    bool fail(const QString &message);
    bool readPart(const ZipArchive &zip, const QString &name, QByteArray *contents);
    bool readRelationships(const ZipArchive &zip, const QString &part, QVector<Relationship> *list);
    bool readWorkbook(const QByteArray &xml, const QString &sheetName, QString *sheetId);
    bool readSharedStrings(const QByteArray &xml);
    bool readStyles(const QByteArray &xml);
    bool readSheet(const ZipArchive &zip, const QString &name, SheetGrid *grid);
    bool readCell(XmlScanner &xml, int *row, int *column, SheetGrid *grid);
    bool toValue(CellType type, int style, const QByteArray &text, QVariant *value);
    bool appendText(XmlScanner &xml, QByteArray *text);
    const QByteArray &terminated(std::string_view text);
    QString shared(const QByteArray &utf8);
    QDateTime fromSerial(double serial);
    bool xmlFailed(const XmlScanner &xml, const QString &part);

    QString error;
    std::function<bool(qint64, qint64)> progress;
    QStringList sharedStrings;
    QVector<bool> dateStyles;
    bool date1904 = false;
    // Short texts repeat down a column (units, bases, values): one copy of
    // each keeps a large sheet small.
    QHash<QByteArray, QString> texts;
    // Reused buffers: the text of the cell being read, and a number's text.
    QByteArray cellText;
    QByteArray scratch;
    qint64 offsetHour = -1;
    int localOffset = 0;
};
