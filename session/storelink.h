#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVector>

#include "items/readinggauges.h"

class DmmData;
class ItemData;
class ReadingsLoader;
class SessionStore;

// The session's side of the session store: which store item each of the
// session's items is, the store's order numbers of their readings, and the
// stored readings of restored items, read on their first activation.
class StoreLink : public QObject
{
    Q_OBJECT

public:
    explicit StoreLink(SessionStore *store, QObject *parent = nullptr);
    ~StoreLink() override;

    SessionStore *store() const { return m_store; }
    bool knows(const ItemData *item) const { return m_ids.contains(item); }
    qint64 idOf(const ItemData *item) const { return m_ids.value(item); }
    const QHash<const ItemData *, qint64> &ids() const { return m_ids; }

    // An item that is in the store already; its readings are read when it
    // is first activated, unless it holds some of this session.
    void adopt(ItemData *item, qint64 id, bool unloaded);
    void created(ItemData *item);
    void renamed(const ItemData *item);
    void settingsChanged(const ItemData *item);
    void deleted(const ItemData *item);
    void cleared(const ItemData *item);
    void activated(ItemData *item);
    void readingAppended(const ItemData *item, const DmmData *reading, const GaugeKey &gauge = {});
    // The store is told which reading by its order number, never by its
    // row: rows move when stored readings come in front.
    void exclusionChanged(const ItemData *item, int row, const QString &reason);
    // The store was found damaged and started anew: nothing is known of it.
    void forgetAll();

    bool isUnread(const ItemData *item) const { return m_unread.contains(item); }
    bool isLoading(const ItemData *item) const { return m_loads.contains(const_cast<ItemData *>(item)); }
    bool isUnloaded(const ItemData *item) const { return m_unloaded.contains(item); }
    // Reads the item's stored readings on a thread of their own; with
    // `wait`, they are in the item on return.
    void load(ItemData *item, bool wait = false);
    // The item active at start-up reads its readings once the window has
    // been painted, so that a large item does not hold up the first frame.
    void windowShown() { m_shown = true; }
    bool isWindowShown() const { return m_shown; }
    // The item that waits for the store (or the window) before reading.
    ItemData *takePending();

signals:
    // Stored readings went in front of the item's readings.
    void readingsArrived(ItemData *item);
    // The item's stored readings could not all be read.
    void unreadable(ItemData *item);
    void busy(const QString &text, QObject *until);

private:
    void take(ItemData *item);

    SessionStore *m_store;
    QHash<const ItemData *, qint64> m_ids;
    QSet<const ItemData *> m_unloaded;
    QHash<ItemData *, ReadingsLoader *> m_loads;
    // The store's order numbers of each item's readings, in the item's order:
    // they name the readings in the store.
    QHash<const ItemData *, QVector<qint64>> m_seqs;
    // Items whose stored readings could not all be read: they take no new
    // readings, which would be saved beside readings they do not show.
    QSet<const ItemData *> m_unread;
    ItemData *m_pending = nullptr;
    bool m_shown = false;
};
