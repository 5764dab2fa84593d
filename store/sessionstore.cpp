#include "sessionstore.h"

#include "device/dmmdata.h"
#include "store/privatefile.h"
#include "store/readingsloader.h"
#include "store/storelock.h"
#include "store/storeschema.h"
#include "store/storesql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <limits>

namespace {
const int retryIntervalMs = 3000;
// A longer run of changes, a download say, goes to the writer at once.
const int changesPerWrite = 1000;
// SQLite's result codes for a file that is not a database or is damaged.
const QString notADatabase = QStringLiteral("26");
const QString damaged = QStringLiteral("11");
const QString busy = QStringLiteral("5");
const QString locked = QStringLiteral("6");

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
}

SessionStore::SessionStore(QObject *parent)
    : QObject(parent)
    , m_writeTimer(new QTimer(this))
    , m_retryTimer(new QTimer(this))
    , m_writer(std::make_unique<StoreWriter>())
{
    static int connections = 0;
    m_connection = QStringLiteral("merido-session-%1").arg(++connections);
    m_writeTimer->setSingleShot(true);
    m_writeTimer->setInterval(writeIntervalMs);
    connect(m_writeTimer, &QTimer::timeout, this, &SessionStore::startWrite);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(retryIntervalMs);
    connect(m_retryTimer, &QTimer::timeout, this, &SessionStore::retry);
    m_thread.setObjectName(QStringLiteral("merido-store-writer"));
    m_writer->moveToThread(&m_thread);
    connect(m_writer.get(), &StoreWriter::written, this, &SessionStore::writeFinished);
    m_thread.start();
}

