// The Import command: a workbook read on a thread of its own into a new
// item, saved in the session store before it is called imported.
#include "exportcommands.h"

#include "inspectionsummary.h"
#include "jobworkbook.h"
#include "workbookimport.h"
#include "workbookreader.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/jobareas.h"
#include "session/session.h"
#include "session/sessiongauges.h"
#include "store/sessionstore.h"
#include "widgets/busynotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {
// A short import shows no progress dialog at all, nor a short save.
const int progressDelayMs = 500;
const int progressIntervalMs = 100;
}

void ExportCommands::importExcel()
{
    const QString fileName = QFileDialog::getOpenFileName(window, tr("Import the datas from a excel file."),
                                                          QString(), QStringLiteral("Excel File(*.xlsx *.xls)"));
    if (fileName.isEmpty())
        return;

    // A job's workbook brings back every area of the job. A workbook written
    // for a single inspected item carries its job details and requirements
    // on its "Summary" sheet: they come back with the readings.
    WorkbookReader summaryReader(JobWorkbook::summaryColumns);
    SummarySheet summary;
    if (summaryReader.read(fileName, QStringLiteral("Summary"))) {
        const JobWorkbook::Summary job = JobWorkbook::readSummary(summaryReader.rows(), summaryReader.firstRowNumber());
        if (job.found) {
            importJob(fileName, job);
            return;
        }
        summary = SummarySheet::read(summaryReader.rows(), summaryReader.firstRowNumber());
    }

    views.tree->setEnabled(false);
    WorkbookImport import;
    readOnThread(import, fileName);
    const QList<DmmData *> readings = import.takeReadings();
    const SkippedRows skipped = import.skippedRows();
    QString failure;
    if (!import.errorString().isEmpty())
        failure = import.errorString();
    // Rows that all failed bring nothing, not an empty item; a sheet with no
    // rows at all still gives one.
    else if (readings.isEmpty() && skipped.count() > 0)
        failure = tr("No row is a reading.") + QLatin1Char('\n') + skipped.text();
    if (import.wasCancelled() || !failure.isEmpty()) {
        views.tree->setEnabled(true);
        if (!failure.isEmpty())
            QMessageBox::information(window, QString(),
                                     tr("The datas is imported failed.") + QLatin1Char('\n') + failure);
        return;
    }

    // The items of the first two levels named "Import…" count.
    const QString name = nextItemName(session->items(2), QStringLiteral("Import"));
    const bool saved = addImportedItem(name, readings, import, summary);
    views.tree->setEnabled(true);
    SessionStore *store = session->store();
    QString message = saved ? tr("The datas is imported successfully.")
                            : tr("%1 holds the readings of the workbook, but they are not all saved yet: the session "
                                 "store %2 cannot be written (%3). They are saved as soon as it can be.")
                                  .arg(name, QDir::toNativeSeparators(store->filePath()), store->failure());
    if (skipped.count() > 0)
        message += QLatin1Char('\n') + skipped.text();
    if (!summary.faults.isEmpty())
        message += QLatin1Char('\n') + tr("Not taken from the Summary sheet:") + QLatin1Char('\n')
                   + summary.faults.join(QLatin1Char('\n'));
    QMessageBox::information(window, QString(), message);
}

// Every area of a job's workbook becomes an item of its own, with its
// readings, job details, requirements and exclusions. An area whose sheet
// cannot be read is named and the others are still taken; Cancel stops
// before the next area.
void ExportCommands::importJob(const QString &fileName, const JobWorkbook::Summary &job)
{
    QStringList notes;
    int taken = 0;
    bool saved = true;
    views.tree->setEnabled(false);
    for (const JobWorkbook::SummaryArea &area : job.areas) {
        WorkbookImport import;
        readOnThread(import, fileName, area.sheet);
        if (import.wasCancelled())
            break;
        const QList<DmmData *> readings = import.takeReadings();
        if (!import.errorString().isEmpty()) {
            notes << area.name + QStringLiteral(": ") + import.errorString();
            continue;
        }
        SummarySheet summary = area.summary;
        saved = addImportedItem(area.name, readings, import, summary) && saved;
        ++taken;
        if (import.skippedRows().count() > 0)
            notes << area.name + QStringLiteral(": ") + import.skippedRows().text();
        if (!summary.faults.isEmpty())
            notes << tr("%1, not taken from the Summary sheet:").arg(area.name) << summary.faults;
    }
    views.tree->setEnabled(true);
    // The job's record comes with its areas, unless the job is known here.
    if (taken > 0 && !job.job.isEmpty() && !session->hasJob(job.job))
        session->setJob(job.record);
    if (taken == 0 && notes.isEmpty())
        return;
    SessionStore *store = session->store();
    QString message = taken == 0 ? tr("The datas is imported failed.")
                      : saved    ? tr("The job %1 is imported: %n area(s).", nullptr, taken).arg(job.job)
                                 : tr("The job %1 is imported: %n area(s), but not all saved yet: the session store "
                                      "%2 cannot be written (%3). They are saved as soon as it can be.",
                                      nullptr, taken)
                                       .arg(job.job, QDir::toNativeSeparators(store->filePath()), store->failure());
    if (!notes.isEmpty())
        message += QLatin1Char('\n') + notes.join(QLatin1Char('\n'));
    QMessageBox::information(window, QString(), message);
}

