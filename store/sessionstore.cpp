#include "sessionstore.h"

#include "device/dmmdata.h"
#include "store/storeschema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimer>
#include <QVariant>

namespace {
const int retryIntervalMs = 3000;
// Readings go into the table this many rows to a statement: the statement
// costs about as much as its rows.
const int rowsPerInsert = 50;
// SQLite's result codes for a file that is not a database or is damaged.
const QString notADatabase = QStringLiteral("26");
const QString damaged = QStringLiteral("11");

std::function<QString()> &folderProvider()
{
    static std::function<QString()> provider;
    return provider;
}

QSqlDatabase database(const QString &connection)
{
    return QSqlDatabase::database(connection, false);
}

// One value of store_info; a missing row counts as an error too.
QString infoValue(QSqlDatabase db, const QString &name, QSqlError *error)
{
    QSqlQuery query(db);
    // A file that is not a database fails here already, with SQLite's code.
    if (!query.prepare(QStringLiteral("SELECT value FROM store_info WHERE name = ?"))) {
        *error = query.lastError();
        return QString();
    }
    query.addBindValue(name);
    if (!query.exec()) {
        *error = query.lastError();
        return QString();
    }
    if (!query.next()) {
        *error = QSqlError(QString(), QStringLiteral("no %1").arg(name), QSqlError::StatementError);
        return QString();
    }
    return query.value(0).toString();
}

bool exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

QString insertReadings(int rows)
{
    QString sql = QStringLiteral("INSERT INTO readings (item_id, seq, time_ms, value_um, value_mil, text_um,"
                                 " text_mil, over_range, unit, basis) VALUES ");
    for (int row = 0; row < rows; ++row)
        sql += row ? QStringLiteral(", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

// Binds the ten values of one row, starting at placeholder `first`.
void bindReading(QSqlQuery &query, int first, qint64 item, qint64 seq, const StoredReading &r)
{
    query.bindValue(first, item);
    query.bindValue(first + 1, seq);
    query.bindValue(first + 2, r.time.isValid() ? QVariant(r.time.toMSecsSinceEpoch()) : QVariant(QVariant::LongLong));
    query.bindValue(first + 3, r.valueUm);
    query.bindValue(first + 4, r.valueMil);
    query.bindValue(first + 5, r.textUm);
    query.bindValue(first + 6, r.textMil);
    query.bindValue(first + 7, r.overRange);
    query.bindValue(first + 8, r.unit);
    query.bindValue(first + 9, r.basis);
}

bool exec(QSqlQuery &query, const QString &statement, QString *error)
{
    if (query.exec(statement))
        return true;
    *error = query.lastError().text();
    return false;
}
}

SessionStore::SessionStore(QObject *parent)
    : QObject(parent)
    , m_writeTimer(new QTimer(this))
    , m_retryTimer(new QTimer(this))
{
    static int connections = 0;
    m_connection = QStringLiteral("merido-session-%1").arg(++connections);
    m_writeTimer->setSingleShot(true);
    m_writeTimer->setInterval(writeIntervalMs);
    connect(m_writeTimer, &QTimer::timeout, this, &SessionStore::flush);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(retryIntervalMs);
    connect(m_retryTimer, &QTimer::timeout, this, &SessionStore::retry);
}

SessionStore::~SessionStore()
{
    // The window that listens may be half destroyed by now.
    blockSignals(true);
    flush();
    closeDatabase();
}

QString SessionStore::defaultFolder()
{
    // Named here rather than after the executable, so that every build and
    // tool of the application finds the same store.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/merido");
}

QString SessionStore::folderForNewWindow()
{
    return folderProvider() ? folderProvider()() : defaultFolder();
}

void SessionStore::setFolderProvider(std::function<QString()> provider)
{
    folderProvider() = std::move(provider);
}

QString SessionStore::filePath() const
{
    return QDir(m_folder).filePath(fileName());
}

void SessionStore::open(const QString &folder)
{
    m_folder = folder;
    if (!folder.isEmpty() && tryOpen() == OpenResult::Opened)
        m_mode = Mode::Saving;
}

// Takes the lock, then opens, checks and reads the database. Failed: the
// folder or the file cannot be written now; Refused: this session must not
// write the store (warned and switched off).
SessionStore::OpenResult SessionStore::tryOpen()
{
    if (!QDir().mkpath(m_folder)) {
        failWrite(tr("the folder cannot be created"));
        return OpenResult::Failed;
    }
    if (!m_lock) {
        const QString lockPath = QDir(m_folder).filePath(QStringLiteral("session.lock"));
        // A lock left behind means the last session did not end cleanly.
        m_checkIntegrity = QFileInfo::exists(lockPath);
        m_lock = std::make_unique<QLockFile>(lockPath);
    }
    if (!m_lock->isLocked() && !m_lock->tryLock(0)) {
        const bool held = m_lock->error() == QLockFile::LockFailedError;
        m_lock.reset();
        if (held) {
            switchOff(tr("Merido is already running and saving its items in %1. This window keeps its "
                         "items and readings only until it is closed.")
                          .arg(QDir::toNativeSeparators(filePath())));
            return OpenResult::Refused;
        }
        failWrite(tr("the folder cannot be written"));
        return OpenResult::Failed;
    }
    OpenResult result = openDatabase();
    if (result == OpenResult::Damaged)
        result = moveAside() ? openDatabase() : OpenResult::Refused;
    if (result != OpenResult::Opened)
        closeDatabase();
    if (result == OpenResult::Refused)
        m_lock.reset();
    return result == OpenResult::Damaged ? OpenResult::Failed : result;
}

SessionStore::OpenResult SessionStore::openDatabase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(filePath());
    // Only this process writes the file (the lock sees to it): a busy
    // database is a failure to retry later, not a reason to block the window.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!db.open()) {
        failWrite(db.lastError().text());
        return OpenResult::Failed;
    }
    QSqlError error;
    int version = infoValue(db, QStringLiteral("schema_version"), &error).toInt();
    if (error.isValid()) {
        // An empty file is a new store; anything else that has no version
        // (not a database, damaged, another program's database) is moved aside.
        const QString code = error.nativeErrorCode();
        if (code == notADatabase || code == damaged || !db.tables().isEmpty())
            return OpenResult::Damaged;
        version = 0;
    }
    if (version > schemaVersion) {
        switchOff(tr("The session store %1 was written by a newer version of Merido. It is left "
                     "unchanged, and the items of this session are not saved.")
                      .arg(QDir::toNativeSeparators(filePath())));
        return OpenResult::Refused;
    }
    // The full check reads the whole file, half a second for a million
    // readings, so it runs only after a crash; damage found later is
    // reported when the readings are read.
    if (m_checkIntegrity && !checkIntegrity(db))
        return OpenResult::Damaged;

    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    if (version < schemaVersion && !migrate(db, version))
        return OpenResult::Failed;
    if (!readContents())
        return OpenResult::Damaged;
    return OpenResult::Opened;
}

