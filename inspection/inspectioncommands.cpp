// The "Inspection" tab of the main window: the active item's job details and
// requirements, its running statistics and verdict, and the marks that its
// requirements add to the table and the trend chart.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "charts/updatethrottle.h"
#include "inspection/inspectionpage.h"
#include "reports/inspectionreport.h"
#include "session/itemphotos.h"
#include "items/datamodel.h"
#include "reports/exportfile.h"
#include "reports/saveplace.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QDir>
#include <QScrollArea>

void Widget::initInspection()
{
    inspectionPage = new InspectionPage;
    // Scrolled, so that the page does not set a minimum size to the window.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inspectionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inspectionPage);
    inspectionPage->followWidthOf(scroll->viewport());
    inspectionTab = ui->tabWidget->addTab(scroll, QIcon(QStringLiteral(":/image/calculate.png")), tr("Inspection"));
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == inspectionTab && inspectionStale)
            recountInspection();
    });
    inspectionRefresh = new UpdateThrottle(40, [this] { inspectionPage->showResults(inspection); }, this);
    connect(inspectionPage, &InspectionPage::settingsEdited, this, &Widget::slotInspectionEdited);
    connect(inspectionPage, &InspectionPage::reportRequested, this, &Widget::slotInspectionReport);
    initJobs();
    initExclusions();
}

// The page shows the active item's settings in the item's unit.
void Widget::reloadInspection()
{
    inspectionPage->setEnabled(activeItem);
    inspectionPage->setSettings(activeItem ? activeItem->inspection().convertedTo(activeItem->unit())
                                           : InspectionSettings());
    recountInspection();
    showPhotos();
}

void Widget::slotInspectionEdited(const InspectionSettings &edited)
{
    if (!activeItem)
        return;
    const InspectionSettings settings = withEnteredCount(edited);
    if (settings != edited)
        inspectionPage->setSettings(settings);
    // Job details judge nothing: typing them needs no recount.
    InspectionSettings before = activeItem->inspection().convertedTo(activeItem->unit());
    before.job = settings.job;
    activeItem->setInspection(settings);
    storeItemSettingsChanged(activeItem);
    if (before != settings)
        recountInspection();
    else
        inspection.setJob(settings.job);
}

// Every reading of the active item counted afresh; live readings then add to
// the count one at a time.
void Widget::recountInspection()
{
    const InspectionSettings settings = inspectionPage->settings();
    inspectionStale = activeItem && !settings.hasRequirements() && ui->tabWidget->currentIndex() != inspectionTab;
    inspection = activeItem && !inspectionStale
                     ? InspectionStatistics::of(activeItem->dataList(), activeItem->unit(), settings)
                     : InspectionStatistics(settings);
    inspectionPage->showResults(inspection);
    showInspectionMarks(settings);
}

// Out-of-limit values in the table, the limits as lines on the trend chart,
// and on the histogram, whose classes then fit the readings; settings
// without requirements have none of them.
void Widget::showInspectionMarks(const InspectionSettings &settings)
{
    dataModel->setReadingLimits(settings.readingLimits());
    ui->chart->setReferences(referenceLines(settings));
    histogram->setMarks(histogramMarks(settings));
}

void Widget::slotInspectionReport()
{
    if (!activeItem)
        return;
    const QList<DmmData *> readings = activeItem->dataList();
    InspectionReport report(activeItem->name(), readings, inspection);
    report.setPageSize(InspectionReport::pageSizeFor(QLocale()));
    report.setReportSettings(ReportSettings::load());
    report.setPhotos(photos->photos(activeItem));
    savePdfReport(tr("Save the inspection report"), tr("%1 inspection report").arg(activeItem->name()),
                  tr("The inspection report is saved to %1."),
                  tr("The inspection report could not be saved."),
                  [&report](QIODevice *device) { return report.write(device); });
}

// A failed report, a full disk included, leaves no broken file behind. The
// dialog proposes a name made from the title and opens where the last report
// was saved.
void Widget::savePdfReport(const QString &caption, const QString &title, const QString &saved,
                           const QString &failed, const std::function<bool(QIODevice *)> &write)
{
    const QString kind = QStringLiteral("report");
    const QString chosen = QFileDialog::getSaveFileName(this, caption, SavePlace::proposal(kind, title),
                                                        QStringLiteral("PDF file(*.pdf)"));
    if (chosen.isEmpty())
        return;
    const QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("pdf"));
    SavePlace::remember(kind, fileName);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = ExportFile::save(fileName, write);
    QGuiApplication::restoreOverrideCursor();
    if (written)
        QMessageBox::information(this, QString(), saved.arg(QDir::toNativeSeparators(fileName)));
    else
        QMessageBox::warning(this, QString(), failed);
}