SessionStore::~SessionStore()
{
    // The window that listens may be half destroyed by now.
    blockSignals(true);
    flush();
    if (m_checkThread)
        m_checkThread->wait();
    QMetaObject::invokeMethod(m_writer.get(), [this] { m_writer->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    closeDatabase();
    releaseLock();
}

QString SessionStore::defaultFolder()
{
    // Named here rather than after the executable, so that every build and
    // tool of the application finds the same store. The installed demo keeps
    // one of its own: its made-up readings never mix with measured ones.
    const bool demo = QCoreApplication::applicationName() == QLatin1String("merido-demo");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + (demo ? QStringLiteral("/merido-demo") : QStringLiteral("/merido"));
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

void SessionStore::open(const QString &folder, bool checkLater)
{
    m_folder = folder;
    // Without either variable the data folder would be made below the root.
    if (folder == defaultFolder() && qEnvironmentVariableIsEmpty("HOME")
        && qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) {
        switchOff(tr("Neither HOME nor XDG_DATA_HOME is set, so no folder for the session store could be found. "
                     "The items and readings of this session are not saved."));
        return;
    }
    if (folder.isEmpty())
        return;
    m_checkLater = checkLater;
    const OpenResult result = tryOpen();
    m_checkLater = false;
    if (result == OpenResult::Opened)
        m_mode = Mode::Saving;
    else if (result == OpenResult::Unchecked)
        m_mode = Mode::Checking;
}

bool SessionStore::startCheck()
{
    if (m_mode != Mode::Checking || m_checkThread)
        return false;
    m_checkThread.reset(QThread::create([this, file = filePath()] {
        static QAtomicInt connections;
        const QString connection = QStringLiteral("merido-session-check-%1").arg(++connections);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            // A check that cannot run here runs on the store's own connection.
            m_checkResult = !db.open() ? CheckResult::NotRun
                            : checkIntegrity(db) ? CheckResult::Sound
                                                 : CheckResult::Damaged;
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }));
    connect(m_checkThread.get(), &QThread::finished, this, &SessionStore::checkNow);
    m_checkThread->start();
    return true;
}

void SessionStore::checkNow()
{
    if (m_mode != Mode::Checking)
        return;
    QSqlDatabase db = database(m_connection);
    CheckResult outcome = CheckResult::NotRun;
    if (m_checkThread) {
        m_checkThread->wait();
        m_checkThread.reset();
        outcome = m_checkResult;
    }
    if (outcome == CheckResult::NotRun)
        outcome = checkIntegrity(db) ? CheckResult::Sound : CheckResult::Damaged;
    OpenResult result = outcome == CheckResult::Sound ? prepareForWriting(db) : OpenResult::Damaged;
    const bool damaged = result == OpenResult::Damaged;
    if (damaged) {
        // What was handed out came from the damaged file.
        forgetContents();
        m_checkIntegrity = false;
        result = moveAside() ? openDatabase() : OpenResult::Refused;
    }
    if (result != OpenResult::Opened) {
        closeDatabase();
        if (result == OpenResult::Refused)
            releaseLock();
        else if (result != OpenResult::Failed)
            failWrite(tr("the store could not be opened"));
    } else {
        m_checkIntegrity = false;
        m_mode = Mode::Saving;
        if (!m_queue.isEmpty())
            m_writeTimer->start();
    }
    if (damaged)
        emit restarted();
    emit checked();
}

void SessionStore::forgetContents()
{
    m_queue.clear();
    m_items.clear();
    m_gauges.clear();
    m_checks.clear();
    m_activeItem = 0;
    m_ids = StoreIds();
    m_names.clear();
    m_nextItem = 1;
    m_firstSeq = m_nextSeq = m_provisionalSeqs = 0;
    m_contentsKnown = false;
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
    if (!m_lock)
        m_lock = std::make_unique<StoreLock>(lockPath());
    if (!m_lock->isTaken()) {
        const StoreLock::Result taken = m_lock->take();
        // A lock left behind means the last session did not end cleanly.
        m_checkIntegrity = m_lock->wasLeftBehind();
        if (taken != StoreLock::Taken)
            releaseLock();
        if (taken == StoreLock::Held) {
            switchOff(tr("Merido is already running and saving its items in %1. This window keeps its "
                         "items and readings only until it is closed.")
                          .arg(QDir::toNativeSeparators(filePath())));
            return OpenResult::Refused;
        }
        if (taken == StoreLock::Failed) {
            failWrite(tr("the folder cannot be written"));
            return OpenResult::Failed;
        }
    }
    PrivateFile::restrict(lockPath());
    OpenResult result = openDatabase();
    if (result == OpenResult::Damaged)
        result = moveAside() ? openDatabase() : OpenResult::Refused;
    if (result != OpenResult::Opened && result != OpenResult::Unchecked)
        closeDatabase();
    if (result == OpenResult::Refused)
        releaseLock();
    return result == OpenResult::Damaged ? OpenResult::Failed : result;
}

QString SessionStore::lockPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("session.lock"));
}

void SessionStore::releaseLock()
{
    m_lock.reset();
}

SessionStore::OpenResult SessionStore::openDatabase()
{
    PrivateFile::prepareDatabase(filePath());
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
    bool numeric = false;
    int version = infoValue(db, QStringLiteral("schema_version"), &error).toInt(&numeric);
    if (error.isValid()) {
        // A store another program holds locked is tried again later.
        const QString code = error.nativeErrorCode();
        if (code == busy || code == locked) {
            failWrite(error.text());
            return OpenResult::Failed;
        }
        // An empty file is a new store; anything else that has no version
        // (not a database, damaged, another program's database) is moved aside.
        if (code == notADatabase || code == damaged || !db.tables().isEmpty())
            return OpenResult::Damaged;
        version = 0;
    } else if (!numeric) {
        return OpenResult::Damaged; // a version that cannot be read
    }
    if (version > schemaVersion) {
        switchOff(tr("The session store %1 was written by a newer version of Merido. It is left "
                     "unchanged, and the items of this session are not saved.")
                      .arg(QDir::toNativeSeparators(filePath())));
        return OpenResult::Refused;
    }
    // The full check reads the whole file, half a second for a million
    // readings, so it runs only after a crash, and then, when asked, after
    // the items are read; damage found later is reported when the readings
    // are read.
    if (m_checkIntegrity && !m_checkLater && !checkIntegrity(db))
        return OpenResult::Damaged;
    // All is read before anything is written: a store found damaged is
    // moved aside exactly as it was found.
    if (!readContents(db, version))
        return OpenResult::Damaged;
    m_foundVersion = version;
    if (m_checkIntegrity && m_checkLater)
        return OpenResult::Unchecked;
    return prepareForWriting(db);
}

SessionStore::OpenResult SessionStore::prepareForWriting(QSqlDatabase db)
{
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    if (m_foundVersion < schemaVersion && !migrate(db, m_foundVersion))
        return OpenResult::Failed;
    return OpenResult::Opened;
}

bool SessionStore::migrate(QSqlDatabase db, int version)
{
    QString error;
    bool ok = db.transaction();
    for (int to = version + 1; ok && to <= schemaVersion; ++to) {
        for (const QString &statement : StoreSchema::migrationTo(to)) {
            QSqlQuery step(db);
            ok = ok && StoreSql::exec(step, statement, &error);
        }
    }
    QSqlQuery setVersion(db);
    setVersion.prepare(QStringLiteral("UPDATE store_info SET value = ? WHERE name = 'schema_version'"));
    setVersion.addBindValue(QString::number(schemaVersion));
    ok = ok && StoreSql::exec(setVersion, &error) && db.commit();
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

bool SessionStore::readContents(QSqlDatabase db, int version)
{
    QList<Item> items;
    QList<RegisteredGauge> gauges;
    qint64 active = 0;
    StoreIds ids;
    if (version > 0) {
        QSqlError error;
        active = infoValue(db, QStringLiteral("active_item"), &error).toLongLong();
        const qint64 nextSeq = infoValue(db, QStringLiteral("next_seq"), &error).toLongLong();
        QSqlQuery query(db);
        // The settings column came with version 2, the expected readings with 6.
        const QString settings = version >= 2 ? QStringLiteral("settings") : QStringLiteral("NULL");
        const QString expected = version >= 6 ? QStringLiteral("expected_readings") : QStringLiteral("NULL");
        if (error.isValid()
            || !query.exec(QStringLiteral("SELECT id, name, type, %1, %2 FROM items ORDER BY id").arg(settings, expected)))
            return false;
        while (query.next()) {
            items.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toInt(),
                          query.value(3).toString(), query.value(4).toLongLong()});
            ids.nextId = qMax(ids.nextId, items.last().id + 1);
        }
        if (!countImportedReadings(db, items))
            return false;
        ids.nextSeq = qMax<qint64>(nextSeq, 1);
        if (!takeIdsPastReadings(db, ids))
            return false;
    }
    // The register came with version 7.
    if (version >= 7 && !readGauges(db, gauges))
        return false;
    // The checks with version 8.
    QList<GaugeCheck> checks;
    if (version >= 8 && !readChecks(db, checks))
        return false;
    // Ids handed out before the store opened stay as they are.
    m_ids.nextId = ids.nextId;
    m_ids.nextSeq = ids.nextSeq;
    // Opened again after a failure, the store has nothing new to tell.
    if (m_contentsKnown)
        return true;
    m_contentsKnown = true;
    // Readings queued so far follow those in the file.
    m_firstSeq = ids.nextSeq;
    m_nextSeq = m_firstSeq + m_provisionalSeqs;
    for (StoreChange &change : m_queue)
        change.readingSeq = storeSeq(change.readingSeq);
    m_gauges = gauges;
    m_checks = checks;
    if (m_nextItem != 1) {
        mergeStoredItems(items);
        return true;
    }
    m_items = items;
    m_activeItem = active;
    for (const Item &item : items) {
        m_ids.databaseIds.insert(item.id, item.id);
        m_names.insert(item.id, item.name);
    }
    m_nextItem = m_ids.nextId;
    return true;
}

