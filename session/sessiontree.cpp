// The session's tree as the session store gives it back: built at start-up,
// completed by a store that opens late, and started anew when the store was
// found damaged.
#include "session.h"

#include "sessiongauges.h"
#include "storelink.h"

#include "items/tvitemmodel.h"
#include "store/sessionstore.h"

#include <QStandardItem>

void Session::buildGroups()
{
    m_model = new TvItemModel(this);
    m_model->setHorizontalHeaderLabels({tr("Name")});
    const QString storeName = tr("Store Data");
    const QString liveName = tr("Live Data");
    auto *storeGroup = new QStandardItem(QIcon(QStringLiteral(":/image/rom.png")), storeName);
    storeGroup->setData(QVariant::fromValue(new ItemData(storeName, ItemData::StoreData)), TvItemModel::ItemDataRole);
    m_model->appendRow(storeGroup);
    m_liveGroup = new QStandardItem(QIcon(QStringLiteral(":/image/live.png")), liveName);
    m_liveGroup->setData(QVariant::fromValue(new ItemData(liveName, ItemData::LiveData)), TvItemModel::ItemDataRole);
    m_model->appendRow(m_liveGroup);

    auto *sessionStore = new SessionStore(this);
    m_link = new StoreLink(sessionStore, this);
    m_gauges = new SessionGauges(sessionStore, this);
    connect(m_link, &StoreLink::busy, this, &Session::busy);
    connect(m_link, &StoreLink::unreadable, this, &Session::takeUnreadable);
    connect(m_link, &StoreLink::readingsArrived, this, [this](ItemData *item) {
        if (item == m_activeItem)
            emit readingsReplaced();
    });
    connect(sessionStore, &SessionStore::warning, this, &Session::warning);
    connect(sessionStore, &SessionStore::resumed, this, &Session::message);
    connect(sessionStore, &SessionStore::resumed, this, &Session::loadPendingReadings);
    connect(sessionStore, &SessionStore::note, this, &Session::message);
    // A store that opens late brings its items into this session's tree;
    // Store Data shows its stored readings unless this session replaced them.
    connect(sessionStore, &SessionStore::openedLate, this, [this] {
        addStoredItems();
        m_gauges->takeStored();
        ItemData *storeItem = storeDataItem();
        if (storeItem == m_activeItem && m_link->isUnloaded(storeItem)) {
            loadReadings(storeItem, true);
            emit readingsReplaced();
        }
    });
    connect(sessionStore, &SessionStore::restarted, this, &Session::restartTree);
}

void Session::open(const QString &folder, bool checkLater)
{
    store()->open(folder, checkLater);
    m_gauges->takeStored();

    addStoredItems();
    ItemData *storeItem = storeDataItem();
    if (!m_link->knows(storeItem))
        m_link->created(storeItem);
    // With nothing to bring back, the tree starts with Measure1.
    if (!m_liveGroup->hasChildren()) {
        auto *item = new ItemData(QStringLiteral("Measure%1").arg(1), ItemData::MeasureData);
        appendItemNode(item);
        m_link->created(item);
    }
    if (!m_startItem.isValid())
        m_startItem = m_liveGroup->child(0)->index();
}

// The store's items: the Store Data group's own, the others below "Live
// Data"; the one that was active is where the session starts.
void Session::addStoredItems()
{
    ItemData *storeItem = storeDataItem();
    SessionStore *sessionStore = store();
    for (const SessionStore::Item &stored : sessionStore->items()) {
        QStandardItem *node = nullptr;
        ItemData *item = nullptr;
        if (stored.type == ItemData::StoreData && m_link->ids().value(storeItem, stored.id) == stored.id) {
            node = m_model->item(0);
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
            emit message(tr("The session store holds the item \"%1\" of an unknown type (%2). It is not shown and "
                            "is kept as it is.")
                             .arg(stored.name)
                             .arg(stored.type));
            continue;
        }
        // Readings of this session stay; the stored ones of Store Data then
        // come back at the next start, in front of them.
        m_link->adopt(item, stored.id, item->dataList().isEmpty());
        item->setInspection(InspectionSettings::fromJson(stored.settings));
        // An import cut short by the end of the last session is never shown
        // as if whole; one whose readings are all in is marked done.
        if (stored.storedReadings < stored.expectedReadings)
            emit warning(tr("%1: %L2 of %L3 readings were saved before Merido ended.")
                             .arg(stored.name)
                             .arg(stored.storedReadings)
                             .arg(stored.expectedReadings),
                         false);
        else if (stored.expectedReadings)
            sessionStore->expectReadings(stored.id, 0);
        if (stored.id == sessionStore->activeItem())
            m_startItem = node->index();
    }
}

// The items shown came from a store that the check found damaged, now moved
// aside: the tree starts as on a first start.
void Session::restartTree()
{
    ItemData *storeItem = storeDataItem();
    const int found = m_liveGroup->rowCount();
    m_link->forgetAll();
    storeItem->setInspection({});
    m_link->created(storeItem);
    auto *first = new ItemData(QStringLiteral("Measure1"), ItemData::MeasureData);
    const QModelIndex index = appendItemNode(first)->index();
    m_link->created(first);
    activate(index);
    for (int row = 0; row < found; ++row)
        delete itemOf(m_liveGroup->child(row)->index());
    m_liveGroup->removeRows(0, found);
}

// An item whose stored readings could not all be read shows those that could
// and takes no new ones.
void Session::takeUnreadable(ItemData *item)
{
    if (item == m_activeItem)
        stopRecording(tr("the stored readings of \"%1\" could not all be read.").arg(item->name()));
    emit message(tr("\"%1\" shows the readings that could be read and takes no new readings in this session.")
                     .arg(item->name()));
    emit recordingChanged(m_recording);
}
