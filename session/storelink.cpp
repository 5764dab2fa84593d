#include "storelink.h"

#include "device/dmmdata.h"
#include "inspection/inspectionsettings.h"
#include "items/itemdata.h"
#include "store/readingsloader.h"
#include "store/sessionstore.h"

StoreLink::StoreLink(SessionStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

StoreLink::~StoreLink()
{
    qDeleteAll(m_loads);
}

void StoreLink::adopt(ItemData *item, qint64 id, bool unloaded)
{
    m_ids.insert(item, id);
    if (unloaded)
        m_unloaded.insert(item);
}

void StoreLink::created(ItemData *item)
{
    m_ids.insert(item, m_store->createItem(item->name(), item->type()));
}

void StoreLink::renamed(const ItemData *item)
{
    m_store->renameItem(m_ids.value(item), item->name());
}

void StoreLink::settingsChanged(const ItemData *item)
{
    const InspectionSettings &settings = item->inspection();
    m_store->setItemSettings(m_ids.value(item), settings.isEmpty() ? QString() : settings.toJson());
}

void StoreLink::deleted(const ItemData *item)
{
    m_store->deleteItem(m_ids.take(item));
    cleared(item);
    if (m_pending == item)
        m_pending = nullptr;
}

void StoreLink::cleared(const ItemData *item)
{
    if (m_ids.contains(item))
        m_store->clearItem(m_ids.value(item));
    m_unloaded.remove(item);
    m_seqs.remove(item);
    m_unread.remove(item);
    // The stored readings being read are gone.
    delete m_loads.take(const_cast<ItemData *>(item));
}

// The first activation of a restored item reads its readings; at start-up
// that waits until the window has been painted.
void StoreLink::activated(ItemData *item)
{
    if (m_shown)
        load(item);
    else
        m_pending = item;
    m_store->setActiveItem(m_ids.value(item));
}

void StoreLink::readingAppended(const ItemData *item, const DmmData *reading, const GaugeKey &gauge)
{
    m_seqs[item].append(m_store->appendReading(m_ids.value(item), *reading, gauge));
}

void StoreLink::exclusionChanged(const ItemData *item, int row, const QString &reason)
{
    const qint64 seq = m_seqs.value(item).value(row);
    if (seq && m_ids.contains(item))
        m_store->excludeReading(m_ids.value(item), seq, reason);
}

void StoreLink::forgetAll()
{
    m_ids.clear();
    m_unloaded.clear();
    m_seqs.clear();
    m_unread.clear();
    qDeleteAll(m_loads);
    m_loads.clear();
    m_pending = nullptr;
}

ItemData *StoreLink::takePending()
{
    ItemData *item = m_pending;
    m_pending = nullptr;
    return item;
}

// The stored readings are read on a thread of their own while the window
// goes on; readings that arrive meanwhile follow them.
void StoreLink::load(ItemData *item, bool wait)
{
    // Nothing is read from the store before it is checked and migrated, nor
    // taken as empty while it cannot be opened: the item's readings are read
    // once it can be.
    if (m_unloaded.contains(item) && !m_store->canRead() && m_store->mode() != SessionStore::Mode::Off) {
        m_pending = item;
        return;
    }
    if (m_unloaded.remove(item)) {
        if (ReadingsLoader *loader = m_store->loadReadingsLater(m_ids.value(item), this)) {
            m_loads.insert(item, loader);
            emit busy(tr("Loading the readings of %1...").arg(item->name()), loader);
            connect(loader, &ReadingsLoader::finished, this, [this, item] { take(item); });
        }
    }
    if (wait && m_loads.contains(item)) {
        m_loads.value(item)->wait();
        take(item);
    }
}

// The readings read go in front of any that arrived meanwhile.
void StoreLink::take(ItemData *item)
{
    ReadingsLoader *loader = m_loads.take(item);
    if (!loader)
        return;
    const QList<DmmData *> readings = loader->takeReadings();
    QVector<qint64> &seqs = m_seqs[item];
    seqs = loader->takeSeqs() + seqs;
    const ReadingGauges gauges = loader->takeGauges();
    const bool unread = !loader->errorString().isEmpty();
    loader->deleteLater();
    if (unread) {
        m_unread.insert(item);
        emit unreadable(item);
    }
    if (readings.isEmpty())
        return;
    item->prependData(readings, gauges);
    emit readingsArrived(item);
}
