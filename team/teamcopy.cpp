/*
 * Keeps a local SQLite copy of the pulled team changes, through a QSqlDatabase connection with a
 * name of its own. open() calls prepare(), which creates the tables and rebuilds an outdated
 * changes table. prepare() also loads the noted connection and origin from copy_info, and empties
 * the copy when the noted connection differs from this one. read() pages changes out by seq, and
 * add() inserts a batch in one transaction. reset() and setOrigin() keep m_origin and the
 * copy_info row together. close() releases the connection before the file may be replaced, and the
 * destructor calls it.
 */
#include "teamcopy.h"

#include "store/privatefile.h"
#include "store/storesql.h"
#include "team/teamconninfo.h"
#include "team/teamrows.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using StoreSql::exec;

namespace {
QString connectionName()
{
    // QSqlDatabase registers connections by name for the whole process, so each copy takes the
    // next number: merido-team-copy-1, -2, and so on. The counter is atomic, so this holds even
    // when copies are made on different threads.
    static QAtomicInt copies;
    return QStringLiteral("merido-team-copy-%1").arg(++copies);
}

QVariant orNull(const QString &text)
{
    // A null QString is bound as a typed null and stored as NULL, while an empty, non-null text is
    // stored as ''.
    return text.isNull() ? QVariant(QVariant::String) : QVariant(text);
}
}

TeamCopy::TeamCopy(const QString &folder, const QString &connectOptions)
    : m_file(QDir(folder).filePath(fileName()))
    , m_connection(TeamConninfo::withoutSecrets(connectOptions))
    , m_name(connectionName())
{
}

TeamCopy::~TeamCopy()
{
    close();
}

bool TeamCopy::open(QString *error)
{
    if (m_open)
        return true;
    if (prepare(error))
        return true;
    // A failed prepare() may leave the connection registered; closing it frees the name for
    // addDatabase and lets the file be removed.
    close();
    // Only a copy: a file that is not a database is made anew. One that is
    // (busy, or damaged further in) is left as it is.
    QFile file(m_file);
    // The first 16 bytes are read. An unreadable file, or one that starts with the SQLite header,
    // is kept and open fails. Any other file, including one shorter than the header, is deleted
    // and prepared again.
    if (!file.open(QIODevice::ReadOnly) || file.read(16) == QByteArray("SQLite format 3", 16))
        return false;
    file.close();
    return file.remove() && prepare(error);
}

