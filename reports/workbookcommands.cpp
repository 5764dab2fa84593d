// The workbook export and the Import command of the main window.
#include "app/widget.h"
#include "ui_widget.h"

#include "device/dmmdata.h"
#include "inspection/inspectionsummary.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"
#include "reports/exportfile.h"
#include "reports/readingrow.h"
#include "reports/workbookreader.h"
#include "reports/workbookwriter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
// The captions and values of the "Summary" sheet's settings.
const int summaryColumns = 2;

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
    if (activeItem && activeItem->inspection().hasRequirements())
        writer.setSummary(QStringLiteral("Summary"), inspectionSummary(activeItem->name(), inspection));
    const bool written = writer.write(fileName, *dataModel);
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

    ui->tvItems->setEnabled(false);
    WorkbookReader reader(ReadingRow::cellCount);
    if (!reader.read(fileName)) {
        ui->tvItems->setEnabled(true);
        QMessageBox::information(this, QString(), tr("The datas is imported failed.") + QLatin1Char('\n')
                                                      + reader.errorString());
        return;
    }
    QList<DmmData *> readings;
    const SkippedRows skipped = ReadingRow::takeReadings(reader, [&readings](DmmData *reading) {
        readings.append(reading);
        return true;
    });
    // Rows that all failed bring nothing, not an empty item; a sheet with no
    // rows at all still gives one.
    if (readings.isEmpty() && skipped.count() > 0) {
        ui->tvItems->setEnabled(true);
        QMessageBox::information(this, QString(), tr("The datas is imported failed.") + QLatin1Char('\n')
                                                      + tr("No row is a reading.") + QLatin1Char('\n')
                                                      + skipped.text());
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

    for (DmmData *reading : readings) {
        activeItem->appendData(reading, false);
        storeReadingAppended(activeItem, reading);
    }

    ui->tvItems->setEnabled(true);
    if (!readings.isEmpty())
        activeItem->setUnit(readings.last()->unit());
    activeItem->updateStatistics();
    // A workbook written for an inspected item carries its job details and
    // requirements on its "Summary" sheet: they come back with the readings.
    WorkbookReader summary(summaryColumns);
    InspectionSettings settings;
    if (summary.read(fileName, QStringLiteral("Summary")) && settingsFromSummary(summary.rows(), &settings)) {
        activeItem->setInspection(settings);
        storeItemSettingsChanged(activeItem);
    }
    refreshItemView();
    QString message = tr("The datas is imported successfully.");
    if (skipped.count() > 0)
        message += QLatin1Char('\n') + skipped.text();
    QMessageBox::information(this, QString(), message);
}