bool SessionStore::migrate(QSqlDatabase db, int version)
{
    QString error;
    bool ok = db.transaction();
    for (int to = version + 1; ok && to <= schemaVersion; ++to) {
        for (const QString &statement : StoreSchema::migrationTo(to)) {
            QSqlQuery step(db);
            ok = ok && exec(step, statement, &error);
        }
    }
    QSqlQuery setVersion(db);
    setVersion.prepare(QStringLiteral("UPDATE store_info SET value = ? WHERE name = 'schema_version'"));
    setVersion.addBindValue(QString::number(schemaVersion));
    ok = ok && exec(setVersion, &error) && db.commit();
    if (!ok) {
        db.rollback();
        failWrite(error.isEmpty() ? db.lastError().text() : error);
    }
    return ok;
}

bool SessionStore::checkIntegrity(QSqlDatabase db)
{
    QSqlQuery check(db);
    return check.exec(QStringLiteral("PRAGMA quick_check")) && check.next()
        && check.value(0).toString() == QLatin1String("ok");
}

bool SessionStore::readContents()
{
    QSqlDatabase db = database(m_connection);
    QSqlError error;
    const qint64 active = infoValue(db, QStringLiteral("active_item"), &error).toLongLong();
    const qint64 nextSeq = infoValue(db, QStringLiteral("next_seq"), &error).toLongLong();
    QSqlQuery query(db);
    if (error.isValid() || !query.exec(QStringLiteral("SELECT id, name, type, settings FROM items ORDER BY id")))
        return false;
    QList<Item> items;
    qint64 lastId = 0;
    while (query.next()) {
        Item item{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toInt(),
                  query.value(3).toString()};
        lastId = qMax(lastId, item.id);
        items.append(item);
    }
    // Ids handed out before the store opened stay as they are.
    m_nextDatabaseId = lastId + 1;
    m_nextSeq = qMax<qint64>(nextSeq, 1);
    // A store that opens late, after this session handed out ids, only
    // takes the session's items; the window was built without its own.
    if (m_nextItem == 1) {
        m_items = items;
        m_activeItem = active;
        for (const Item &item : items)
            m_databaseIds.insert(item.id, item.id);
        m_nextItem = m_nextDatabaseId;
    }
    return true;
}

