// The inspection's running update per reading over one million readings, an
// exclusion among them, and the verdict worked out from it; the inspection report of 10,000 readings,
// with its page count beside the plain report's of the same readings.
#include "reports/inspectionreport.h"
#include "inspection/inspectionstatistics.h"
#include "inspection/inspectionverdict.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "reports/pdfreport.h"
#include "reports/reportcolumn.h"
#include "support/benchreadings.h"
#include "support/benchutil.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>

namespace {
InspectionSettings benchSettings()
{
    InspectionSettings settings;
    settings.ruleSet = RuleSet::SspcPa2;
    settings.ndft = 120;
    settings.hasMaximum = true;
    settings.maximum = 135;
    return settings;
}

void benchUpdate()
{
    const int n = 1000000;
    // A thousand records stand for the million readings; the update reads
    // one record per reading either way.
    QList<DmmData *> pool;
    for (int i = 0; i < 1000; ++i)
        pool << benchReading(i);

    InspectionStatistics statistics(benchSettings());
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i)
        statistics.add(pool.at(i % pool.size()));
    const double updateUs = timer.nsecsElapsed() / 1e3 / n;

    // The verdict is worked out when the page is shown, at most 25 times a
    // second, not per reading.
    const int judged = 1000;
    InspectionVerdict verdict;
    timer.start();
    for (int i = 0; i < judged; ++i)
        verdict = InspectionRules::judge(statistics);
    const double judgeUs = timer.nsecsElapsed() / 1e3 / judged;

    printFigure("inspection_update_us_at_1m", updateUs, "us", 3);
    printFigure("inspection_judge_us", judgeUs, "us", 2);
    qDeleteAll(pool);
}

// Excluding the last of a million readings and including it again, as an
// inspector sets aside the reading just taken: the figures are updated in
// place and only the last spot is formed again.
void benchExclusion()
{
    const int n = 1000000;
    QList<DmmData *> pool;
    for (int i = 0; i < 1000; ++i)
        pool << benchReading(i);
    QList<DmmData *> readings;
    readings.reserve(n);
    for (int i = 0; i < n - 1; ++i)
        readings << pool.at(i % pool.size());
    DmmData *last = benchReading(n - 1);
    readings << last;
    InspectionStatistics statistics = InspectionStatistics::of(readings, QStringLiteral("um"), benchSettings());

    const int toggles = 10000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < toggles; ++i) {
        last->setExclusion(i % 2 ? QString() : QStringLiteral("Probe misplaced"));
        statistics.exclusionChanged(readings, n - 1);
    }
    printFigure("inspection_exclude_us_at_1m", timer.nsecsElapsed() / 1e3 / toggles, "us", 3);
    delete last;
    qDeleteAll(pool);
}

void benchReport()
{
    ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
    item.setUnit(QStringLiteral("um"));
    for (int i = 0; i < 10000; ++i)
        item.appendData(benchReading(i), false);
    const QList<DmmData *> readings = item.dataList();
    const InspectionStatistics statistics = InspectionStatistics::of(readings, item.unit(), benchSettings());

    QVector<double> samples;
    int pages = 0;
    for (int run = 0; run < 5; ++run) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QElapsedTimer timer;
        timer.start();
        InspectionReport report(item.name(), readings, statistics);
        report.write(&buffer);
        samples << timer.nsecsElapsed() / 1e6;
        pages = report.pageCount();
    }

    DataModel model;
    model.setItem(&item);
    model.setDataList(readings);
    const QList<ReportColumn *> columns = ReportColumn::forReadings();
    PdfReport plain(model, columns);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    plain.write(&buffer);
    qDeleteAll(columns);

    printFigure("inspection_report_10k_ms", median(samples), "ms", 0);
    printFigure("inspection_report_10k_pages", pages, "pages", 0);
    printFigure("pdf_report_10k_pages", plain.pageCount(), "pages", 0);
    printFigure("inspection_report_10k_pages_vs_plain", double(pages) / plain.pageCount(), "ratio", 3);
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchUpdate();
    benchExclusion();
    benchReport();
    return 0;
}
