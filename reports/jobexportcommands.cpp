/*
 * Adds a "Job export…" button just after the page's job report button and keeps it shown or hidden
 * along with it through an event filter. On click, it collects every item whose project matches
 * the active item's, loads their readings, and writes them to one workbook or one CSV table, as
 * the save dialog's filter or the file's suffix says.
 */
#include "jobexportcommands.h"

#include "exportfile.h"
#include "jobworkbook.h"
#include "readingscsv.h"
#include "saveplace.h"

#include "inspection/inspectionpage.h"
#include "items/itemdata.h"
#include "session/session.h"
#include "session/sessiongauges.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

JobExportCommands::JobExportCommands(Session *session, InspectionPage *page)
    : QObject(page)
    , session(session)
    , page(page)
{
    // Both widgets are looked up by object name and are used without a null check.
    auto *jobReport = page->findChild<QPushButton *>(QStringLiteral("btnJobReport"));
    auto *row = page->findChild<QBoxLayout *>(QStringLiteral("verdictLayout"));
    button = new QPushButton(tr("Job export…"));
    button->setObjectName(QStringLiteral("btnJobExport"));
    row->insertWidget(row->indexOf(jobReport) + 1, button);
    // isHidden reflects the button's own state even before the page is shown.
    button->setVisible(!jobReport->isHidden());
    jobReport->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, &JobExportCommands::jobExport);
}

bool JobExportCommands::eventFilter(QObject *watched, QEvent *event)
{
    // ShowToParent and HideToParent follow the job report button's own visibility, not its
    // parent's.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        button->setVisible(event->type() == QEvent::ShowToParent);
    return QObject::eventFilter(watched, event);
}

// The dialog proposes a name made from the job and today's date and opens
// where the last job export was saved. A failed export leaves no file.
void JobExportCommands::jobExport()
{
    const ItemData *active = session->activeItem();
    // Without an active item, or with no project, there is no job to export.
    const QString project = active ? active->inspection().job.project : QString();
    if (project.isEmpty())
        return;
    // The key under which SavePlace remembers the folder of this kind of export.
    const QString kind = QStringLiteral("job export");
    const QString workbookType = tr("Excel File(*.xlsx)");
    const QString csvType = tr("CSV File(*.csv)");
    QString type = workbookType;
    QWidget *window = page->window();
    const QString chosen = QFileDialog::getSaveFileName(window, tr("Export the job"),
                                                        SavePlace::proposal(kind, tr("%1 job export").arg(project)),
                                                        workbookType + QStringLiteral(";;") + csvType, &type);
    if (chosen.isEmpty())
        return;
    // A ".csv" suffix chooses CSV even under the Excel filter: "jobs.csv" saved as Excel File is
    // written as CSV.
    const bool csv = type == csvType || QFileInfo(chosen).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    const QString fileName = ExportFile::withSuffix(chosen, csv ? QStringLiteral("csv") : QStringLiteral("xlsx"));

    // The wait cursor covers loading and writing, and it is restored before either message box.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QList<JobWorkbook::Area> areas;
    for (ItemData *item : session->items()) {
        if (item->inspection().job.project != project)
            continue;
        // Readings are loaded before dataList() is taken, so each area carries its readings.
        session->loadReadings(item, true);
        areas << JobWorkbook::Area{item->name(), item->inspection(), item->unit(), item->dataList(),
                                   session->gauges()->recordOf(item)};
    }
    QString error;
    const bool written =
        csv ? ExportFile::save(fileName, [&](QIODevice *device) { return ReadingsCsv::writeJob(device, project, areas); },
                               &error)
            : JobWorkbook::write(fileName, project, areas, &error);
    QGuiApplication::restoreOverrideCursor();
    if (written) {
        // The folder is remembered only after a successful save.
        SavePlace::remember(kind, fileName);
        QMessageBox::information(window, QString(),
                                 tr("The job export is saved to %1.").arg(QDir::toNativeSeparators(fileName)));
    } else {
        QMessageBox::warning(window, QString(), tr("The job export could not be saved.") + QLatin1Char('\n')
                                                    + ExportFile::failureReason(fileName, error));
    }
}