// Renames the file (and its journal) with a time stamp beside it, never
// over another file.
bool SessionStore::moveAside()
{
    closeDatabase();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString base = QDir(m_folder).filePath(QStringLiteral("session-damaged-%1").arg(stamp));
    for (int n = 2; QFileInfo::exists(base + QStringLiteral(".db")); ++n)
        base = QDir(m_folder).filePath(QStringLiteral("session-damaged-%1-%2").arg(stamp).arg(n));
    const QString target = base + QStringLiteral(".db");
    if (!QFile::rename(filePath(), target)) {
        switchOff(tr("The session store %1 cannot be read and could not be moved aside. It is left "
                     "unchanged, and the items of this session are not saved.")
                      .arg(QDir::toNativeSeparators(filePath())));
        return false;
    }
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(filePath() + suffix))
            QFile::rename(filePath() + suffix, target + suffix);
    }
    emit warning(tr("The session store could not be read. It was moved to %1, and Merido starts "
                    "with a new, empty store.")
                     .arg(QDir::toNativeSeparators(target)),
                 false);
    return true;
}

void SessionStore::closeDatabase()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    database(m_connection).close();
    QSqlDatabase::removeDatabase(m_connection);
}

QList<DmmData *> SessionStore::loadReadings(qint64 item)
{
    QList<DmmData *> readings;
    if (m_mode == Mode::Off || !m_databaseIds.contains(item) || !QSqlDatabase::contains(m_connection))
        return readings;
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT time_ms, value_um, value_mil, text_um, text_mil, over_range, unit, basis"
                                 " FROM readings WHERE item_id = ? ORDER BY seq"));
    query.addBindValue(m_databaseIds.value(item));
    query.exec();
    // Records are filled straight from the columns; unit and basis rarely
    // change, so equal texts share one string.
    LocalTimes localTimes;
    QString unit, basis;
    while (query.next()) {
        auto *reading = new DmmData;
        const QVariant time = query.value(0);
        if (!time.isNull())
            reading->setTime(localTimes.at(time.toLongLong()));
        reading->setValueUm(query.value(1).toDouble());
        reading->setValueMil(query.value(2).toDouble());
        reading->setTextUm(query.value(3).toString());
        reading->setTextMil(query.value(4).toString());
        reading->setOverRange(query.value(5).toInt());
        const QString readUnit = query.value(6).toString();
        if (readUnit != unit)
            unit = readUnit;
        reading->setUnit(unit);
        const QString readBasis = query.value(7).toString();
        if (readBasis != basis)
            basis = readBasis;
        reading->setBasis(basis);
        readings.append(reading);
    }
    if (query.lastError().isValid()) {
        emit warning(tr("The readings of an item could not all be read from the session store %1 (%2).")
                         .arg(QDir::toNativeSeparators(filePath()), query.lastError().text()),
                     false);
    }
    return readings;
}