// The readings of items an import was still writing when the session
// ended: a few steps through the index each.
bool SessionStore::countImportedReadings(QSqlDatabase db, QList<Item> &items)
{
    QSqlQuery count(db);
    if (!count.prepare(QStringLiteral("SELECT COUNT(*) FROM readings WHERE item_id = ?")))
        return false;
    for (Item &item : items) {
        if (!item.expectedReadings)
            continue;
        count.bindValue(0, item.id);
        if (!count.exec() || !count.next())
            return false;
        item.storedReadings = count.value(0).toLongLong();
    }
    return true;
}

// The store opened only after this session had handed out ids (its folder
// could not be written at first): the stored items get ids of this session,
// and the session's Store Data item becomes the stored one. items() then
// holds what the window is to add: the stored items, and the Store Data
// item when its stored readings are still to be shown (the session did not
// clear it with a download).
void SessionStore::mergeStoredItems(const QList<Item> &stored)
{
    qint64 storeData = 0;
    int created = -1;
    bool cleared = false;
    for (int i = 0; i < m_queue.size(); ++i) {
        const StoreChange &change = m_queue.at(i);
        if (change.kind == StoreChange::Create && change.type == storeDataType && created < 0) {
            storeData = change.item;
            created = i;
        } else if (created >= 0 && change.item == storeData
                   && (change.kind == StoreChange::Clear || change.kind == StoreChange::Delete)) {
            cleared = true;
        }
    }
    m_items.clear();
    for (const Item &item : stored) {
        qint64 id = storeData;
        if (item.type == storeDataType && created >= 0) {
            m_queue.remove(created);
            created = -1;
            if (cleared) {
                m_ids.databaseIds.insert(id, item.id);
                continue;
            }
        } else {
            id = m_nextItem++;
            m_names.insert(id, item.name);
        }
        m_ids.databaseIds.insert(id, item.id);
        m_items.append({id, item.name, item.type, item.settings, item.expectedReadings, item.storedReadings});
    }
    m_openedLate = true;
}

