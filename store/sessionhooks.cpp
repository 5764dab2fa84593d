// The main window's side of the session store: the tree is rebuilt from the
// stored items at start-up, every change of an item is handed to the store,
// and an item's readings are read when it is first activated.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/busynotice.h"
#include "device/dmmdata.h"
#include "inspection/inspectionsettings.h"
#include "items/tvitemmodel.h"
#include "store/readingsloader.h"
#include "store/sessionstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItem>
#include <QTimer>

#include <memory>

namespace {
// Saving a short import shows no progress at all.
const int savingProgressDelayMs = 500;
}

// Adds the stored measurement items below "Live Data" and returns the node
// of the item that was active, or an invalid index.
QModelIndex Widget::restoreSession(QStandardItem *storeGroup)
{
    sessionStore = new SessionStore(this);
    connect(sessionStore, &SessionStore::warning, this, &Widget::slotStoreWarning);
    connect(sessionStore, &SessionStore::resumed, this, &Widget::slotMessage);
    connect(sessionStore, &SessionStore::resumed, this, &Widget::loadPendingReadings);
    connect(sessionStore, &SessionStore::note, this, &Widget::slotMessage);
    // A store that opens late brings its items into this session's tree;
    // Store Data shows its stored readings unless this session replaced them.
    connect(sessionStore, &SessionStore::openedLate, this, [this, storeGroup] {
        addStoredItems(storeGroup);
        ItemData *storeItem = storeDataItem();
        if (storeItem == activeItem && unloadedItems.contains(storeItem)) {
            loadStoredReadings(storeItem, true);
            reloadItemView();
        }
    });
    // The items shown came from a store that the check found damaged, now
    // moved aside: the tree starts as on a first start.
    connect(sessionStore, &SessionStore::restarted, this, [this] {
        ItemData *storeItem = storeDataItem();
        const int found = liveGroupItem->rowCount();
        storeIds.clear();
        unloadedItems.clear();
        readingSeqs.clear();
        unreadItems.clear();
        qDeleteAll(readingLoads);
        readingLoads.clear();
        pendingItem = nullptr;
        storeItem->setInspection({});
        storeItemCreated(storeItem);
        auto *first = new ItemData(QStringLiteral("Measure1"), ItemData::MeasureData);
        const QModelIndex index = appendItemNode(first)->index();
        storeItemCreated(first);
        itemSetToActive(index);
        ui->tvItems->setCurrentIndex(index);
        slotCurrentRowChanged(index, QModelIndex());
        for (int row = 0; row < found; ++row)
            delete liveGroupItem->child(row)->data(TvItemModel::ItemDataRole).value<ItemData *>();
        liveGroupItem->removeRows(0, found);
    });
    // After a session that did not end cleanly the store is checked once
    // the window shows (loadPendingReadings).
    sessionStore->open(SessionStore::folderForNewWindow(), true);

    const QModelIndex active = addStoredItems(storeGroup);
    ItemData *storeItem = storeDataItem();
    if (!storeIds.contains(storeItem))
        storeItemCreated(storeItem);
    return active;
}

// The store's items: the Store Data group's own, the others below "Live
// Data". Returns the node of the item that was active, or an invalid index.
QModelIndex Widget::addStoredItems(QStandardItem *storeGroup)
{
    ItemData *storeItem = storeDataItem();
    QModelIndex active;
    for (const SessionStore::Item &stored : sessionStore->items()) {
        QStandardItem *node = nullptr;
        ItemData *item = nullptr;
        if (stored.type == ItemData::StoreData && storeIds.value(storeItem, stored.id) == stored.id) {
            node = storeGroup;
            item = storeItem;
        } else if (stored.type == ItemData::MeasureData || stored.type == ItemData::ImportData
                   || stored.type == ItemData::StoreData) {
            // A second Store Data item (written by an older version when the
            // store opened late) holds readings shown nowhere else: it is
            // shown as a measurement item.
            const bool second = stored.type == ItemData::StoreData;
            item = new ItemData(stored.name, second ? ItemData::MeasureData : ItemData::DataType(stored.type));
            node = appendItemNode(item);
        } else {
            slotMessage(tr("The session store holds the item \"%1\" of an unknown type (%2). It is not shown and "
                           "is kept as it is.")
                            .arg(stored.name)
                            .arg(stored.type));
            continue;
        }
        storeIds.insert(item, stored.id);
        // Readings of this session stay; the stored ones of Store Data then
        // come back at the next start, in front of them.
        if (item->dataList().isEmpty())
            unloadedItems.insert(item);
        item->setInspection(InspectionSettings::fromJson(stored.settings));
        // An import cut short by the end of the last session is never shown
        // as if whole; one whose readings are all in is marked done.
        if (stored.storedReadings < stored.expectedReadings)
            slotStoreWarning(tr("%1: %L2 of %L3 readings were saved before Merido ended.")
                                 .arg(stored.name)
                                 .arg(stored.storedReadings)
                                 .arg(stored.expectedReadings),
                             false);
        else if (stored.expectedReadings)
            sessionStore->expectReadings(stored.id, 0);
        if (stored.id == sessionStore->activeItem())
            active = node->index();
    }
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
    readingSeqs.remove(item);
    unreadItems.remove(item);
    delete readingLoads.take(item);
    if (pendingItem == item)
        pendingItem = nullptr;
}

