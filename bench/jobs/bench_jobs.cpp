// The job report of 20 inspection areas of 10,000 readings each, and the
// job export of the same areas to one workbook.
#include "reports/jobreport.h"
#include "reports/jobworkbook.h"
#include "support/benchreadings.h"
#include "support/benchutil.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {
// The median time of writing the job's areas, each of `readings`, to one workbook.
double jobExportMs(const QList<DmmData *> &readings, const InspectionSettings &settings)
{
    // Every area is a copy of the settings that differs only in its name, and all 20 share the
    // same readings, so each run writes 20 × 10,000 = 200,000 readings.
    QList<JobWorkbook::Area> areas;
    for (int a = 0; a < 20; ++a) {
        InspectionSettings area = settings;
        area.job.area = QStringLiteral("Area %1").arg(a + 1);
        areas << JobWorkbook::Area{QStringLiteral("Measure%1").arg(a + 1), area, area.unit, readings, {}};
    }
    // Each of the three runs writes to the same path. The directory and the workbook in it go away
    // when `dir` leaves scope on return.
    const QTemporaryDir dir;
    QVector<double> samples;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        JobWorkbook::write(dir.filePath(QStringLiteral("job.xlsx")), settings.job.project, areas, nullptr);
        // Nanoseconds divided by 1e6 give fractional milliseconds. The median of three is the
        // middle run, so a single slow run does not move the figure.
        samples << timer.nsecsElapsed() / 1e6;
    }
    return median(samples);
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InspectionSettings settings;
    settings.ruleSet = RuleSet::SspcPa2;
    settings.ndft = 120;
    settings.hasMinimum = true;
    settings.minimum = 100;
    settings.areaSize = 250;
    settings.job.project = QStringLiteral("Bench");

    QList<DmmData *> readings;
    for (int i = 0; i < 10000; ++i)
        readings << benchReading(i);
    // The statistics of each area are computed here, outside the timed loop, so the report figure
    // leaves them out.
    QList<JobArea> areas;
    for (int a = 0; a < 20; ++a) {
        InspectionSettings area = settings;
        area.job.area = QStringLiteral("Area %1").arg(a + 1);
        areas << JobArea{QStringLiteral("Measure%1").arg(a + 1), readings,
                         InspectionStatistics::of(readings, area.unit, area), {}, {}};
    }

    QVector<double> samples;
    for (int run = 0; run < 3; ++run) {
        // The report goes to a buffer in memory, so no disk time enters the figure.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QElapsedTimer timer;
        timer.start();
        JobReport report(areas);
        report.write(&buffer);
        samples << timer.nsecsElapsed() / 1e6;
    }
    printFigure("job_report_20_areas_10k_ms", median(samples), "ms", 0);
    printFigure("job_export_20_areas_10k_ms", jobExportMs(readings, settings), "ms", 0);
    // benchReading() creates each reading with new, and both measurements share them. They are
    // deleted only once both have run.
    qDeleteAll(readings);
    return 0;
}