// New items and readings are numbered past everything in the file, also
// past readings of no item and a next_seq left behind, so that they never
// join old readings or interleave with them. The index gives the item ids
// of the readings and the last order number of each in a few steps per item.
bool SessionStore::takeIdsPastReadings(QSqlDatabase db, StoreIds &ids)
{
    QSqlQuery nextItem(db);
    QSqlQuery lastSeq(db);
    if (!nextItem.prepare(QStringLiteral("SELECT MIN(item_id) FROM readings WHERE item_id > ?"))
        || !lastSeq.prepare(QStringLiteral("SELECT MAX(seq) FROM readings WHERE item_id = ?")))
        return false;
    qint64 item = std::numeric_limits<qint64>::min();
    for (;;) {
        nextItem.bindValue(0, item);
        if (!nextItem.exec() || !nextItem.next())
            return false;
        if (nextItem.value(0).isNull())
            return true;
        item = nextItem.value(0).toLongLong();
        lastSeq.bindValue(0, item);
        if (!lastSeq.exec() || !lastSeq.next())
            return false;
        ids.nextId = qMax(ids.nextId, item + 1);
        ids.nextSeq = qMax(ids.nextSeq, lastSeq.value(0).toLongLong() + 1);
    }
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

QList<DmmData *> SessionStore::loadReadings(qint64 item, ReadingGauges *gauges)
{
    checkNow();
    if (m_mode == Mode::Off || !m_ids.databaseIds.contains(item) || !QSqlDatabase::contains(m_connection))
        return {};
    QString error;
    const QList<DmmData *> readings = ReadingsLoader::read(database(m_connection), m_ids.databaseIds.value(item),
                                                           std::numeric_limits<qint64>::max(), &error,
                                                           nullptr, nullptr, gauges);
    if (!error.isEmpty())
        reportUnreadReadings(error);
    return readings;
}

bool SessionStore::canRead() const
{
    return m_mode != Mode::Checking && m_mode != Mode::Off && QSqlDatabase::contains(m_connection);
}

ReadingsLoader *SessionStore::loadReadingsLater(qint64 item, QObject *parent)
{
    checkNow();
    if (m_mode == Mode::Off || !m_ids.databaseIds.contains(item) || !QSqlDatabase::contains(m_connection))
        return nullptr;
    // The readings of this session are in memory already: they are numbered
    // from m_firstSeq on.
    auto *loader = new ReadingsLoader(filePath(), m_ids.databaseIds.value(item), m_firstSeq, parent);
    connect(loader, &ReadingsLoader::finished, this, [this, loader] {
        if (!loader->errorString().isEmpty())
            reportUnreadReadings(loader->errorString());
    });
    return loader;
}

void SessionStore::reportUnreadReadings(const QString &error)
{
    emit warning(tr("The readings of an item could not all be read from the session store %1 (%2).")
                     .arg(QDir::toNativeSeparators(filePath()), error),
                 false);
}

qint64 SessionStore::createItem(const QString &name, int type)
{
    const qint64 id = m_nextItem++;
    m_names.insert(id, name);
    queue({StoreChange::Create, id, name, type, {}});
    return id;
}

void SessionStore::renameItem(qint64 item, const QString &name)
{
    m_names.insert(item, name);
    queue({StoreChange::Rename, item, name, 0, {}});
}

void SessionStore::setItemSettings(qint64 item, const QString &settings)
{
    queue({StoreChange::Settings, item, settings, 0, {}});
}

QList<StoredPhoto> SessionStore::loadPhotos(qint64 item)
{
    QList<StoredPhoto> photos;
    // A file not checked and migrated yet is not read: the check is waited for.
    checkNow();
    if (m_mode == Mode::Off || !m_ids.databaseIds.contains(item) || !QSqlDatabase::contains(m_connection))
        return photos;
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    // Photos added in the same millisecond (several read at once) keep the
    // order they were added in, which is the order they were written in.
    query.prepare(QStringLiteral("SELECT id, added_ms, caption, jpeg FROM photos WHERE item_id = ?"
                                 " ORDER BY added_ms, rowid"));
    query.addBindValue(m_ids.databaseIds.value(item));
    query.exec();
    while (query.next())
        photos.append({query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toString(),
                       query.value(3).toByteArray()});
    if (query.lastError().isValid()) {
        emit warning(tr("The photos of an item could not all be read from the session store %1 (%2).")
                         .arg(QDir::toNativeSeparators(filePath()), query.lastError().text()),
                     false);
    }
    return photos;
}

void SessionStore::changePhoto(qint64 item, StoreChange::Kind kind, const StoredPhoto &photo)
{
    StoreChange change{kind, item, {}, 0, {}};
    change.photo = photo;
    queue(change);
}

void SessionStore::deleteItem(qint64 item)
{
    queue({StoreChange::Delete, item, {}, 0, {}});
}

void SessionStore::clearItem(qint64 item)
{
    queue({StoreChange::Clear, item, {}, 0, {}});
}

qint64 SessionStore::appendReading(qint64 item, const DmmData &reading, const GaugeKey &gauge)
{
    StoreChange change{StoreChange::Append, item, {}, 0, StoredReading::from(reading, gauge.serial, gauge.probe)};
    change.readingSeq = m_firstSeq ? m_nextSeq++ : -++m_provisionalSeqs;
    const qint64 seq = change.readingSeq;
    queue(std::move(change));
    return seq;
}

void SessionStore::setActiveItem(qint64 item)
{
    queue({StoreChange::Activate, item, {}, 0, {}});
}

void SessionStore::expectReadings(qint64 item, int readings)
{
    queue({StoreChange::Expect, item, {}, readings, {}});
}

void SessionStore::putGauge(const RegisteredGauge &gauge)
{
    StoreChange change{StoreChange::Gauge, 0, {}, 0, {}};
    change.gauge = gauge;
    queue(change);
}

void SessionStore::removeGauge(const QString &serial, const QString &probe)
{
    StoreChange change{StoreChange::ForgetGauge, 0, {}, 0, {}};
    change.gauge.serial = serial;
    change.gauge.probe = probe;
    queue(change);
}

void SessionStore::addCheck(const GaugeCheck &check)
{
    queue({StoreChange::Check, 0, check.toJson(), 0, {}});
}

bool SessionStore::readChecks(QSqlDatabase db, QList<GaugeCheck> &checks)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT record FROM gauge_checks ORDER BY time_ms, id")))
        return false;
    while (query.next())
        checks << GaugeCheck::fromJson(query.value(0).toString());
    return true;
}