bool TeamCopy::prepare(QString *error)
{
    PrivateFile::prepareDatabase(m_file);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(m_file);
    // A locked database is waited on for up to 1000 ms before a statement fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    // error is written without a check, so callers must pass a non-null pointer.
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // m_open is set as soon as the file opens; if a later step fails, open() calls close(), which
    // clears it.
    m_open = true;
    QSqlQuery query(db);
    const QString changesTable = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS changes (seq INTEGER PRIMARY KEY, id INTEGER, kind INTEGER, item TEXT,"
        " inspector TEXT, type INTEGER, text TEXT, time_ms INTEGER, value_um REAL, value_mil REAL, text_um TEXT,"
        " text_mil TEXT, over_range INTEGER, unit TEXT, basis TEXT, reading INTEGER)");
    bool made = exec(query, QStringLiteral("PRAGMA journal_mode = WAL"), error)
        && exec(query, QStringLiteral("PRAGMA synchronous = NORMAL"), error)
        && exec(query, QStringLiteral("CREATE TABLE IF NOT EXISTS copy_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
                error)
        && exec(query, changesTable, error)
        && exec(query, QStringLiteral("SELECT count(*) FROM pragma_table_info('changes') WHERE name = 'reading'"), error)
        && query.next();
    // A copy of an older version lacks the readings' numbers: it is pulled
    // again.
    if (made && !query.value(0).toBool()) {
        query.finish();
        // The rebuilt table holds no changes, so the noted origin is cleared along with them.
        made = exec(query, QStringLiteral("DROP TABLE changes"), error) && exec(query, changesTable, error)
            && setInfo(QStringLiteral("origin"), QString(), error);
    }
    made = made && exec(query, QStringLiteral("SELECT name, value FROM copy_info"), error);
    if (!made)
        return false;
    QString connection;
    // Names other than connection and origin are ignored. A fresh file has no connection row, so
    // connection stays empty; if that differs from m_connection, the reset below runs and notes
    // the connection.
    while (query.next()) {
        if (query.value(0).toString() == QLatin1String("connection"))
            connection = query.value(1).toString();
        else if (query.value(0).toString() == QLatin1String("origin"))
            m_origin = query.value(1).toString();
    }
    query.finish();
    if (connection == m_connection)
        return true;
    // reset() clears the changes and the origin; noting the connection afterwards lets the next
    // open keep the copy.
    return reset(QString(), error) && setInfo(QStringLiteral("connection"), m_connection, error);
}

void TeamCopy::close()
{
    m_open = false;
    if (!QSqlDatabase::contains(m_name))
        return;
    // The handle is a temporary that is gone before removeDatabase runs, so the connection is not
    // still in use when it is removed.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

bool TeamCopy::reset(const QString &origin, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery query(db);
    const bool ok = db.transaction() && exec(query, QStringLiteral("DELETE FROM changes"), error)
        && setInfo(QStringLiteral("origin"), origin, error) && db.commit();
    if (!ok)
        db.rollback();
    m_origin = origin;
    return ok;
}

bool TeamCopy::setOrigin(const QString &origin, QString *error)
{
    m_origin = origin;
    return setInfo(QStringLiteral("origin"), origin, error);
}

bool TeamCopy::setInfo(const QString &name, const QString &value, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO copy_info (name, value) VALUES (?, ?)"));
    query.addBindValue(name);
    query.addBindValue(value.isNull() ? QStringLiteral("") : value); // never NULL
    return exec(query, error);
}

TeamChanges TeamCopy::read(qint64 after, int limit, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    // The same TeamRows::columns list fixes the column order here and in add()'s INSERT.
    query.prepare(QStringLiteral("SELECT %1 FROM changes WHERE seq > ? ORDER BY seq LIMIT ?")
                      .arg(QLatin1String(TeamRows::columns)));
    query.addBindValue(after);
    query.addBindValue(limit);
    TeamChanges changes;
    if (!exec(query, error))
        return changes;
    LocalTimes times;
    while (query.next())
        changes.append(TeamRows::fromRow(query, times));
    return changes;
}

bool TeamCopy::add(const TeamChanges &changes, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery insert(db);
    bool ok = db.transaction()
        && insert.prepare(QStringLiteral("INSERT OR IGNORE INTO changes (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                              .arg(QLatin1String(TeamRows::columns)));
    for (int i = 0; ok && i < changes.size(); ++i) {
        const TeamChange &c = changes.at(i);
        const StoredReading &r = c.reading;
        // A default QVariant binds SQL NULL, used for every reading column of a change without a
        // reading.
        const QVariant none;
        insert.bindValue(0, c.seq);
        insert.bindValue(1, c.id);
        insert.bindValue(2, int(c.kind));
        insert.bindValue(3, c.item);
        insert.bindValue(4, c.inspector);
        insert.bindValue(5, c.type);
        insert.bindValue(6, orNull(c.text));
        insert.bindValue(7, c.hasReading && r.time.isValid() ? QVariant(r.time.toMSecsSinceEpoch()) : none);
        insert.bindValue(8, c.hasReading ? QVariant(r.valueUm) : none);
        insert.bindValue(9, c.hasReading ? QVariant(r.valueMil) : none);
        insert.bindValue(10, c.hasReading ? QVariant(r.textUm) : none);
        insert.bindValue(11, c.hasReading ? QVariant(r.textMil) : none);
        insert.bindValue(12, c.hasReading ? QVariant(r.overRange) : none);
        insert.bindValue(13, c.hasReading ? QVariant(r.unit) : none);
        insert.bindValue(14, c.hasReading ? QVariant(r.basis) : none);
        // A readingId of 0 is stored as NULL; TeamItems::apply treats 0 as having no number.
        insert.bindValue(15, c.readingId ? QVariant(c.readingId) : none);
        ok = exec(insert, error);
    }
    ok = ok && db.commit();
    if (!ok) {
        // exec may already have filled error; otherwise the failure of transaction() or commit()
        // comes from lastError. error must not be null.
        if (error->isEmpty())
            *error = db.lastError().text();
        // The rollback drops the rows inserted before the failing one, so a batch is added whole
        // or not at all.
        db.rollback();
    }
    return ok;
}
