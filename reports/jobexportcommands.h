#pragma once

#include <QObject>

class InspectionPage;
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

private:
    Session *session;
    InspectionPage *page;
};
