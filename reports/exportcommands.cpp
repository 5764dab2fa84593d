#include "exportcommands.h"

#include "dlgexport.h"
#include "exportfile.h"
#include "pdfreport.h"
#include "readingscsv.h"
#include "workbookwriter.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "reports/inspectionsummary.h"
#include "reports/readingrow.h"
#include "session/session.h"
#include "session/sessiongauges.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMessageBox>
#include <QTabWidget>

namespace {
// Asks for a JPG file and saves a picture there, in the image format its
// suffix names. Without a suffix the name would name no image format and
// nothing would be saved, so ".jpg" is added. A failed save leaves no file.
void exportPicture(QWidget *window, const QString &caption, const QString &failure, const QPixmap picture)
{
    const QString chosen = QFileDialog::getSaveFileName(window, caption, QStringLiteral("."),
                                                        QStringLiteral("JPG File(*.jpg)"));
    if (chosen.isEmpty())
        return;
    const QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("jpg"));
    const QByteArray format = QFileInfo(fileName).suffix().toLatin1();
    QString error;
    QString writerError;
    const bool saved = !picture.isNull() && ExportFile::save(fileName, [&](QIODevice *device) {
        QImageWriter writer(device, format);
        const bool written = writer.write(picture.toImage());
        writerError = writer.errorString();
        return written;
    }, &error);
    if (!saved)
        QMessageBox::warning(window, QString(), failure + QLatin1Char('\n')
                                                    + ExportFile::failureReason(fileName, error.isEmpty() ? writerError : error));
}
}

ExportCommands::ExportCommands(Session *session, const Views &views, const QList<ReportColumn *> &reportColumns,
                               QString &sceneFile, QWidget *window)
    : QObject(window)
    , session(session)
    , views(views)
    , reportColumns(reportColumns)
    , sceneFile(sceneFile)
    , window(window)
{
}

void ExportCommands::exportChosen()
{
    dlgExport dialog;
    dialog.setSceneFile(sceneFile);
    const int result = dialog.exec();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (result == QDialog::Accepted) {
        switch (dialog.exportType()) {
        case 0:
            exportExcel();
            break;
        case 1:
            showEveryPage();
            exportPicture(window, tr("Export the histogram to a picture."), tr("The datas is exported failed."),
                          views.histogram->picture());
            break;
        case 2:
            showEveryPage();
            exportPicture(window, tr("Export the chart to a picture."), tr("The datas is exported failed."),
                          views.chart->picture());
            break;
        case 3:
            showEveryPage();
            if (QFileInfo::exists(dialog.sceneFile()))
                sceneFile = dialog.sceneFile();
            exportPdf(dialog.sceneFile());
            break;
        case 4:
            exportCsv();
            break;
        default:
            break;
        }
    }
    QGuiApplication::restoreOverrideCursor();
}

// The histogram and the chart compose their pictures when they paint: show
// every page up to the chart once so that both pictures exist and are up to
// date. The pages after it compose no picture.
void ExportCommands::showEveryPage()
{
    QTabWidget *tabs = views.tabs;
    const int current = tabs->currentIndex();
    const int pictures = tabs->indexOf(views.chart) + 1;
    for (int page = 0; page < pictures; ++page) {
        tabs->setCurrentIndex(page);
        delay(10);
    }
    tabs->setCurrentIndex(current);
}

void ExportCommands::delay(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

void ExportCommands::exportExcel()
{
    const QString chosen = QFileDialog::getSaveFileName(window, tr("Export the datas to a excel file."), QString(),
                                                        QStringLiteral("Excel File(*.xlsx)"));
    if (chosen.isEmpty())
        return;
    // The contents are a .xlsx workbook: a name ending in ".xls" would make
    // spreadsheet programs warn that the contents do not match it.
    QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("xlsx"));
    if (QFileInfo(fileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        fileName = fileName.left(fileName.size() - 3) + QStringLiteral("xlsx");
    WorkbookWriter writer = WorkbookWriter::forReadings();
    const ItemData *item = session->activeItem();
    const QList<DmmData *> readings = item ? item->dataList() : QList<DmmData *>();
    // A Summary goes with an item judged by requirements or taken with a known gauge.
    const GaugeRecord gauge = item ? session->gauges()->recordOf(item) : GaugeRecord();
    if (item && (item->inspection().hasRequirements() || !gauge.isEmpty()))
        writer.setSummary(QStringLiteral("Summary"),
                          inspectionSummary(item->name(), item->inspection(), session->statistics(), readings, gauge));
    const bool written =
        writer.write(fileName, views.model->rowCount(), ReadingRow::sheetCells(*views.model, readings));
    showExportResult(written, chosen, fileName, writer.errorString());
}

void ExportCommands::exportPdf(const QString &sceneFile)
{
    const QString chosen = QFileDialog::getSaveFileName(window, tr("Export the datas to a pdf file."), QString(),
                                                        QStringLiteral("PDF file(*.pdf)"));
    if (chosen.isEmpty())
        return;
    const QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("pdf"));
    PdfReport report(*views.model, reportColumns);
    report.setSceneFile(sceneFile);
    report.setHistogram(views.histogram->picture());
    report.setChart(views.chart->picture());
    // A failed export, a full disk included, leaves no broken file behind.
    QString error;
    const bool written =
        ExportFile::save(fileName, [&report](QIODevice *device) { return report.write(device); }, &error);
    showExportResult(written, chosen, fileName, error);
}

// The readings of the item as a CSV table, in the item's unit.
void ExportCommands::exportCsv()
{
    const QString chosen = QFileDialog::getSaveFileName(window, tr("Export the readings to a CSV file."), QString(),
                                                        QStringLiteral("CSV File(*.csv)"));
    if (chosen.isEmpty())
        return;
    const QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("csv"));
    const ItemData *item = session->activeItem();
    const QList<DmmData *> readings = item ? item->dataList() : QList<DmmData *>();
    const QString unit = item ? item->unit() : QStringLiteral("um");
    QString error;
    const bool written = ExportFile::save(
        fileName, [&](QIODevice *device) { return ReadingsCsv::write(device, readings, unit); }, &error);
    showExportResult(written, chosen, fileName, error);
}

// The outcome of a workbook, PDF or CSV export. When the file written is not the
// one chosen (a suffix was added or changed), the message names it; a
// failure says why on its second line.
void ExportCommands::showExportResult(bool written, const QString &chosen, const QString &fileName,
                                      const QString &error)
{
    QString text = written ? tr("The datas is exported successfully.") : tr("The datas is exported failed.");
    if (written && fileName != chosen)
        text += QLatin1Char('\n') + QDir::toNativeSeparators(fileName);
    if (!written)
        text += QLatin1Char('\n') + ExportFile::failureReason(fileName, error);
    QMessageBox::information(window, QString(), text);
}
