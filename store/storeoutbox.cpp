/*
 * Writes the team store's outbox rows in the session database, through queries prepared once and
 * reused. The first time a change of an item is shared, gidOf() inserts rows for the whole item,
 * then marks it shared in the items table and caches its global id. add() and addReadings() then
 * only append that change's rows. resend() clears the mark and the cache so the item is announced
 * in full again.
 */
#include "storeoutbox.h"

#include "store/storesql.h"

#include <QSqlDatabase>
#include <QVariant>

using StoreSql::exec;

namespace {
QString insertRows(int rows)
{
    // Example: rows = 3 gives three groups of four placeholders (twelve in all), which addReadings
    // binds at row * 4 + 0..3.
    QString sql = QStringLiteral("INSERT INTO outbox (kind, item_id, item_gid, reading_seq) VALUES (?, ?, ?, ?)");
    for (int row = 1; row < rows; ++row)
        sql += QStringLiteral(", (?, ?, ?, ?)");
    return sql;
}
}

StoreOutbox::StoreOutbox(const QSqlDatabase &db)
    : m_db(db)
    , m_insert(db)
    , m_insertReadings(db)
{
    m_insert.prepare(QStringLiteral("INSERT INTO outbox (kind, item_id, item_gid, type, text, reading_seq)"
                                    " VALUES (?, ?, ?, ?, ?, ?)"));
    m_insertReadings.prepare(insertRows(readingsPerInsert));
}

bool StoreOutbox::add(const StoreChange &change, qint64 id, qint64 readingSeq, QString *error)
{
    // Unshared kinds, such as Activate and the photo changes, succeed without a row.
    if (!isShared(change.kind))
        return true;
    const QString gid = gidOf(id, error);
    if (gid.isEmpty())
        return false;
    // The Create row comes from gidOf() with the stored name and type, so it is not added a second
    // time.
    if (change.kind == StoreChange::Create)
        return true; // gidOf() has announced it
    m_insert.bindValue(0, int(change.kind));
    m_insert.bindValue(1, id);
    m_insert.bindValue(2, gid);
    const bool exclusion = change.kind == StoreChange::Exclusion;
    // The type column is always bound NULL here, since type goes out only with the Create row.
    m_insert.bindValue(3, QVariant(QVariant::Int));
    const bool hasText = change.kind == StoreChange::Rename || change.kind == StoreChange::Settings
        || (exclusion && !change.name.isEmpty());
    m_insert.bindValue(4, hasText ? QVariant(change.name) : QVariant(QVariant::String));
    const bool hasReading = change.kind == StoreChange::Append || exclusion;
    m_insert.bindValue(5, hasReading ? QVariant(readingSeq) : QVariant(QVariant::LongLong));
    // The item's cached gid is dropped, so any later gidOf() for this id asks the items table
    // again.
    if (change.kind == StoreChange::Delete)
        m_gids.remove(id);
    return exec(m_insert, error);
}

bool StoreOutbox::addReadings(const qint64 *ids, const qint64 *seqs, QString *error)
{
    // Both arrays must hold exactly readingsPerInsert entries, because the statement was prepared
    // for that many rows. gidOf() may announce an item here, which puts its rows ahead of this
    // batch.
    for (int row = 0; row < readingsPerInsert; ++row) {
        const QString gid = gidOf(ids[row], error);
        if (gid.isEmpty())
            return false;
        m_insertReadings.bindValue(row * 4, int(StoreChange::Append));
        m_insertReadings.bindValue(row * 4 + 1, ids[row]);
        m_insertReadings.bindValue(row * 4 + 2, gid);
        m_insertReadings.bindValue(row * 4 + 3, seqs[row]);
    }
    return exec(m_insertReadings, error);
}

bool StoreOutbox::announceAll(QString *error)
{
    QSqlQuery items(m_db);
    if (!exec(items, QStringLiteral("SELECT id FROM items WHERE shared = 0 ORDER BY id"), error))
        return false;
    // The ids are read in full before any announce() runs, so the SELECT has finished before the
    // items table is updated.
    QList<qint64> ids;
    while (items.next())
        ids << items.value(0).toLongLong();
    for (qint64 id : ids) {
        if (!announce(id, error))
            return false;
    }
    return true;
}

