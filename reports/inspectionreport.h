#pragma once

#include "inspection/inspectionstatistics.h"
#include "reports/gaugeblock.h"

#include "reports/reportsettings.h"
#include "inspection/storedphoto.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class DmmData;
class QIODevice;
class QLocale;
class QPainter;
class QPdfWriter;
class TextColumn;

// The inspection report of one item as a PDF for the client: the job
// details, the requirements and the time span of the readings; the verdict
// with every rule and the statistics; a histogram and a trend chart drawn as
// vectors; the spots of the SSPC-PA 2 rules; the excluded readings with
// their reasons; then every reading in compact columns with the
// out-of-limit values marked and the excluded ones in brackets. Each page carries "n / N" and
// the report date at its foot. The item's photos follow the first page, two
// to a page. With report settings, every page carries the
// firm's header, the first page the client and references, and a last page
// the sign-off.
class InspectionReport
{
    Q_DECLARE_TR_FUNCTIONS(InspectionReport)

public:
    // The readings must outlive the report; the statistics are of those
    // readings, in the unit of their settings, against the settings to
    // report.
    InspectionReport(const QString &itemName, const QList<DmmData *> &readings,
                     const InspectionStatistics &statistics);

    // Letter where the locale measures in US units, A4 elsewhere.
    static QPageSize::PageSizeId pageSizeFor(const QLocale &locale);
    void setPageSize(QPageSize::PageSizeId size) { pageSize = size; }
    // The letterhead, references and sign-off; none by default.
    void setReportSettings(const ReportSettings &settings) { reportSettings = settings; }
    // Photos follow the first page, two to a page; none by default.
    void setPhotos(const QList<StoredPhoto> &list) { photos = list; }
    // The gauges and checks behind the readings: their pages follow the
    // first, and a failed check or an overdue calibration is named under
    // the verdict. None by default.
    void setGaugeRecord(const GaugeRecord &record) { gaugeRecord = record; }

    // False when painting failed.
    bool write(QIODevice *device);
    // Known after write().
    int pageCount() const { return pages; }

    // For a report inside a larger document: the writer set up as every
    // inspection report is; layOut() returns the report's own pages, and
    // draw() paints them from a fresh page on, numbered from firstNumber
    // of totalPages.
    static void setUp(QPdfWriter &writer, QPageSize::PageSizeId size, const QString &title);
    void setDate(const QDateTime &date) { created = date; }
    int layOut(QPainter &painter, const QRect &page);
    void draw(QPdfWriter &writer, QPainter &painter, int firstNumber, int totalPages);

private:
    struct Entry
    {
        QString number;
        QString time; // empty in a list without times
        QString value;
        bool marked = false;
    };
    // A list of entries in as many columns across a page as fit, each
    // column of number, time and value, every one right-aligned.
    struct Entries
    {
        QVector<Entry> list;
        QStringList titles; // number, time (empty without times), value
        bool anyMarked = false;
        bool anyExcluded = false;
        QString day; // the one day of all the times, when they share one
        int columns = 1;
        int numberWidth = 0;
        int timeWidth = 0; // 0 without times
        int valueWidth = 0;
        void append(const Entry &entry)
        {
            list.append(entry);
            anyMarked = anyMarked || entry.marked;
        }
        void fit(QPainter &painter, int width);
    };

    int drawFirstPage(QPainter &painter, const QRect &area);
    int drawDetails(QPainter &painter, int top, const QRect &area);
    int drawVerdict(QPainter &painter, int top, const QRect &area);
    int drawStatistics(QPainter &painter, int top, const QRect &area);
    void drawHistogram(QPainter &painter, const QRect &box);
    void drawTrend(QPainter &painter, const QRect &box);
    QRect beginChart(QPainter &painter, const QRect &box, const QString &title);
    void drawReferenceLine(QPainter &painter, const QRect &plot, int y, const ChartReference &line);
    void drawEntries(QPainter &painter, TextColumn &column, const QRect &area, const QString &title,
                     const Entries &entries, int first, int count);
    void drawPhotos(QPainter &painter, const QRect &area, int first);
    void layOutExcluded(QPainter &painter, const QRect &area);
    void drawExcluded(QPainter &painter, const QRect &area, int first, int last);
    Entries readingEntries() const;
    Entries spotEntries() const;
    QString thickness(double value) const;
    QString withUnit(double value) const;
    int drawWrapped(QPainter &painter, const QRect &box, const QString &text);

    QString itemName;
    const QList<DmmData *> &readings;
    QString unit;
    InspectionStatistics statistics;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    ReportSettings reportSettings;
    QList<StoredPhoto> photos;
    GaugeRecord gaugeRecord;
    GaugeBlock gaugeBlock{GaugeRecord()};
    int gaugePages = 0;
    QDateTime created;
    int decimals = 1;
    int lineHeight = 0;
    int entryRows = 0; // lines of entries on a page
    int pages = 0;
    QRect pageRect;
    Entries spots;
    Entries values;
    int spotPages = 0;
    int readingPages = 0;
    QVector<int> excludedRows; // places of the excluded readings
    QVector<int> excludedLines; // the lines each takes
    QVector<int> excludedPageStarts; // the first on each page, then their count
    int excludedPages = 0;
    bool excludedBelowReadings = false; // on the last page of readings, when they fit there
    int numbered = 0; // the pages of the whole document
};
