#pragma once

#include <QObject>

class InspectionPage;
class QPushButton;
class Session;

// The Job export of the Inspection tab, beside the job report: every area of
// the active item's job (the items whose job details share its project) in
// one workbook, or in one CSV table, as the save dialog's type says.
class JobExportCommands : public QObject
{
    Q_OBJECT

public:
    JobExportCommands(Session *session, InspectionPage *page);

    void jobExport();

protected:
    // Shows the button whenever the job report's is shown: both need a job.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Session *session;
    InspectionPage *page;
    QPushButton *button;
};
