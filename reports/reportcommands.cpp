#include "reportcommands.h"

#include "exportfile.h"
#include "inspectionreport.h"
#include "jobreport.h"
#include "reportsettingsdialog.h"
#include "saveplace.h"

#include "inspection/inspectionpage.h"
#include "items/itemdata.h"
#include "session/itemphotos.h"
#include "session/session.h"
#include "session/sessiongauges.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

ReportCommands::ReportCommands(Session *session, InspectionPage *page)
    : QObject(page)
    , session(session)
    , page(page)
{
    connect(page, &InspectionPage::reportRequested, this, &ReportCommands::inspectionReport);
    connect(page, &InspectionPage::jobReportRequested, this, &ReportCommands::jobReport);

    // A button beside the inspection report's opens the report settings.
    auto *report = page->findChild<QPushButton *>(QStringLiteral("btnReport"));
    auto *row = page->findChild<QBoxLayout *>(QStringLiteral("verdictLayout"));
    auto *button = new QPushButton(tr("Report settings…"));
    button->setObjectName(QStringLiteral("btnReportSettings"));
    row->insertWidget(row->indexOf(report) + 1, button);
    connect(button, &QPushButton::clicked, this, [this] {
        ReportSettingsDialog dialog(ReportSettings::defaultFile(), this->page->window());
        dialog.exec();
    });
}

void ReportCommands::inspectionReport()
{
    ItemData *item = session->activeItem();
    if (!item)
        return;
    // The report keeps the list it is given.
    const QList<DmmData *> readings = item->dataList();
    InspectionReport report(item->name(), readings, session->statistics());
    report.setPageSize(InspectionReport::pageSizeFor(QLocale()));
    // An area of a job is reported with the job's client, numbers and sign-off.
    const QString job = Session::jobOf(item);
    report.setReportSettings(job.isEmpty() ? ReportSettings::load() : ReportSettings::load().forJob(session->job(job)));
    report.setPhotos(session->photos()->photos(item));
    report.setGaugeRecord(session->gauges()->recordOf(item));
    // Named after the job too, where the item has one.
    const QString title = job.isEmpty() ? tr("%1 inspection report").arg(item->name())
                                        : tr("%1 %2 inspection report").arg(job, item->name());
    savePdfReport(tr("Save the inspection report"), title,
                  tr("The inspection report is saved to %1."), tr("The inspection report could not be saved."),
                  [&report](QIODevice *device) { return report.write(device); });
}

// The items whose job details share the active item's project form a job.
void ReportCommands::jobReport()
{
    const QString project = Session::jobOf(session->activeItem());
    if (project.isEmpty())
        return;
    savePdfReport(tr("Save the job report"), tr("%1 job report").arg(project), tr("The job report is saved to %1."),
                  tr("The job report could not be saved."), [this, &project](QIODevice *device) {
                      QList<JobArea> areas;
                      for (ItemData *item : session->jobAreas(project)) {
                          session->loadReadings(item, true);
                          // Each area in the unit its requirements were entered in.
                          const InspectionSettings settings = item->inspection();
                          areas << JobArea{item->name(), item->dataList(),
                                           InspectionStatistics::of(item->dataList(), settings.unit, settings),
                                           session->photos()->photos(item), session->gauges()->recordOf(item)};
                      }
                      JobReport report(areas);
                      report.setPageSize(InspectionReport::pageSizeFor(QLocale()));
                      const JobRecord job = session->job(project);
                      report.setReportSettings(ReportSettings::load().forJob(job));
                      report.setJob(job);
                      return report.write(device);
                  });
}

// A failed report, a full disk included, leaves no broken file behind. The
// dialog proposes a name made from the title and opens where the last report
// was saved.
void ReportCommands::savePdfReport(const QString &caption, const QString &title, const QString &saved,
                                   const QString &failed, const std::function<bool(QIODevice *)> &write)
{
    const QString kind = QStringLiteral("report");
    QWidget *window = page->window();
    const QString chosen = QFileDialog::getSaveFileName(window, caption, SavePlace::proposal(kind, title),
                                                        QStringLiteral("PDF file(*.pdf)"));
    if (chosen.isEmpty())
        return;
    const QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("pdf"));
    SavePlace::remember(kind, fileName);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = ExportFile::save(fileName, write);
    QGuiApplication::restoreOverrideCursor();
    if (written)
        QMessageBox::information(window, QString(), saved.arg(QDir::toNativeSeparators(fileName)));
    else
        QMessageBox::warning(window, QString(), failed);
}
