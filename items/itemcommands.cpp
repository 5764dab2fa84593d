// The item tree and the item commands of the main window: New, Rename,
// Delete, Set to active, the item tool bar, and the reload of every view of
// the active item.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/busynotice.h"
#include "charts/chartpoint.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dmmdata.h"
#include "device/interfaces.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "inspection/areatemplate.h"

#include <QDebug>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>

#include <functional>
#include <optional>

namespace {
const int storeGroupRow = 0;
// Items this large take long enough to show that the window says so.
const int manyReadings = 100000;
const int liveGroupRow = 1;

ItemData *itemOf(const QModelIndex &index)
{
    return index.data(TvItemModel::ItemDataRole).value<ItemData *>();
}

// Calls `visit` for every node below `parent`, children before their parent.
void forEachNode(QAbstractItemModel *model, const std::function<void(const QModelIndex &)> &visit,
                 const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        forEachNode(model, visit, index);
        visit(index);
    }
}

// Group nodes (Live Data, Team and its inspectors) hold items but are none.
bool isGroup(const ItemData *item)
{
    return !item || item->type() == ItemData::LiveData;
}

// The team store's nodes: another inspector's item, or the "Team" group or
// an inspector's node (groups other than "Live Data"). None of them is
// renamed or deleted here.
bool isTeamNode(const QModelIndex &index, const QStandardItem *liveGroup)
{
    const ItemData *item = itemOf(index);
    return item && (item->type() == ItemData::TeamData || (isGroup(item) && index != liveGroup->index()));
}

QStandardItem *newNode(const QIcon &icon, const QString &text, ItemData *item)
{
    auto *node = new QStandardItem(icon, text);
    node->setData(QVariant::fromValue(item), TvItemModel::ItemDataRole);
    return node;
}
}

void Widget::initItemTree()
{
    ui->tvItems->setHeaderHidden(true);
    ui->tvItems->setAnimated(true);
    ui->tvItems->header()->setStretchLastSection(true);
    ui->tvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);

    itemModel = new TvItemModel(this);
    itemModel->setHorizontalHeaderLabels({tr("Name")});
    const QString storeName = tr("Store Data");
    const QString liveName = tr("Live Data");
    QStandardItem *storeGroup = newNode(QIcon(QStringLiteral(":/image/rom.png")), storeName,
                                        new ItemData(storeName, ItemData::StoreData));
    itemModel->appendRow(storeGroup);
    liveGroupItem = newNode(QIcon(QStringLiteral(":/image/live.png")), liveName,
                            new ItemData(liveName, ItemData::LiveData));
    itemModel->appendRow(liveGroupItem);
    // With nothing to bring back, the tree starts with Measure1.
    const QModelIndex restored = restoreSession(storeGroup);
    if (!liveGroupItem->hasChildren()) {
        auto *item = new ItemData(QStringLiteral("Measure%1").arg(1), ItemData::MeasureData);
        appendItemNode(item);
        storeItemCreated(item);
    }

    ui->tvItems->setModel(itemModel);
    ui->tvItems->expandAll();
    const QModelIndex first = restored.isValid() ? restored : liveGroupItem->child(0)->index();
    itemSetToActive(first);
    ui->tvItems->setCurrentIndex(first);
    slotCurrentRowChanged(first, QModelIndex());
}

// The items are not children of the model, so the window deletes them, at
// every depth of the tree.
void Widget::deleteAllItems()
{
    forEachNode(itemModel, [](const QModelIndex &index) { delete itemOf(index); });
}

// A measurement or imported item's node, last below "Live Data".
QStandardItem *Widget::appendItemNode(ItemData *item)
{
    QStandardItem *node = newNode(itemIcon, item->name(), item);
    liveGroupItem->appendRow(node);
    return node;
}

ItemData *Widget::storeDataItem() const
{
    return itemOf(itemModel->index(storeGroupRow, 0));
}

void Widget::endRecording()
{
    running = false;
    updateRecordingActions();
}

// A command that ends a recording says so, with the reason, in the status
// bar and the log.
void Widget::stopRecordingBecause(const QString &reason)
{
    const bool wasRecording = running;
    endRecording();
    if (wasRecording)
        slotMessage(tr("Recording stopped: %1").arg(reason));
}

