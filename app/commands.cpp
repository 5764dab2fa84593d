// The window's commands and slots, each carried out by the module it
// belongs to.
#include "widget.h"
#include "ui_widget.h"

#include "device/gaugecommands.h"
#include "device/gaugedownload.h"
#include "items/itemcommands.h"
#include "items/readingviews.h"
#include "reports/exportcommands.h"
#include "session/session.h"

#include <QDebug>

// Hands the name, type and inspection settings to the session, which creates the item.
void Widget::newItem(QString name, ItemData::DataType type, const InspectionSettings &inspection)
{
    session->createItem(name, type, inspection);
}

// Activation in the tree and the Set to Active command both reach the session's activate through
// this method.
void Widget::itemSetToActive(QModelIndex index)
{
    session->activate(index);
}

void Widget::on_tvItems_activated(QModelIndex index)
{
    itemSetToActive(index);
}

void Widget::on_actionItemSetToActive_triggered()
{
    itemSetToActive(ui->tvItems->currentIndex());
}

// The item commands object carries out New, Rename and Delete; these slots only forward to it.
void Widget::on_actionItemNew_triggered()
{
    items->newItem();
}

void Widget::on_actionItemRename_triggered()
{
    items->renameItem();
}

void Widget::on_actionItemDelete_triggered()
{
    items->deleteItem();
}

// Only the new current index is passed on; the previous one is not used.
void Widget::slotCurrentRowChanged(QModelIndex current, QModelIndex)
{
    items->currentRowChanged(current);
}

// A change to row 0 is not logged; for any other row the index's data goes to the debug output.
void Widget::slotItemModeleditDataChanged(QModelIndex index)
{
    if (index.row() != 0)
        qDebug() << "slotItemModeleditDataChanged  " << index.data();
}

void Widget::refreshItemView()
{
    views->refresh();
}

void Widget::refreshStatistics()
{
    views->refreshStatistics();
}

// The gauge's opened, closed, port refresh and live display signals are each passed to the gauge
// commands object.
void Widget::slotDmmOpened()
{
    gauge->opened();
}

void Widget::slotDmmClosed()
{
    gauge->closed();
}

void Widget::slotUSBRefreshed()
{
    gauge->portsChanged();
}

void Widget::on_actionStart_triggered()
{
    gauge->start();
}

void Widget::on_actionStop_triggered()
{
    gauge->stop();
}

void Widget::slotDmmDisplay(const DmmData *data)
{
    gauge->display(data);
}

// The Download command, the stored-reading count and the stored-reading display all go to the
// download object.
void Widget::on_actionItemDownload_triggered()
{
    download->download();
}

void Widget::slotStoreNum(int total, int num)
{
    download->storeCount(total, num);
}

void Widget::slotDisplayStore(const DmmData *data)
{
    download->displayStore(data);
}

void Widget::on_actionExport_triggered()
{
    exports->exportChosen();
}

// Import goes through importExcel, so the menu command and any direct caller both reach the export
// commands object's importExcel.
void Widget::on_actionImport_triggered()
{
    importExcel();
}

void Widget::exportExcel()
{
    exports->exportExcel();
}

void Widget::exportPdf(const QString &sceneFile)
{
    exports->exportPdf(sceneFile);
}

void Widget::importExcel()
{
    exports->importExcel();
}

// The delay is a static function of ExportCommands, so no instance is used.
void Widget::delay(int ms)
{
    ExportCommands::delay(ms);
}
