#pragma once

#include <QObject>

class InspectionPage;
class JobView;
class QTabWidget;
class Session;
class UpdateThrottle;

// The active item's job: "Job details…" beside the job report, and the
// "Job" tab after the others while the item has a job, with the job's
// areas, their progress and verdicts.
class JobCommands : public QObject
{
    Q_OBJECT

public:
    JobCommands(Session *session, InspectionPage *page, QTabWidget *tabs);

    // Edits the record of the active item's job.
    void editDetails();

private:
    void showTab();
    void refresh();

    Session *session;
    InspectionPage *page;
    QTabWidget *tabs;
    JobView *view;
    // The areas' figures are counted while the tab shows, twice a second at
    // most.
    UpdateThrottle *throttle;
};
