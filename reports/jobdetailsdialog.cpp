/*
 * A dialog that edits a job record's nine texts on a copy, `shown`, so members it does not edit,
 * such as the name, pass through job() unchanged. textsOf gives pointers to those texts in the
 * order of the `fields` table, and both the constructor and job() pair the i-th pointer with the
 * i-th line edit; the two lists have to stay in step.
 */
#include "jobdetailsdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The record's texts the dialog edits, in the order of its fields.
QList<QString *> textsOf(JobRecord &job)
{
    // The order must match `fields` in the constructor: a field added here needs its label and
    // object name there at the same index.
    return {&job.client, &job.reference, &job.reportNumber, &job.procedure, &job.structure, &job.inspectedBy.name,
            &job.inspectedBy.date, &job.reviewedBy.name, &job.reviewedBy.date};
}
}

JobDetailsDialog::JobDetailsDialog(const JobRecord &job, QWidget *parent)
    : QDialog(parent)
    , shown(job)
{
    setWindowTitle(tr("Job details"));
    auto *form = new QFormLayout(this);
    auto *name = new QLabel(job.name);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Job:"), name);
    const QString byHand = tr("left blank to write by hand");
    // QT_TR_NOOP only marks the labels for translation; tr() translates them when each row is
    // added.
    const struct
    {
        const char *label;
        const char *objectName;
        bool date;
    } fields[] = {{QT_TR_NOOP("Client:"), "edtClient", false},
                  {QT_TR_NOOP("Client's reference / order number:"), "edtReference", false},
                  {QT_TR_NOOP("Report number:"), "edtReportNumber", false},
                  {QT_TR_NOOP("Procedure / standard:"), "edtProcedure", false},
                  {QT_TR_NOOP("Structure:"), "edtStructure", false},
                  {QT_TR_NOOP("Inspected by:"), "edtInspectedName", false},
                  {QT_TR_NOOP("Inspected on:"), "edtInspectedDate", true},
                  {QT_TR_NOOP("Reviewed by:"), "edtReviewedName", false},
                  {QT_TR_NOOP("Reviewed on:"), "edtReviewedDate", true}};
    const QList<QString *> values = textsOf(shown);
    for (int i = 0; i < values.size(); ++i) {
        auto *edit = new QLineEdit(*values.at(i));
        edit->setObjectName(QLatin1String(fields[i].objectName));
        // Dates are free text; the placeholder says a blank one is for writing by hand.
        if (fields[i].date)
            edit->setPlaceholderText(byHand);
        form->addRow(tr(fields[i].label), edit);
        texts << edit;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Keeps the layout's height and widens the dialog to at least 480 pixels.
    resize(qMax(width(), 480), height());
}

JobRecord JobDetailsDialog::job() const
{
    // Starts from the record shown, so only the edited texts change; each is trimmed.
    JobRecord edited = shown;
    const QList<QString *> values = textsOf(edited);
    for (int i = 0; i < values.size(); ++i)
        *values.at(i) = texts.at(i)->text().trimmed();
    return edited;
}
