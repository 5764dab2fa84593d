// The session's jobs: a record for every job its items name, kept in the
// session store.
#include "session.h"

#include "reports/reportsettings.h"
#include "store/sessionstore.h"

QString Session::jobOf(const ItemData *item)
{
    return item ? item->inspection().job.project : QString();
}

QList<ItemData *> Session::jobAreas(const QString &name) const
{
    QList<ItemData *> areas;
    if (name.isEmpty())
        return areas;
    for (ItemData *item : items()) {
        if (item->type() != ItemData::LiveData && jobOf(item) == name)
            areas << item;
    }
    return areas;
}

// A job first named by an item gets the defaults of a new job and the
// structure of its first area.
JobRecord Session::job(const QString &name)
{
    if (name.isEmpty())
        return {};
    const auto kept = m_jobs.constFind(name);
    if (kept != m_jobs.constEnd())
        return *kept;
    JobRecord record = ReportSettings::load().newJob(name);
    const QList<ItemData *> areas = jobAreas(name);
    if (!areas.isEmpty())
        record.structure = areas.first()->inspection().job.structure;
    m_jobs.insert(name, record);
    store()->putJob(record);
    return record;
}

void Session::setJob(const JobRecord &record)
{
    if (record.name.isEmpty() || m_jobs.value(record.name) == record)
        return;
    m_jobs.insert(record.name, record);
    store()->putJob(record);
    emit jobChanged(record.name);
}

// The store's records, and one for every job its items name without one:
// items that had a project before jobs were kept become jobs this way.
void Session::addStoredJobs()
{
    // A record changed in this session before a late store opened is newer.
    for (const JobRecord &record : store()->jobs()) {
        if (!m_jobs.contains(record.name))
            m_jobs.insert(record.name, record);
    }
    for (ItemData *item : items())
        job(jobOf(item));
}
