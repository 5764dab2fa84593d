// The inspection's running update per reading over one million readings,
// and the verdict worked out from it.
#include "inspection/inspectionstatistics.h"
#include "inspection/inspectionverdict.h"
#include "support/benchreadings.h"
#include "support/benchutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = 1000000;
    // A thousand records stand for the million readings; the update reads
    // one record per reading either way.
    QList<DmmData *> pool;
    for (int i = 0; i < 1000; ++i)
        pool << benchReading(i);

    InspectionSettings settings;
    settings.ruleSet = RuleSet::SspcPa2;
    settings.ndft = 120;
    settings.hasMaximum = true;
    settings.maximum = 200;
    const QString unit = QStringLiteral("um");

    InspectionStatistics statistics(settings);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i)
        statistics.add(pool.at(i % pool.size()), unit);
    const double updateUs = timer.nsecsElapsed() / 1e3 / n;

    // The verdict is worked out when the page is shown, at most 25 times a
    // second, not per reading.
    timer.start();
    const int judged = 1000;
    int passes = 0;
    for (int i = 0; i < judged; ++i)
        passes += InspectionRules::judge(statistics, 1).outcome == InspectionVerdict::Pass;
    const double judgeUs = timer.nsecsElapsed() / 1e3 / judged;

    printFigure("inspection_update_us_at_1m", updateUs, "us", 3);
    printFigure("inspection_judge_us", judgeUs, "us", 2);
    qDeleteAll(pool);
    return passes < 0;
}