qint64 SessionStore::createItem(const QString &name, int type)
{
    const qint64 id = m_nextItem++;
    queue({Change::Create, id, name, type, {}});
    return id;
}

void SessionStore::renameItem(qint64 item, const QString &name)
{
    queue({Change::Rename, item, name, 0, {}});
}

void SessionStore::setItemSettings(qint64 item, const QString &settings)
{
    queue({Change::Settings, item, settings, 0, {}});
}

void SessionStore::deleteItem(qint64 item)
{
    queue({Change::Delete, item, {}, 0, {}});
}

void SessionStore::clearItem(qint64 item)
{
    queue({Change::Clear, item, {}, 0, {}});
}

void SessionStore::appendReading(qint64 item, const DmmData &reading)
{
    queue({Change::Append, item, {}, 0, StoredReading::from(reading)});
}

void SessionStore::setActiveItem(qint64 item)
{
    queue({Change::Activate, item, {}, 0, {}});
}

void SessionStore::queue(Change change)
{
    if (m_mode == Mode::Off)
        return;
    m_queue.append(std::move(change));
    if (m_mode == Mode::Saving && !m_writeTimer->isActive())
        m_writeTimer->start();
}

void SessionStore::flush()
{
    m_writeTimer->stop();
    if (m_queue.isEmpty())
        return;
    if (m_mode == Mode::Saving)
        writeQueued();
    else if (m_mode == Mode::Retrying)
        retry(); // one more try before the window closes
}

// What one write of the queue hands out, taken over only when it commits.
struct SessionStore::WriteState
{
    QHash<qint64, qint64> ids;
    qint64 nextId;
    qint64 nextSeq;
    QSqlQuery appendReading;
    QSqlQuery appendReadings; // rowsPerInsert rows
};

// One transaction for everything queued. The ids and order numbers it hands
// out take effect only when it commits, so a failed write can be retried
// from the same queue.
bool SessionStore::writeQueued()
{
    QSqlDatabase db = database(m_connection);
    WriteState state{m_databaseIds, m_nextDatabaseId, m_nextSeq, QSqlQuery(db), QSqlQuery(db)};
    state.appendReading.prepare(insertReadings(1));
    state.appendReadings.prepare(insertReadings(rowsPerInsert));
    QString error;
    bool ok = db.transaction();
    if (!ok)
        error = db.lastError().text();
    for (int i = 0; ok && i < m_queue.size();) {
        if (isReadingRun(i, state)) {
            ok = writeReadings(i, state, &error);
            i += rowsPerInsert;
        } else {
            ok = write(m_queue.at(i), state, &error);
            ++i;
        }
    }
    if (ok) {
        QSqlQuery seq(db);
        seq.prepare(QStringLiteral("UPDATE store_info SET value = ? WHERE name = 'next_seq'"));
        seq.addBindValue(QString::number(state.nextSeq));
        ok = exec(seq, &error) && db.commit();
        if (!ok && error.isEmpty())
            error = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        failWrite(error);
        return false;
    }
    m_databaseIds = state.ids;
    m_nextDatabaseId = state.nextId;
    m_nextSeq = state.nextSeq;
    m_queue.clear();
    return true;
}

