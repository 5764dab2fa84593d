/*
 * Test helpers that reach a session store file through SQLite connections of their own, apart from
 * the program's. WriteLock keeps an exclusive transaction open until it is destroyed. execOnStore
 * runs one statement and closes again.
 */
#include "storefiles.h"

#include <QSqlDatabase>
#include <QSqlQuery>

WriteLock::WriteLock(const QString &file, bool readsToo)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blocker"));
    db.setDatabaseName(file);
    // The chain stops at the first step that fails, so held is true only if every step succeeded.
    held = db.open() && (!readsToo || QSqlQuery(db).exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")))
        && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"))
        && QSqlQuery(db).exec(QStringLiteral("INSERT INTO store_info (name, value) VALUES ('x', 'y')"));
}

WriteLock::~WriteLock()
{
    // Rolling back drops the inserted row, so the store is left as it was.
    QSqlQuery(QSqlDatabase::database(QStringLiteral("blocker"))).exec(QStringLiteral("ROLLBACK"));
    QSqlDatabase::removeDatabase(QStringLiteral("blocker"));
}

bool execOnStore(const QString &file, const QString &statement)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        done = db.open() && QSqlQuery(db).exec(statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return done;
}
