// The main window's side of the session store: the tree is rebuilt from the
// stored items at start-up, every change of an item is handed to the store,
// and an item's readings are read when it is first activated.
#include "app/widget.h"

#include "device/dmmdata.h"
#include "inspection/inspectionsettings.h"
#include "items/tvitemmodel.h"
#include "store/sessionstore.h"

#include <QMessageBox>
#include <QStandardItem>
#include <QTimer>

// Adds the stored measurement items below "Live Data" and returns the node
// of the item that was active, or an invalid index.
QModelIndex Widget::restoreSession(QStandardItem *storeGroup)
{
    sessionStore = new SessionStore(this);
    connect(sessionStore, &SessionStore::warning, this, &Widget::slotStoreWarning);
    connect(sessionStore, &SessionStore::resumed, this, &Widget::slotMessage);
    sessionStore->open(SessionStore::folderForNewWindow());

    auto *storeItem = storeGroup->data(TvItemModel::ItemDataRole).value<ItemData *>();
    QModelIndex active;
    for (const SessionStore::Item &stored : sessionStore->items()) {
        QStandardItem *node = nullptr;
        ItemData *item = nullptr;
        if (stored.type == ItemData::StoreData && !storeIds.contains(storeItem)) {
            node = storeGroup;
            item = storeItem;
        } else if (stored.type == ItemData::MeasureData || stored.type == ItemData::ImportData) {
            item = new ItemData(stored.name, ItemData::DataType(stored.type));
            node = appendItemNode(item);
        } else {
            continue;
        }
        storeIds.insert(item, stored.id);
        unloadedItems.insert(item);
        item->setInspection(InspectionSettings::fromJson(stored.settings));
        if (stored.id == sessionStore->activeItem())
            active = node->index();
    }
    if (!storeIds.contains(storeItem))
        storeItemCreated(storeItem);
    return active;
}

void Widget::storeItemCreated(ItemData *item)
{
    storeIds.insert(item, sessionStore->createItem(item->name(), item->type()));
}

void Widget::storeItemRenamed(ItemData *item)
{
    sessionStore->renameItem(storeIds.value(item), item->name());
}

void Widget::storeItemSettingsChanged(ItemData *item)
{
    const InspectionSettings &settings = item->inspection();
    sessionStore->setItemSettings(storeIds.value(item), settings.isEmpty() ? QString() : settings.toJson());
}

void Widget::storeItemDeleted(ItemData *item)
{
    sessionStore->deleteItem(storeIds.take(item));
    unloadedItems.remove(item);
    if (pendingItem == item)
        pendingItem = nullptr;
}

void Widget::storeItemCleared(ItemData *item)
{
    sessionStore->clearItem(storeIds.value(item));
    unloadedItems.remove(item);
}

void Widget::storeReadingAppended(ItemData *item, const DmmData *reading)
{
    sessionStore->appendReading(storeIds.value(item), *reading);
}

// The first activation of a restored item reads its readings; at start-up
// that waits until the window has been painted.
void Widget::storeItemActivated(ItemData *item)
{
    if (painted)
        loadStoredReadings(item);
    else
        pendingItem = item;
    sessionStore->setActiveItem(storeIds.value(item));
}

// An item without readings keeps the statistics of a new item ("Avg:0",
// not "0.0").
void Widget::loadStoredReadings(ItemData *item)
{
    if (!unloadedItems.remove(item))
        return;
    const QList<DmmData *> readings = sessionStore->loadReadings(storeIds.value(item));
    for (DmmData *reading : readings)
        item->appendData(reading, false);
    if (!readings.isEmpty())
        item->updateStatistics();
}

// Reads the start-up item's readings if it is still waiting; anything that
// adds readings to the active item calls it first, so the stored ones stay
// in front.
void Widget::loadPendingReadings()
{
    ItemData *item = pendingItem;
    pendingItem = nullptr;
    if (!item || item != activeItem || !unloadedItems.contains(item))
        return;
    loadStoredReadings(item);
    reloadItemView();
}

void Widget::slotStoreWarning(const QString &message, bool again)
{
    slotMessage(message);
    if (again)
        return;
    // Not from inside the store's work, and not before the window shows.
    QTimer::singleShot(0, this, [this, message] { QMessageBox::warning(this, QString(), message); });
}