bool SessionStore::write(const Change &change, WriteState &state, QString *error)
{
    if (change.kind == Change::Create)
        state.ids.insert(change.item, state.nextId++);
    // Changes of an item that never reached the store have nothing to change.
    if (!state.ids.contains(change.item))
        return true;
    const qint64 id = state.ids.value(change.item);
    if (change.kind == Change::Append) {
        bindReading(state.appendReading, 0, id, state.nextSeq++, change.reading);
        return exec(state.appendReading, error);
    }

    QSqlQuery query(database(m_connection));
    switch (change.kind) {
    case Change::Create:
        query.prepare(QStringLiteral("INSERT INTO items (id, name, type) VALUES (?, ?, ?)"));
        query.addBindValue(id);
        query.addBindValue(change.name);
        query.addBindValue(change.type);
        break;
    case Change::Rename:
        query.prepare(QStringLiteral("UPDATE items SET name = ? WHERE id = ?"));
        query.addBindValue(change.name);
        query.addBindValue(id);
        break;
    case Change::Delete:
        state.ids.remove(change.item);
        query.prepare(QStringLiteral("DELETE FROM items WHERE id = ?"));
        query.addBindValue(id);
        if (!exec(query, error))
            return false;
        Q_FALLTHROUGH();
    case Change::Clear:
        query.prepare(QStringLiteral("DELETE FROM readings WHERE item_id = ?"));
        query.addBindValue(id);
        break;
    case Change::Settings:
        query.prepare(QStringLiteral("UPDATE items SET settings = ? WHERE id = ?"));
        query.addBindValue(change.name);
        query.addBindValue(id);
        break;
    case Change::Activate:
        query.prepare(QStringLiteral("UPDATE store_info SET value = ? WHERE name = 'active_item'"));
        query.addBindValue(QString::number(id));
        break;
    case Change::Append:
        break;
    }
    return exec(query, error);
}

// Whether the changes from `first` on start with a full statement's worth
// of readings of items that are in the store.
bool SessionStore::isReadingRun(int first, const WriteState &state) const
{
    if (first + rowsPerInsert > m_queue.size())
        return false;
    for (int i = first; i < first + rowsPerInsert; ++i) {
        const Change &change = m_queue.at(i);
        if (change.kind != Change::Append || !state.ids.contains(change.item))
            return false;
    }
    return true;
}

bool SessionStore::writeReadings(int first, WriteState &state, QString *error)
{
    for (int row = 0; row < rowsPerInsert; ++row) {
        const Change &change = m_queue.at(first + row);
        bindReading(state.appendReadings, row * 10, state.ids.value(change.item), state.nextSeq++, change.reading);
    }
    return exec(state.appendReadings, error);
}

void SessionStore::failWrite(const QString &reason)
{
    m_mode = Mode::Retrying;
    m_retryTimer->start();
    if (m_warned)
        return;
    m_warned = true;
    emit warning(tr("The session store %1 cannot be written (%2). Items and readings are kept in "
                    "memory and saved as soon as writing works again.")
                     .arg(QDir::toNativeSeparators(filePath()), reason),
                 m_writeFailedBefore);
    m_writeFailedBefore = true;
}

void SessionStore::switchOff(const QString &message)
{
    m_mode = Mode::Off;
    m_queue.clear();
    m_retryTimer->stop();
    m_writeTimer->stop();
    emit warning(message, false);
}

void SessionStore::retry()
{
    if (!QSqlDatabase::contains(m_connection)) {
        const OpenResult result = tryOpen();
        if (result == OpenResult::Refused)
            return;
        if (result == OpenResult::Failed) {
            m_mode = Mode::Retrying;
            m_retryTimer->start();
            return;
        }
    }
    m_mode = Mode::Saving;
    if (!writeQueued()) {
        // A connection that opened read-only stays so: the next try opens
        // the file again. The lock stays with this session.
        closeDatabase();
        return;
    }
    m_warned = false;
    emit resumed(tr("The session store %1 is written again.").arg(QDir::toNativeSeparators(filePath())));
}
