#include "jobareas.h"

#include "itemdata.h"

#include "inspection/areatemplate.h"

#include <algorithm>

QStringList jobNames(const QList<ItemData *> &items)
{
    QStringList jobs;
    for (const ItemData *item : items) {
        const QString job = item->inspection().job.project;
        if (!job.isEmpty() && !jobs.contains(job))
            jobs << job;
    }
    return jobs;
}

InspectionSettings newAreaSettings(const QList<ItemData *> &items, const QString &job)
{
    if (job.isEmpty())
        return {};
    InspectionSettings settings;
    for (const ItemData *item : items) {
        const InspectionSettings &area = item->inspection();
        if (area.job.project == job && area.hasRequirements())
            settings = nextAreaSettings(area);
    }
    settings.job.project = job;
    return settings;
}

QString nextMeasureName(const QList<ItemData *> &items)
{
    const int n = 1 + int(std::count_if(items.cbegin(), items.cend(), [](const ItemData *item) {
                      return item->name().startsWith(QLatin1String("Measure"));
                  }));
    return QStringLiteral("Measure%1").arg(n);
}
