#pragma once

#include "store/storechange.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>

class QSqlDatabase;

// The outbox of the team store inside the session store: one row per change
// of an item, in the order made, written by the store's writer in the same
// transaction as the change. A reading's row points at the reading kept in
// the store. An item enters the outbox with its name, type, settings,
// readings so far and their exclusions the first time one of its changes is
// put there, so an item recorded before the team store was set up is shared
// too.
class StoreOutbox
{
public:
    // Rows at most in one statement of readings.
    static constexpr int readingsPerInsert = 50;

    explicit StoreOutbox(const QSqlDatabase &db);

    // Whether changes of this kind are shared: not the active item, not photos.
    static bool isShared(StoreChange::Kind kind)
    {
        return kind <= StoreChange::Append || kind == StoreChange::Settings || kind == StoreChange::Exclusion;
    }

    // Puts an item not yet in the outbox there, with its name, settings and
    // readings so far: called before a change of it is written.
    bool announce(qint64 id, QString *error) { return !gidOf(id, error).isEmpty(); }
    // Puts every item not yet in the outbox there: the first write after the
    // outbox is turned on shares what the store already held.
    bool announceAll(QString *error);
    // The change's row, once the change is written; `id` is the item's id
    // in the store, `readingSeq` the order number of an Append's reading or
    // an Exclusion's, which names the reading. An Exclusion's row holds the
    // reason in `text` (NULL: included again).
    bool add(const StoreChange &change, qint64 id, qint64 readingSeq, QString *error);
    // A run of readingsPerInsert readings written, their store ids and order
    // numbers given.
    bool addReadings(const qint64 *ids, const qint64 *seqs, QString *error);
    // The server holds every row up to `id`.
    bool dropSent(qint64 id, QString *error);
    // Puts the item of that global id in the outbox again, whole; nothing
    // for an item the store no longer has.
    bool resend(const QString &gid, QString *error);

private:
    QString gidOf(qint64 id, QString *error);

    QSqlDatabase m_db;
    QSqlQuery m_insert;
    QSqlQuery m_insertReadings;
    // Store ids of items already in the outbox, with their global ids.
    QHash<qint64, QString> m_gids;
};
