// The workbook export and the Import command of the main window.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/busynotice.h"
#include "device/dmmdata.h"
#include "reports/inspectionsummary.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"
#include "reports/exportfile.h"
#include "reports/readingrow.h"
#include "reports/workbookimport.h"
#include "reports/workbookreader.h"
#include "reports/workbookwriter.h"
#include "store/sessionstore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

namespace {
// A short import shows no progress dialog at all.
const int progressDelayMs = 500;
const int progressIntervalMs = 100;
const int readingsPerSlice = 50000;
// The captions, values and units of the "Summary" sheet's settings.
const int summaryColumns = 3;

bool isImportItem(const QModelIndex &index)
{
    const auto *item = index.data(TvItemModel::ItemDataRole).value<ItemData *>();
    return item && item->name().startsWith(QLatin1String("Import"));
}
}

void Widget::exportExcel()
{
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Export the datas to a excel file."), QString(),
                                                        QStringLiteral("Excel File(*.xlsx)"));
    if (chosen.isEmpty())
        return;
    // The contents are a .xlsx workbook: a name ending in ".xls" would make
    // spreadsheet programs warn that the contents do not match it.
    QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("xlsx"));
    if (QFileInfo(fileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        fileName = fileName.left(fileName.size() - 3) + QStringLiteral("xlsx");
    WorkbookWriter writer = WorkbookWriter::forReadings();
    const QList<DmmData *> readings = activeItem ? activeItem->dataList() : QList<DmmData *>();
    if (activeItem && activeItem->inspection().hasRequirements())
        writer.setSummary(QStringLiteral("Summary"),
                          inspectionSummary(activeItem->name(), activeItem->inspection(), inspection, readings));
    const bool written =
        writer.write(fileName, dataModel->rowCount(), ReadingRow::sheetCells(*dataModel, readings));
    showExportResult(written, chosen, fileName, writer.errorString());
}

void Widget::on_actionImport_triggered()
{
    importExcel();
}

void Widget::importExcel()
{
    const QString fileName = QFileDialog::getOpenFileName(this, tr("Import the datas from a excel file."), QString(),
                                                          QStringLiteral("Excel File(*.xlsx *.xls)"));
    if (fileName.isEmpty())
        return;

    // The file is read on a thread of its own while the window keeps
    // painting. Until the progress dialog shows (only when the read takes a
    // while) the window takes no input, so that nothing changes under the
    // import; the dialog then blocks it, and can cancel the read.
    ui->tvItems->setEnabled(false);
    QProgressDialog progress(tr("Reading %1").arg(QFileInfo(fileName).fileName()), tr("Cancel"), 0, 1000, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    progress.setAutoReset(false);
    WorkbookImport import;
    bool finished = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &progress, [&] { progress.setValue(import.progress()); });
    connect(&progress, &QProgressDialog::canceled, &import, &WorkbookImport::cancel);
    connect(&import, &WorkbookImport::finished, this, [&finished] { finished = true; });
    import.start(fileName);
    poll.start(progressIntervalMs);
    while (!finished) {
        const QEventLoop::ProcessEventsFlags input =
            progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(input | QEventLoop::WaitForMoreEvents);
    }
    poll.stop();
    // Also keeps a dialog that never showed from showing later.
    progress.reset();

    const QList<DmmData *> readings = import.takeReadings();
    const QVector<int> numbers = import.numbers();
    const SkippedRows skipped = import.skippedRows();
    QString failure;
    if (!import.errorString().isEmpty())
        failure = import.errorString();
    // Rows that all failed bring nothing, not an empty item; a sheet with no
    // rows at all still gives one.
    else if (readings.isEmpty() && skipped.count() > 0)
        failure = tr("No row is a reading.") + QLatin1Char('\n') + skipped.text();
    if (import.wasCancelled() || !failure.isEmpty()) {
        ui->tvItems->setEnabled(true);
        if (!failure.isEmpty())
            QMessageBox::information(this, QString(), tr("The datas is imported failed.") + QLatin1Char('\n') + failure);
        return;
    }

    int counter = 1;
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        const QModelIndex group = itemModel->index(row, 0);
        counter += isImportItem(group);
        for (int child = 0; child < itemModel->rowCount(group); ++child)
            counter += isImportItem(itemModel->index(child, 0, group));
    }
    newItem(QStringLiteral("Import%1").arg(counter), ItemData::ImportData);

    // The item takes its unit first, so that its statistics are counted once,
    // slice by slice. The window paints between the slices but takes no
    // input until the readings are all in.
    if (!readings.isEmpty())
        activeItem->setUnit(import.shownUnit());
    {
        const BusyNotice busy(ui->statusBar,
                              tr("Adding %1 readings to %2...").arg(readings.size()).arg(activeItem->name()));
        for (int i = 0; i < readings.size(); ++i) {
            activeItem->appendData(readings.at(i), false);
            if ((i + 1) % readingsPerSlice == 0) {
                activeItem->updateStatistics();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
    }

    // "Imported" is said only once the readings are in the session store.
    const bool saved = saveImportedReadings(activeItem, readings);
    ui->tvItems->setEnabled(true);
    activeItem->updateStatistics();
    // A workbook written for an inspected item carries its job details and
    // requirements on its "Summary" sheet: they come back with the readings.
    WorkbookReader summaryReader(summaryColumns);
    SummarySheet summary;
    if (summaryReader.read(fileName, QStringLiteral("Summary")))
        summary = SummarySheet::read(summaryReader.rows(), summaryReader.firstRowNumber());
    if (summary.found) {
        activeItem->setInspection(summary.settings);
        storeItemSettingsChanged(activeItem);
        applyImportedExclusions(summary, numbers);
    }
    refreshItemView();
    QString message = saved ? tr("The datas is imported successfully.")
                            : tr("%1 holds the readings of the workbook, but they are not all saved yet: the session "
                                 "store %2 cannot be written (%3). They are saved as soon as it can be.")
                                  .arg(activeItem->name(), QDir::toNativeSeparators(sessionStore->filePath()),
                                       sessionStore->failure());
    if (skipped.count() > 0)
        message += QLatin1Char('\n') + skipped.text();
    if (!summary.faults.isEmpty())
        message += QLatin1Char('\n') + tr("Not taken from the Summary sheet:") + QLatin1Char('\n')
                   + summary.faults.join(QLatin1Char('\n'));
    QMessageBox::information(this, QString(), message);
}

// The exclusions of a Summary sheet name the readings by their numbers in the
// first column: a row skipped on the way shifts none of them. A number that
// no reading has, or that two have, excludes nothing and is named.
void Widget::applyImportedExclusions(SummarySheet &summary, const QVector<int> &numbers)
{
    QHash<int, int> indexOf;
    for (int i = 0; i < numbers.size(); ++i) {
        if (summary.exclusions.contains(numbers.at(i)))
            indexOf[numbers.at(i)] = indexOf.contains(numbers.at(i)) ? -1 : i;
    }
    QList<int> excluded = summary.exclusions.keys();
    std::sort(excluded.begin(), excluded.end());
    for (int number : excluded) {
        const int index = indexOf.value(number, -1);
        if (index < 0) {
            summary.faults << tr("the excluded reading %1: %2").arg(number).arg(
                indexOf.contains(number) ? tr("two readings have that number") : tr("no reading has that number"));
            continue;
        }
        const QString &reason = summary.exclusions.value(number);
        if (activeItem->setExclusion(index, reason))
            storeExclusion(activeItem, index, reason);
    }
}
