#pragma once

#include "inspection/signoff.h"

#include <QMetaType>
#include <QString>

// A job as a record of its own: what its report and export say of it. Its
// areas are the items whose job details name it as their project.
struct JobRecord
{
    QString name; // the items' project
    QString client;
    QString reference; // the client's reference or order number
    QString reportNumber;
    QString procedure; // the procedure or standard the work follows
    QString structure;
    SignOff inspectedBy;
    SignOff reviewedBy;

    // One JSON object as text; unknown or broken text gives a record
    // without a name.
    QString toJson() const;
    static JobRecord fromJson(const QString &text);

    bool operator==(const JobRecord &other) const;
    bool operator!=(const JobRecord &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(JobRecord)
