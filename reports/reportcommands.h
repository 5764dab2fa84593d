#pragma once

#include <QObject>

#include <functional>

class InspectionPage;
class QIODevice;
class Session;

// The PDF reports of the Inspection tab: the active item's inspection
// report, the job report of every item sharing its project, and the
// report settings beside them.
class ReportCommands : public QObject
{
    Q_OBJECT

public:
    ReportCommands(Session *session, InspectionPage *page);

    void inspectionReport();
    void jobReport();

private:
    void savePdfReport(const QString &caption, const QString &title, const QString &saved, const QString &failed,
                       const std::function<bool(QIODevice *)> &write);

    Session *session;
    InspectionPage *page;
};
