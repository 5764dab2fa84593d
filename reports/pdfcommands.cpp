// The PDF report command of the main window.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "items/datamodel.h"
#include "reports/exportfile.h"
#include "reports/pdfreport.h"

#include <QFileDialog>
#include <QMessageBox>

void Widget::exportPdf(const QString &sceneFile)
{
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Export the datas to a pdf file."), QString(),
                                                        QStringLiteral("PDF file(*.pdf)"));
    if (chosen.isEmpty())
        return;
    const QString fileName = ExportFile::withSuffix(chosen, QStringLiteral("pdf"));
    PdfReport report(*dataModel, reportColumns);
    report.setSceneFile(sceneFile);
    report.setHistogram(histogram->picture());
    report.setChart(ui->chart->picture());
    // A failed export, a full disk included, leaves no broken file behind.
    QString error;
    const bool written =
        ExportFile::save(fileName, [&report](QIODevice *device) { return report.write(device); }, &error);
    showExportResult(written, chosen, fileName, error);
}