bool SessionStore::readGauges(QSqlDatabase db, QList<RegisteredGauge> &gauges)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT serial, probe, model, certificate, calibrated, due, accuracy_fixed,"
                                   " accuracy_percent, accuracy_unit FROM gauges ORDER BY serial, probe")))
        return false;
    while (query.next()) {
        RegisteredGauge gauge;
        gauge.serial = query.value(0).toString();
        gauge.probe = query.value(1).toString();
        gauge.model = query.value(2).toString();
        gauge.certificate = query.value(3).toString();
        gauge.calibrated = QDate::fromString(query.value(4).toString(), Qt::ISODate);
        gauge.due = QDate::fromString(query.value(5).toString(), Qt::ISODate);
        gauge.accuracy = {query.value(6).toDouble(), query.value(7).toDouble(), query.value(8).toString()};
        gauges << gauge;
    }
    return true;
}

void SessionStore::excludeReading(qint64 item, qint64 readingSeq, const QString &reason)
{
    StoreChange change{StoreChange::Exclusion, item, reason, 0, {}};
    change.readingSeq = storeSeq(readingSeq);
    queue(change);
}

void SessionStore::setOutbox(bool on)
{
    StoreWriter *writer = m_writer.get();
    QMetaObject::invokeMethod(writer, [writer, on] { writer->setOutbox(on); }, Qt::QueuedConnection);
    // The next write puts what the store holds in the outbox: start one.
    if (on)
        dropSent(0);
}

void SessionStore::dropSent(qint64 id)
{
    queue({StoreChange::Sent, id, {}, 0, {}});
}

void SessionStore::resendItems(const QStringList &gids)
{
    for (const QString &gid : gids)
        queue({StoreChange::Resend, 0, gid, 0, {}});
}

