#pragma once

#include "inspection/jobrecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QImage;

// The firm's letterhead and the sign-off block that reports carry: the same
// for every item, kept in a file of its own. A default value means none, and
// the reports then look as they do without the feature.
struct ReportSettings
{
    Q_DECLARE_TR_FUNCTIONS(ReportSettings)

public:
    QString company;
    QString address; // one line of the address per line of text
    QByteArray logo; // PNG, already scaled to fit the header
    QString title;   // in place of the report's own title
    QString reference; // procedure or standard the work follows
    QString client;
    QString reportNumber; // the number the report is filed under
    SignOff inspectedBy;
    SignOff reviewedBy;

    bool isEmpty() const;
    bool hasSignOff() const { return !inspectedBy.isEmpty() || !reviewedBy.isEmpty(); }
    bool operator==(const ReportSettings &other) const;
    bool operator!=(const ReportSettings &other) const { return !(*this == other); }

    // A new job as these settings would report it: their client, report
    // number, procedure and sign-off names.
    JobRecord newJob(const QString &name) const;
    // These settings as the job's report carries them: its client, report
    // number, procedure and sign-off names where it has them, else these.
    ReportSettings forJob(const JobRecord &job) const;

    QByteArray toJson() const;
    // Unknown or broken text gives the default settings.
    static ReportSettings fromJson(const QByteArray &json);

    // The file in the user's configuration folder.
    static QString defaultFile();
    // A missing or unreadable file gives the default settings.
    static ReportSettings load(const QString &file = defaultFile());
    // False, with the reason in error, when the file could not be written.
    bool save(const QString &file, QString *error) const;

    // A PNG, JPEG or SVG picture read and scaled to fit the header as PNG
    // data; empty, with the reason in error, when it cannot be read.
    static QByteArray readLogo(const QString &file, QString *error);
    QImage logoImage() const;
};