void Widget::newItem(QString name, ItemData::DataType type, const InspectionSettings &inspection)
{
    if (name.isEmpty())
        return;
    stopRecordingBecause(tr("new item \"%1\" was created.").arg(name));
    auto *item = new ItemData(name, type);
    item->setInspection(inspection);
    const QModelIndex index = appendItemNode(item)->index();
    storeItemCreated(item);
    if (!inspection.isEmpty())
        storeItemSettingsChanged(item);
    itemSetToActive(index);
    ui->tvItems->setCurrentIndex(index);
    slotCurrentRowChanged(index, QModelIndex());
}

void Widget::itemSetToActive(QModelIndex index)
{
    if (!index.isValid())
        return;
    ItemData *item = itemOf(index);
    if (isGroup(item) || item == activeItem)
        return;
    stopRecordingBecause(tr("item \"%1\" was made active.").arg(item->name()));
    // Filling the views with a large item holds the window for a moment: it
    // says so. A stored item's readings are read meanwhile, and say so too.
    std::optional<BusyNotice> busy;
    if (item->dataList().size() >= manyReadings)
        busy.emplace(ui->statusBar,
                     tr("Showing the %1 readings of %2...").arg(item->dataList().size()).arg(item->name()));
    activeItem = item;
    activeItem->setUnit(QStringLiteral("um"));
    storeItemActivated(activeItem);
    dataModel->setItem(activeItem);

    forEachNode(itemModel, [this](const QModelIndex &node) { itemModel->setData(node, false, TvItemModel::ActiveRole); });
    itemModel->setData(index, true, TvItemModel::ActiveRole);

    updateRecordingActions();
    refreshItemView();
}

void Widget::on_tvItems_activated(QModelIndex index)
{
    itemSetToActive(index);
}

void Widget::on_actionItemSetToActive_triggered()
{
    itemSetToActive(ui->tvItems->currentIndex());
}

void Widget::on_actionItemNew_triggered()
{
    int n = 1;
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        const QModelIndex group = itemModel->index(row, 0);
        if (itemOf(group)->name().startsWith(QLatin1String("Measure")))
            ++n;
        for (int child = 0; child < itemModel->rowCount(group); ++child) {
            if (itemOf(itemModel->index(child, 0, group))->name().startsWith(QLatin1String("Measure")))
                ++n;
        }
    }
    // The next area of a job starts with the requirements of the active item.
    const InspectionSettings inspection = activeItem ? nextAreaSettings(activeItem->inspection()) : InspectionSettings();
    const QString name = QInputDialog::getText(this, QString(), tr("Name:"), QLineEdit::Normal,
                                               QStringLiteral("Measure%1").arg(n))
                             .trimmed();
    if (!name.isEmpty())
        newItem(name, ItemData::MeasureData, inspection);
}

void Widget::on_actionItemRename_triggered()
{
    const QModelIndex index = ui->tvItems->currentIndex();
    if (!index.isValid() || index == itemModel->index(storeGroupRow, 0) || isTeamNode(index, liveGroupItem))
        return;
    const QString name = QInputDialog::getText(this, QString(), tr("New name:"), QLineEdit::Normal,
                                               index.data().toString())
                             .trimmed();
    if (name.isEmpty())
        return;
    const QString oldName = itemOf(index)->name();
    itemOf(index)->setName(name);
    itemModel->itemRenamed(index);
    storeItemRenamed(itemOf(index));
    stopRecordingBecause(tr("item \"%1\" was renamed to \"%2\".").arg(oldName, name));
}

