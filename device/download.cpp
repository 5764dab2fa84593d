// The download of the gauge's stored readings into the "Store Data" item.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dlgdownload.h"
#include "device/dmmdata.h"
#include "device/interfaces.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"

#include <QMessageBox>

void Widget::on_actionItemDownload_triggered()
{
    if (!isGaugeOpen() || !myDmm)
        return;
    // The previous readings stay until the first new one arrives: a gauge
    // that sends nothing must not cost them.
    itemSetToActive(itemModel->index(0, 0));
    downloadTally.start();
    // Already active, the item was not reloaded.
    reloadInspection();
    myDmm->readStore();

    auto *dialog = new DlgDownload(this);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &Widget::updateDowndPos, dialog, &DlgDownload::updatePos);
    dialog->exec();
    reportDownload();
}

// Says what a download that fell short delivered, once its dialog has closed.
void Widget::reportDownload()
{
    QString text;
    switch (downloadTally.outcome()) {
    case DownloadTally::Complete:
        return;
    case DownloadTally::NoAnswer:
        text = tr("The gauge did not answer the download request.");
        break;
    case DownloadTally::Empty:
        text = tr("The gauge sent no readings.");
        break;
    case DownloadTally::Incomplete:
        text = tr("Download incomplete: %1 of %2 readings received")
                   .arg(downloadTally.readings())
                   .arg(downloadTally.announced());
        break;
    }
    slotMessage(text);
    QMessageBox::warning(this, QString(), text);
}

void Widget::slotStoreNum(int total, int num)
{
    downloadTally.progress(total, num);
    emit updateDowndPos(total, num);
}

void Widget::slotDisplayStore(const DmmData *data)
{
    // A plug-in that emits no record has nothing to store.
    if (!data)
        return;
    loadPendingReadings();
    auto *reading = const_cast<DmmData *>(data);
    if (!activeItem || activeItem->type() != ItemData::StoreData) {
        delete reading;
        return;
    }
    if (downloadTally.received()) {
        dataModel->clearData();
        histogram->clearValues();
        ui->chart->clearPoints();
        activeItem->clearData();
        storeItemCleared(activeItem);
        // Stored readings are always shown in micrometres.
        activeItem->setUnit(QStringLiteral("um"));
        const QString title = thicknessTitle(activeItem->unit());
        histogram->setYTitle(title);
        histogram->setDecimals(1);
        ui->chart->setYTitle(title);
        ui->chart->setDecimals(1);
    }
    activeItem->appendData(reading, true);
    storeReadingAppended(activeItem, reading);
    showReading(reading, ItemData::plotValueIn(reading, activeItem->unit()), reading->textUm());
    refreshStatistics();
}