void Widget::storeItemCleared(ItemData *item)
{
    sessionStore->clearItem(storeIds.value(item));
    unloadedItems.remove(item);
    readingSeqs.remove(item);
    unreadItems.remove(item);
    // The stored readings being read are gone.
    delete readingLoads.take(item);
}

void Widget::storeReadingAppended(ItemData *item, const DmmData *reading)
{
    readingSeqs[item].append(sessionStore->appendReading(storeIds.value(item), *reading));
}

// The store is told which reading by its order number, never by its row:
// rows move when stored readings come in front.
void Widget::storeExclusion(const ItemData *item, int row, const QString &reason)
{
    const qint64 seq = readingSeqs.value(item).value(row);
    if (seq && storeIds.contains(item))
        sessionStore->excludeReading(storeIds.value(item), seq, reason);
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

// The stored readings are read on a thread of their own, under a busy
// cursor and a status line, while the window goes on; readings that arrive
// meanwhile follow them. With `wait`, they are in the item on return.
void Widget::loadStoredReadings(ItemData *item, bool wait)
{
    // Nothing is read from the store before it is checked and migrated, nor
    // taken as empty while it cannot be opened: the item's readings are read
    // once it can be (loadPendingReadings).
    if (unloadedItems.contains(item) && !sessionStore->canRead() && sessionStore->mode() != SessionStore::Mode::Off) {
        pendingItem = item;
        return;
    }
    if (unloadedItems.remove(item)) {
        if (ReadingsLoader *loader = sessionStore->loadReadingsLater(storeIds.value(item), this)) {
            readingLoads.insert(item, loader);
            // The notice goes when the loader does: once its readings are
            // taken, or when the item goes first.
            auto busy = std::make_shared<BusyNotice>(ui->statusBar,
                                                     tr("Loading the readings of %1...").arg(item->name()));
            connect(loader, &ReadingsLoader::finished, this, [this, item, busy] { takeStoredReadings(item); });
        }
    }
    if (wait && readingLoads.contains(item)) {
        readingLoads.value(item)->wait();
        takeStoredReadings(item);
    }
}

// The readings read go in front of any that arrived meanwhile. An item
// without readings keeps the statistics of a new item ("Avg:0", not "0.0").
void Widget::takeStoredReadings(ItemData *item)
{
    ReadingsLoader *loader = readingLoads.take(item);
    if (!loader)
        return;
    const QList<DmmData *> readings = loader->takeReadings();
    QVector<qint64> &seqs = readingSeqs[item];
    seqs = loader->takeSeqs() + seqs;
    const bool unread = !loader->errorString().isEmpty();
    loader->deleteLater();
    if (unread) {
        unreadItems.insert(item);
        if (item == activeItem)
            stopRecordingBecause(tr("the stored readings of \"%1\" could not all be read.").arg(item->name()));
        slotMessage(tr("\"%1\" shows the readings that could be read and takes no new readings in this session.")
                        .arg(item->name()));
        updateRecordingActions();
    }
    if (readings.isEmpty())
        return;
    item->prependData(readings);
    if (item == activeItem)
        reloadItemView();
}

// Reads the start-up item's readings if it is still waiting; anything that
// adds readings to the active item calls it first, so the stored ones stay
// in front.
void Widget::loadPendingReadings()
{
    // After an unclean end the store is checked first, on a thread of its
    // own while the window goes on; the readings are read once it is known
    // sound (or the store was moved aside and they are gone).
    if (sessionStore->mode() == SessionStore::Mode::Checking) {
        if (sessionStore->startCheck()) {
            auto busy = std::make_shared<BusyNotice>(
                ui->statusBar, tr("Checking the session store, as Merido did not end cleanly last time..."));
            auto done = std::make_shared<QMetaObject::Connection>();
            *done = connect(sessionStore, &SessionStore::checked, this, [this, busy, done] {
                disconnect(*done);
                loadPendingReadings();
                showPhotos();
            });
        }
        return;
    }
    ItemData *item = pendingItem;
    pendingItem = nullptr;
    if (item && item == activeItem)
        loadStoredReadings(item);
}

// An import's readings go to the store as fast as it writes them, never
// more than SessionStore::queueLimit changes ahead, under a progress that
// says so. True once every one is in the store (or this session is not
// saved at all); false when the store cannot be written now: the rest then
// waits in memory, as any change does, and Close asks before it is lost.
bool Widget::saveImportedReadings(ItemData *item, const QList<DmmData *> &readings)
{
    const qint64 id = storeIds.value(item);
    const int count = readings.size();
    QProgressDialog progress(this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(savingProgressDelayMs);
    progress.setAutoReset(false);
    progress.setRange(0, qMax(1, count));
    // Written before the first reading, and cleared after the last.
    sessionStore->expectReadings(id, count);
    int queued = 0;
    for (;;) {
        const SessionStore::Mode mode = sessionStore->mode();
        const bool writing = mode == SessionStore::Mode::Saving || mode == SessionStore::Mode::Checking;
        const bool allQueued = queued == count;
        while (queued < count && (!writing || sessionStore->queuedChanges() < SessionStore::queueLimit))
            storeReadingAppended(item, readings.at(queued++));
        if (!allQueued && queued == count)
            sessionStore->expectReadings(id, 0);
        if (!writing)
            return mode == SessionStore::Mode::Off;
        if (sessionStore->queuedChanges() == 0)
            return true;
        const int saved = queued - sessionStore->unsavedReadings().value(id);
        progress.setLabelText(tr("Saving %1: %L2 of %L3 readings...").arg(item->name()).arg(saved).arg(count));
        progress.setValue(saved);
        const QEventLoop::ProcessEventsFlags input =
            progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(input | QEventLoop::WaitForMoreEvents);
    }
}

// Close writes what is queued. When the store cannot be written, the user is
// told how many readings would be lost and decides: try again, export them
// to a workbook first, close anyway, or not close.
bool Widget::sessionSavedForClose()
{
    for (;;) {
        sessionStore->flush();
        if (sessionStore->mode() != SessionStore::Mode::Retrying)
            return true;
        const QHash<qint64, int> unsaved = sessionStore->unsavedReadings();
        int readings = 0;
        QStringList items;
        for (auto it = storeIds.cbegin(); it != storeIds.cend(); ++it) {
            if (const int count = unsaved.value(it.value())) {
                readings += count;
                items << QStringLiteral("%1: %2").arg(it.key()->name()).arg(count);
            }
        }
        items.sort();
        const QString where = QDir::toNativeSeparators(sessionStore->filePath());
        QString text = readings
            ? tr("%n reading(s) of this session are not saved yet (%1): the session store %2 cannot be written (%3).",
                 nullptr, readings)
                  .arg(items.join(QStringLiteral(", ")), where, sessionStore->failure())
            : tr("The items of this session are not saved yet: the session store %1 cannot be written (%2).")
                  .arg(where, sessionStore->failure());
        text += QStringLiteral("\n\n") + tr("Try again, export the active item to a workbook first, or close and lose them.");
        QMessageBox box(QMessageBox::Warning, tr("Close"), text, QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("unsavedSessionPrompt"));
        QPushButton *again = box.addButton(tr("Try Again"), QMessageBox::AcceptRole);
        QPushButton *exportFirst = box.addButton(tr("Export to Workbook..."), QMessageBox::ActionRole);
        QPushButton *closeAnyway = box.addButton(tr("Close Anyway"), QMessageBox::DestructiveRole);
        box.setDefaultButton(again);
        box.exec();
        if (box.clickedButton() == closeAnyway)
            return true;
        if (box.clickedButton() == exportFirst)
            exportExcel();
        else if (box.clickedButton() != again)
            return false;
    }
}

void Widget::slotStoreWarning(const QString &message, bool again)
{
    slotMessage(message);
    if (again)
        return;
    // Not from inside the store's work, and not before the window shows. A
    // failure found by Close is told by Close's own question.
    QTimer::singleShot(0, this, [this, message] {
        if (!findChild<QMessageBox *>(QStringLiteral("unsavedSessionPrompt")))
            QMessageBox::warning(this, QString(), message);
    });
}