bool StoreOutbox::dropSent(qint64 id, QString *error)
{
    QSqlQuery drop(m_db);
    // Example: after dropSent(40), rows 1 to 40 are gone and row 41 is kept.
    drop.prepare(QStringLiteral("DELETE FROM outbox WHERE id <= ?"));
    drop.addBindValue(id);
    return exec(drop, error);
}

bool StoreOutbox::resend(const QString &gid, QString *error)
{
    QSqlQuery item(m_db);
    item.prepare(QStringLiteral("SELECT id FROM items WHERE gid = ?"));
    item.addBindValue(gid);
    if (!exec(item, error))
        return false;
    // A gid the store no longer has is not an error.
    if (!item.next())
        return true;
    const qint64 id = item.value(0).toLongLong();
    // Releases the SELECT before the same row is updated.
    item.finish();
    QSqlQuery unmark(m_db);
    unmark.prepare(QStringLiteral("UPDATE items SET shared = 0 WHERE id = ?"));
    unmark.addBindValue(id);
    m_gids.remove(id);
    return exec(unmark, error) && announce(id, error);
}

// The item's global id; an item not in the outbox yet is put there first,
// with what it holds so far.
QString StoreOutbox::gidOf(qint64 id, QString *error)
{
    const auto known = m_gids.constFind(id);
    if (known != m_gids.constEnd())
        return *known;
    QSqlQuery item(m_db);
    item.prepare(QStringLiteral("SELECT gid, shared, name, type, settings FROM items WHERE id = ?"));
    item.addBindValue(id);
    if (!exec(item, error))
        return QString();
    if (!item.next()) {
        *error = QStringLiteral("item %1 is not in the store").arg(id);
        return QString();
    }
    const QString gid = item.value(0).toString();
    // For an item not shared yet, the rows go in this order: Create with its type and name,
    // Settings if it has any, an Append for each stored reading by seq, then an Exclusion for each
    // excluded one. This order puts the item ahead of its readings in the outbox.
    if (!item.value(1).toBool()) {
        QSqlQuery announce(m_db);
        announce.prepare(QStringLiteral("INSERT INTO outbox (kind, item_id, item_gid, type, text)"
                                        " VALUES (?, ?, ?, ?, ?)"));
        announce.addBindValue(int(StoreChange::Create));
        announce.addBindValue(id);
        announce.addBindValue(gid);
        announce.addBindValue(item.value(3).toInt());
        announce.addBindValue(item.value(2).toString());
        QSqlQuery settings(m_db);
        settings.prepare(QStringLiteral("INSERT INTO outbox (kind, item_id, item_gid, text)"
                                        " SELECT ?, id, gid, settings FROM items WHERE id = ? AND settings IS NOT NULL"));
        settings.addBindValue(int(StoreChange::Settings));
        settings.addBindValue(id);
        QSqlQuery readings(m_db);
        readings.prepare(QStringLiteral("INSERT INTO outbox (kind, item_id, item_gid, reading_seq)"
                                        " SELECT ?, item_id, ?, seq FROM readings WHERE item_id = ? ORDER BY seq"));
        readings.addBindValue(int(StoreChange::Append));
        readings.addBindValue(gid);
        readings.addBindValue(id);
        QSqlQuery exclusions(m_db);
        exclusions.prepare(QStringLiteral("INSERT INTO outbox (kind, item_id, item_gid, text, reading_seq)"
                                          " SELECT ?, ?, ?, excluded, seq FROM readings"
                                          " WHERE item_id = ? AND excluded IS NOT NULL ORDER BY seq"));
        exclusions.addBindValue(int(StoreChange::Exclusion));
        exclusions.addBindValue(id);
        exclusions.addBindValue(gid);
        exclusions.addBindValue(id);
        QSqlQuery mark(m_db);
        mark.prepare(QStringLiteral("UPDATE items SET shared = 1 WHERE id = ?"));
        mark.addBindValue(id);
        // On a failure the item stays unmarked and uncached, so the next change of it tries the
        // whole announcement again.
        if (!exec(announce, error) || !exec(settings, error) || !exec(readings, error) || !exec(exclusions, error)
            || !exec(mark, error))
            return QString();
    }
    m_gids.insert(id, gid);
    return gid;
}
