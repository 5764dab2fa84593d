/*
 * Writes a job record as one compact JSON object of its ten texts, with each sign-off split into a
 * name key and a date key. forEachText is the single list of keys used for both writing and
 * reading, so the two stay in step.
 */
#include "jobrecord.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The record's texts by their names in JSON, sign-offs as name and date.
template<typename Record, typename Visit>
void forEachText(Record &job, Visit visit)
{
    visit("name", job.name);
    visit("client", job.client);
    visit("reference", job.reference);
    visit("reportNumber", job.reportNumber);
    visit("procedure", job.procedure);
    visit("structure", job.structure);
    visit("inspectedBy", job.inspectedBy.name);
    visit("inspectedDate", job.inspectedBy.date);
    visit("reviewedBy", job.reviewedBy.name);
    visit("reviewedDate", job.reviewedBy.date);
}
}

QString JobRecord::toJson() const
{
    QJsonObject object;
    forEachText(*this, [&](const char *key, const QString &text) { object.insert(QLatin1String(key), text); });
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

JobRecord JobRecord::fromJson(const QString &text)
{
    JobRecord job;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    // A missing key or a value that is not a string reads as empty; unparsable text gives an empty
    // object and so an all-empty record.
    forEachText(job, [&](const char *key, QString &field) { field = object.value(QLatin1String(key)).toString(); });
    return job;
}

bool JobRecord::operator==(const JobRecord &other) const
{
    // Compares the serialised forms, so two records are equal exactly when all ten texts match.
    return toJson() == other.toJson();
}
