// The Export command of the main window: the export dialog and the dispatch
// to its outputs, with the JPG pictures of the histogram and the chart.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "items/itemdata.h"
#include "reports/dlgexport.h"
#include "reports/exportfile.h"
#include "reports/readingscsv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMessageBox>

namespace {
// Asks for a JPG file and saves a picture there, in the image format its
// suffix names. Without a suffix the name would name no image format and
// nothing would be saved, so ".jpg" is added. A failed save leaves no file.
void exportPicture(Widget *window, const QString &caption, const QString &failure, const QPixmap picture)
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

void Widget::on_actionExport_triggered()
{
    // The histogram and the chart compose their pictures when they paint:
    // show every page up to the chart once so that both pictures exist and
    // are up to date. The pages after it compose no picture.
    const auto showEveryPage = [this] {
        const int current = ui->tabWidget->currentIndex();
        const int pictures = ui->tabWidget->indexOf(ui->chart) + 1;
        for (int page = 0; page < pictures; ++page) {
            ui->tabWidget->setCurrentIndex(page);
            delay(10);
        }
        ui->tabWidget->setCurrentIndex(current);
    };

    dlgExport dialog;
    dialog.setSceneFile(sceneFileName);
    const int result = dialog.exec();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (result == QDialog::Accepted) {
        switch (dialog.exportType()) {
        case 0:
            exportExcel();
            break;
        case 1:
            showEveryPage();
            exportPicture(this, tr("Export the histogram to a picture."), tr("The datas is exported failed."),
                          histogram->picture());
            break;
        case 2:
            showEveryPage();
            exportPicture(this, tr("Export the chart to a picture."), tr("The datas is exported failed."),
                          ui->chart->picture());
            break;
        case 3:
            showEveryPage();
            if (QFileInfo::exists(dialog.sceneFile()))
                sceneFileName = dialog.sceneFile();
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

// The readings of the item as a CSV table, in the item's unit.
void Widget::exportCsv()
{
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Export the readings to a CSV file."), QString(),
                                                        QStringLiteral("CSV File(*.csv)"));
    if (chosen.isEmpty())
        return;
    const QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("csv"));
    const QList<DmmData *> readings = activeItem ? activeItem->dataList() : QList<DmmData *>();
    const QString unit = activeItem ? activeItem->unit() : QStringLiteral("um");
    QString error;
    const bool written = ExportFile::save(
        fileName, [&](QIODevice *device) { return ReadingsCsv::write(device, readings, unit); }, &error);
    showExportResult(written, chosen, fileName, error);
}

void Widget::delay(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

// The outcome of a workbook, PDF or CSV export. When the file written is not the
// one chosen (a suffix was added or changed), the message names it; a
// failure says why on its second line.
void Widget::showExportResult(bool written, const QString &chosen, const QString &fileName, const QString &error)
{
    QString text = written ? tr("The datas is exported successfully.") : tr("The datas is exported failed.");
    if (written && fileName != chosen)
        text += QLatin1Char('\n') + QDir::toNativeSeparators(fileName);
    if (!written)
        text += QLatin1Char('\n') + ExportFile::failureReason(fileName, error);
    QMessageBox::information(this, QString(), text);
}