void SessionStore::queue(StoreChange change)
{
    if (m_mode == Mode::Off)
        return;
    m_queue.append(std::move(change));
    if (m_mode != Mode::Saving)
        return;
    if (!m_writeTimer->isActive())
        m_writeTimer->start();
    if (m_queue.size() >= changesPerWrite)
        startWrite();
}

void SessionStore::flush()
{
    checkNow();
    m_writeTimer->stop();
    if (!finishWrite() || m_queue.isEmpty())
        return;
    if (m_mode == Mode::Saving)
        writeQueued();
    else if (m_mode == Mode::Retrying)
        retry(); // one more try before the window closes
}

QHash<qint64, int> SessionStore::unsavedReadings() const
{
    QHash<qint64, int> readings;
    for (const QVector<StoreChange> *changes : {&m_inFlight, &m_queue}) {
        for (const StoreChange &change : *changes) {
            if (change.kind == StoreChange::Append)
                ++readings[change.item];
        }
    }
    return readings;
}

// Hands everything queued to the writer, which commits it in transactions
// of at most changesPerTransaction changes, unless a write is still running:
// its end starts the next.
void SessionStore::startWrite()
{
    if (m_mode != Mode::Saving || m_pending.valid())
        return;
    m_writeTimer->stop();
    m_inFlight = std::move(m_queue);
    m_queue.clear();
    auto promise = std::make_shared<std::promise<StoreWriter::Result>>();
    m_pending = promise->get_future();
    StoreWriter *writer = m_writer.get();
    QMetaObject::invokeMethod(
        writer,
        [writer, promise, file = filePath(), changes = m_inFlight, ids = m_ids] {
            promise->set_value(writer->write(file, changes, ids));
            emit writer->written();
        },
        Qt::QueuedConnection);
}

// Waits for the write in flight and takes over its outcome: the ids it
// handed out, and, when it failed, the changes it did not commit back in
// front of the queue.
bool SessionStore::finishWrite()
{
    if (!m_pending.valid())
        return true;
    const StoreWriter::Result result = m_pending.get();
    m_ids = result.ids;
    reportRefused(result.refused);
    if (result.ok) {
        m_inFlight.clear();
        return true;
    }
    m_queue = m_inFlight.mid(result.written) + m_queue;
    m_inFlight.clear();
    failWrite(result.error);
    return false;
}

// A write ended while the window went on; what was queued meanwhile follows
// when it is due.
void SessionStore::writeFinished()
{
    if (!m_pending.valid() || m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return; // flush() has taken it over already
    if (finishWrite() && !m_queue.isEmpty() && (m_queue.size() >= changesPerWrite || !m_writeTimer->isActive()))
        startWrite();
}

bool SessionStore::writeQueued()
{
    while (!m_queue.isEmpty()) {
        startWrite();
        if (!finishWrite())
            return false;
    }
    return true;
}

// Names the changes of the write just ended that the database refused, the
// first few of them one by one.
void SessionStore::reportRefused(const QVector<StoreWriter::Refused> &refused)
{
    const int named = 3;
    for (int i = 0; i < qMin(named, refused.size()); ++i) {
        const StoreChange &change = m_inFlight.at(refused.at(i).index);
        const QString item = m_names.value(change.item);
        const QString what = change.kind == StoreChange::Append
            ? tr("a reading of \"%1\" (%2 um, %3)")
                  .arg(item, QString::number(change.reading.valueUm),
                       change.reading.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
            : tr("a change of the item \"%1\"").arg(item);
        emit note(tr("The session store refused %1 and set it aside (%2); what follows it is saved.")
                      .arg(what, refused.at(i).error));
    }
    if (refused.size() > named)
        emit note(tr("The session store refused %n more change(s) and set them aside.", nullptr,
                     refused.size() - named));
}

void SessionStore::failWrite(const QString &reason)
{
    m_failure = reason;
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
    // The window adds the stored items before the session's changes are
    // written, while the stored readings are still all there is.
    const bool late = m_openedLate;
    m_openedLate = false;
    if (late)
        emit openedLate();
    m_mode = Mode::Saving;
    if (!writeQueued()) {
        // A connection that opened read-only stays so: the next try opens
        // the file again. The lock stays with this session.
        closeDatabase();
        return;
    }
    m_warned = false;
    m_failure.clear();
    const QString where = QDir::toNativeSeparators(filePath());
    emit resumed(late ? tr("The session store %1 can be written now. Its items are shown, and the items of this "
                           "session are saved in it.")
                            .arg(where)
                      : tr("The session store %1 is written again.").arg(where));
}
