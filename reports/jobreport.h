#pragma once

#include "inspection/areaverdict.h"
#include "inspection/gaugerecord.h"
#include "inspection/inspectionstatistics.h"
#include "inspection/storedphoto.h"
#include "reports/reportsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

class DmmData;
class QIODevice;
class QPainter;
class QRect;

// One inspection area of a job: an item, its readings and their statistics
// in the unit of the statistics' settings.
struct JobArea
{
    QString name;
    QList<DmmData *> readings; // not owned; they must outlive the report
    InspectionStatistics statistics;
    QList<StoredPhoto> photos;
    GaugeRecord gauge; // the gauges behind the readings and their checks
};

// The job report as a PDF: a cover with the title, the job, its client,
// reference and report number, the date, the inspectors and the overall
// verdict, and the table of the areas, each with its verdict and why it does
// not pass (the table goes on over further pages when it must); then the
// inspection report of every area; then one sign-off page for the whole job.
// Every page carries the letterhead and "n / N".
class JobReport
{
    Q_DECLARE_TR_FUNCTIONS(JobReport)

public:
    explicit JobReport(const QList<JobArea> &areas);

    void setPageSize(QPageSize::PageSizeId size) { pageSize = size; }
    void setDate(const QDateTime &date) { created = date; }
    // The letterhead, the references and the sign-off names.
    void setReportSettings(const ReportSettings &settings) { reportSettings = settings; }

    // The cover table's cells of an area, as printed, and last why it does
    // not pass (empty when it does), printed below them.
    static QStringList coverLine(const JobArea &area);
    static QStringList coverHeadings();
    // Everyone who inspected an area of the job, in the order of the areas;
    // the areas may come from several inspectors of a team.
    static QString inspectorsOf(const QList<JobArea> &areas);

    // False when painting failed.
    bool write(QIODevice *device);
    // Known after write().
    int pageCount() const { return pages; }

private:
    int drawCoverHead(QPainter &painter, int width, bool paint);
    int drawCover(QPainter &painter, const QRect &area, int firstArea, bool paint);
    void drawSignOff(QPainter &painter, const QRect &area);
    QString jobName() const;
    AreaVerdict::Outcome overallVerdict() const;

    QList<JobArea> areas;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QDateTime created;
    ReportSettings reportSettings;
    int lineHeight = 0;
    int pages = 0;
};