// A new item, active, of readings read into `import`: saved in the session
// store, with the job details, requirements and exclusions of its summary
// when it has one. False when the store could not take them all yet.
bool ExportCommands::addImportedItem(const QString &name, const QList<DmmData *> &readings, const WorkbookImport &import,
                                     SummarySheet &summary)
{
    session->createItem(name, ItemData::ImportData);
    ItemData *item = session->activeItem();
    // The window paints between the slices but takes no input until the
    // readings are all in.
    {
        auto *statusBar = static_cast<QMainWindow *>(window)->statusBar();
        const BusyNotice busy(statusBar, tr("Adding %1 readings to %2...").arg(readings.size()).arg(item->name()));
        // Readings of a summary that names one gauge were all taken with it.
        const QList<RegisteredGauge> &gauges = summary.gauge.gauges;
        const GaugeKey gauge = gauges.size() == 1 ? GaugeKey{gauges.first().serial, gauges.first().probe} : GaugeKey();
        session->addImportedReadings(readings, import.shownUnit(), gauge);
    }
    // "Imported" is said only once the readings are in the session store.
    const bool saved = saveImportedReadings(item, readings);
    item->updateStatistics();
    if (summary.found) {
        session->gauges()->restore(summary.gauge);
        session->setItemInspection(item, summary.settings);
        applyImportedExclusions(summary, import.numbers());
    }
    session->refreshActiveItem();
    return saved;
}

// The file is read on a thread of its own while the window keeps painting.
// Until the progress dialog shows (only when the read takes a while) the
// window takes no input, so that nothing changes under the import; the
// dialog then blocks it, and can cancel the read.
void ExportCommands::readOnThread(WorkbookImport &import, const QString &fileName, const QString &sheet)
{
    QProgressDialog progress(tr("Reading %1").arg(QFileInfo(fileName).fileName()), tr("Cancel"), 0, 1000, window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    progress.setAutoReset(false);
    bool finished = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &progress, [&] { progress.setValue(import.progress()); });
    connect(&progress, &QProgressDialog::canceled, &import, &WorkbookImport::cancel);
    connect(&import, &WorkbookImport::finished, this, [&finished] { finished = true; });
    import.start(fileName, sheet);
    poll.start(progressIntervalMs);
    while (!finished) {
        const QEventLoop::ProcessEventsFlags input =
            progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(input | QEventLoop::WaitForMoreEvents);
    }
    poll.stop();
    // Also keeps a dialog that never showed from showing later.
    progress.reset();
}

// The readings go to the store under a progress that says so, shown only
// when saving takes a while.
bool ExportCommands::saveImportedReadings(ItemData *item, const QList<DmmData *> &readings)
{
    QProgressDialog progress(window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(progressDelayMs);
    progress.setAutoReset(false);
    progress.setRange(0, qMax(1, readings.size()));
    return session->saveImportedReadings(item, readings, [&progress, item](int saved, int count) {
        progress.setLabelText(tr("Saving %1: %L2 of %L3 readings...").arg(item->name()).arg(saved).arg(count));
        progress.setValue(saved);
        return progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    });
}

// The exclusions of a Summary sheet name the readings by their numbers in the
// first column: a row skipped on the way shifts none of them. A number that
// no reading has, or that two have, excludes nothing and is named.
void ExportCommands::applyImportedExclusions(SummarySheet &summary, const QVector<int> &numbers)
{
    QHash<int, int> indexOf;
    for (int i = 0; i < numbers.size(); ++i) {
        if (summary.exclusions.contains(numbers.at(i)))
            indexOf[numbers.at(i)] = indexOf.contains(numbers.at(i)) ? -1 : i;
    }
    QList<int> excluded = summary.exclusions.keys();
    std::sort(excluded.begin(), excluded.end());
    QHash<int, QString> reasons;
    for (int number : excluded) {
        const int index = indexOf.value(number, -1);
        if (index < 0) {
            summary.faults << tr("the excluded reading %1: %2").arg(number).arg(
                indexOf.contains(number) ? tr("two readings have that number") : tr("no reading has that number"));
            continue;
        }
        reasons.insert(index, summary.exclusions.value(number));
    }
    session->excludeImported(reasons);
}
