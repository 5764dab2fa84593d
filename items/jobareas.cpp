/*
 * Helpers that treat items sharing a project name as one job. jobNames lists the distinct
 * non-empty projects. newAreaSettings takes over the settings of a job's last area that has
 * requirements. nextItemName numbers new items.
 */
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
        // Later matches overwrite earlier ones, so the last one in list order wins. With no match,
        // only the project is set.
        if (area.job.project == job && area.hasRequirements())
            settings = nextAreaSettings(area);
    }
    settings.job.project = job;
    return settings;
}

QString nextItemName(const QList<ItemData *> &items, const QString &prefix)
{
    // Any name starting with the prefix counts: Measure1 and Measure2 give "Measure3".
    const int n = 1 + int(std::count_if(items.cbegin(), items.cend(), [&prefix](const ItemData *item) {
                      return item->name().startsWith(prefix);
                  }));
    return prefix + QString::number(n);
}
