#pragma once

#include "inspection/jobrecord.h"

#include <QDialog>

class QLineEdit;

// Edits a job's record: its client, the client's reference, the report
// number, the procedure, the structure and the sign-off names. The job's
// name is its areas' project and is changed there.
class JobDetailsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit JobDetailsDialog(const JobRecord &job, QWidget *parent = nullptr);

    JobRecord job() const;

private:
    JobRecord shown;
    QList<QLineEdit *> texts; // in the order of textsOf()
};