void Widget::on_actionItemDelete_triggered()
{
    // Only measurement items can go: deleting a group node would leave the
    // items below it, and the window's pointer to "Live Data", dangling.
    const QModelIndex index = ui->tvItems->currentIndex();
    if (!index.isValid() || !index.parent().isValid() || isTeamNode(index, liveGroupItem))
        return;
    if (QMessageBox::question(this, QString(), tr("Are you sure delete this item?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;

    dataModel->clearData();
    histogram->clearValues();
    ui->chart->clearPoints();

    ItemData *item = itemOf(index);
    const bool wasActive = item == activeItem;
    const QString name = item->name();
    storeItemDeleted(item);
    delete item;
    itemModel->removeRow(index.row(), index.parent());
    activeItem = nullptr;
    dataModel->setItem(nullptr);
    // Recording into no item would drop every later reading unseen, and Start
    // is not offered with no item to record into.
    stopRecordingBecause(tr("item \"%1\" was deleted.").arg(name));
    refreshReadouts();
    reloadInspection();
    if (wasActive)
        itemSetToActive(ui->tvItems->currentIndex());
}

QList<QAction *> Widget::itemActionsFor(const QModelIndex &index) const
{
    if (isTeamNode(index, liveGroupItem))
        return itemOf(index)->type() == ItemData::TeamData ? QList<QAction *>{ui->actionItemSetToActive}
                                                             : QList<QAction *>{};
    if (index.parent().isValid())
        return {ui->actionItemSetToActive, ui->actionItemRename, ui->actionItemNew, ui->actionItemDelete};
    if (index.row() == storeGroupRow)
        return {ui->actionItemSetToActive, ui->actionItemDownload};
    if (index.row() == liveGroupRow)
        return {ui->actionItemNew};
    return {};
}

void Widget::slotCurrentRowChanged(QModelIndex current, QModelIndex)
{
    if (!current.isValid())
        return;
    ui->itemToolBar->clear();
    ui->itemToolBar->addActions(itemActionsFor(current));
}

void Widget::slotItemModeleditDataChanged(QModelIndex index)
{
    if (index.row() != 0)
        qDebug() << "slotItemModeleditDataChanged  " << index.data();
}

void Widget::refreshItemView()
{
    if (running || !activeItem)
        return;
    reloadItemView();
}

// Every view of the active item emptied and filled again from the item, in
// the item's unit.
void Widget::reloadItemView()
{
    dataModel->clearData();
    dataModel->setDataList(activeItem->dataList());
    ui->tv->scrollToBottom();
    fillCharts();

    // Activation sets the unit without a recount: statistics taken in the
    // old unit are taken again. An item never counted keeps its "0" texts.
    if (activeItem->statistics()->count > 0)
        activeItem->updateStatistics();
    refreshReadouts();
    reloadInspection();
}

// The histogram and the trend chart of the active item's readings, in the
// item's unit; excluded readings are left out of both.
void Widget::fillCharts()
{
    const QString unit = activeItem->unit();
    const bool um = unit == QLatin1String("um");
    const QList<DmmData *> readings = activeItem->dataList();
    QList<double> values;
    QList<ChartPoint *> points;
    values.reserve(readings.size());
    points.reserve(readings.size());
    for (const DmmData *reading : readings) {
        if (reading->isExcluded())
            continue;
        const double value = ItemData::plotValueIn(reading, unit);
        values.append(value);
        points.append(new ChartPoint(value, reading->time(), QVariant()));
    }

    const QString title = thicknessTitle(unit);
    histogram->clearValues();
    histogram->setYTitle(title);
    histogram->setDecimals(um ? 1 : 2);
    histogram->addValues(values);

    ui->chart->clearPoints();
    ui->chart->setYTitle(title);
    ui->chart->setDecimals(um ? 1 : 2);
    ui->chart->appendPoints(points, 0);
}

// Any unit but one spelled "um" in any case is titled as mils.
QString Widget::thicknessTitle(const QString &unit) const
{
    return unit.toLower() == QLatin1String("um") ? tr("Thickness(um)") : tr("Thickness(mil)");
}

// The large readouts show the active item's latest reading in the item's
// unit and its statistics; with no reading, or no active item, the empty
// state the window starts with.
void Widget::refreshReadouts()
{
    const QList<DmmData *> readings = activeItem ? activeItem->dataList() : QList<DmmData *>();
    const QString unit = activeItem ? activeItem->unit() : QStringLiteral("um");
    ui->lcdUnit->setText(unit);
    if (readings.isEmpty()) {
        ui->lcdValue->setText(QStringLiteral("00000"));
        ui->lcdBasis->setText(QStringLiteral("Fe"));
    } else {
        const DmmData *latest = readings.constLast();
        ui->lcdValue->setText(ItemData::textIn(latest, unit));
        ui->lcdBasis->setText(latest->basis());
    }
    refreshStatistics();
}

void Widget::refreshStatistics()
{
    if (!activeItem) {
        ui->lcdNum->setText(QStringLiteral("Num:0"));
        ui->lcdAvg->setText(QStringLiteral("Avg:0"));
        ui->lcdMin->setText(QStringLiteral("Min:0"));
        ui->lcdMax->setText(QStringLiteral("Max:0"));
        return;
    }
    const ItemStatistics *statistics = activeItem->statistics();
    ui->lcdNum->setText(QStringLiteral("Num:") + QString::number(statistics->count));
    ui->lcdAvg->setText(QStringLiteral("Avg:") + statistics->average);
    ui->lcdMin->setText(QStringLiteral("Min:") + statistics->minimum);
    ui->lcdMax->setText(QStringLiteral("Max:") + statistics->maximum);
}
