#include "teamsync.h"

#include "store/storesql.h"
#include "team/teamconninfo.h"
#include "team/teamrows.h"
#include "team/teamschema.h"
#include "team/teamtexts.h"

#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QVariant>

namespace {
// How often the outbox is looked at, and the server asked even without a
// notification (which a dropped connection would not bring).
const int pollMs = 200;
const int idlePullMs = 5000;
// Notifications from many busy clients start a round at most this often.
const int roundGapMs = 250;
const int firstBackoffMs = 500;
const int lastBackoffMs = 8000;
// The transaction lock a push holds while the server numbers its changes,
// so that numbers become visible in order and a pull never passes over one
// still to come.
const char pushLock[] = "SELECT pg_advisory_xact_lock(7146239)";

QSqlDatabase database(const QString &name)
{
    return QSqlDatabase::database(name, false);
}

QString nextConnectionName(const char *kind)
{
    static QAtomicInt connections;
    return QStringLiteral("merido-team-%1-%2").arg(QLatin1String(kind)).arg(++connections);
}

// A value written into a statement, escaped by the driver.
QString literal(const QSqlDriver *driver, const QVariant &value)
{
    QSqlField field(QString(), value.type());
    field.setValue(value);
    return driver->formatValue(field);
}

// The changes' columns as a pull asks for them: a text past the server's
// limits (written before they were set) comes only a character longer, for
// the client to see it was cut.
QString boundedColumns()
{
    const int name = TeamSchema::nameLength + 1;
    return QStringLiteral("seq, id, kind, item, left(inspector, %1), type,"
                          " left(text, CASE WHEN kind = %2 THEN %3 ELSE %1 END), time_ms, value_um, value_mil,"
                          " left(text_um, %1), left(text_mil, %1), over_range, left(unit, %1), left(basis, %1), reading")
        .arg(name)
        .arg(int(StoreChange::Settings))
        .arg(TeamSchema::settingsLength + 1);
}

// Whether the server refused a row for what it holds, rather than the push
// as a whole (a right missing, the server going away).
bool isRowRefusal(const QString &error)
{
    const QString m = error.toLower();
    return m.contains(QLatin1String("violates")) || m.contains(QLatin1String("value too long"))
        || m.contains(QLatin1String("invalid input")) || m.contains(QLatin1String("out of range"));
}

QVariant textOrNull(const QString &text, bool present)
{
    return present ? QVariant(text) : QVariant(QVariant::String);
}
}

TeamSync::TeamSync(const QString &connectOptions, const QString &sessionFile)
    : m_options(connectOptions)
    , m_sessionFile(sessionFile)
    , m_server(nextConnectionName("server"))
    , m_local(nextConnectionName("local"))
    , m_copy(QFileInfo(sessionFile).absolutePath(), connectOptions)
{
}

// Runs on the worker's thread as it ends.
TeamSync::~TeamSync()
{
    disconnectServer();
    if (QSqlDatabase::contains(m_local)) {
        database(m_local).close();
        QSqlDatabase::removeDatabase(m_local);
    }
}

void TeamSync::start()
{
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &TeamSync::round);
    m_soon = new QTimer(this);
    m_soon->setSingleShot(true);
    connect(m_soon, &QTimer::timeout, this, &TeamSync::round);
    m_poll = new QTimer(this);
    m_poll->setInterval(pollMs);
    connect(m_poll, &QTimer::timeout, this, &TeamSync::checkOutbox);
    m_poll->start();
    report(TeamStatus::Phase::Connecting);
    loadCopy();
    round();
}

// What was pulled in earlier sessions, shown before the server answers.
void TeamSync::loadCopy()
{
    QString error;
    if (!m_copy.open(&error)) {
        copyFailed(error);
        return;
    }
    for (;;) {
        const TeamChanges changes = m_copy.read(m_lastSeq, pullPage, &error);
        if (!error.isEmpty()) {
            copyFailed(error);
            return;
        }
        if (changes.isEmpty())
            return;
        m_origin = m_copy.origin();
        m_lastSeq = changes.last().seq;
        emit pulled(changes);
    }
}

// Pulled changes go to the local copy before they are shown.
void TeamSync::keep(const TeamChanges &changes)
{
    QString error;
    if (m_origin.isEmpty())
        m_origin = serverOrigin(&error);
    if (!m_copy.isOpen())
        return;
    if ((m_copy.origin() != m_origin && !m_copy.setOrigin(m_origin, &error)) || !m_copy.add(changes, &error))
        copyFailed(error);
}

// The local copy is only a help: without it, everything is pulled at each
// start and nothing is shown before the server answers.
void TeamSync::copyFailed(const QString &error)
{
    emit logLine(tr("Team store: the local copy of the other inspectors' items cannot be used: %1").arg(error));
    m_copy.close();
}

// The server's first change names it; the changes pulled so far are of
// another one when it differs, or when they go beyond the server's last.
bool TeamSync::checkOrigin()
{
    QString error;
    const QString origin = serverOrigin(&error);
    QSqlQuery last(database(m_server));
    if (!error.isEmpty()
        || !StoreSql::exec(last, QStringLiteral("SELECT coalesce(max(seq), 0) FROM merido_changes"), &error)
        || !last.next()) {
        fail(error);
        return false;
    }
    if (origin == m_origin && m_lastSeq <= last.value(0).toLongLong())
        return true;
    if (m_lastSeq > 0) {
        m_lastSeq = 0;
        emit restarted();
    }
    m_origin = origin;
    if (m_copy.isOpen() && !m_copy.reset(origin, &error))
        copyFailed(error);
    return true;
}

// "device/id" of the server's first change; empty while it has none.
QString TeamSync::serverOrigin(QString *error)
{
    QSqlQuery query(database(m_server));
    if (!StoreSql::exec(query, QStringLiteral("SELECT device || '/' || id FROM merido_changes ORDER BY seq LIMIT 1"),
                        error))
        return QString();
    return query.next() ? query.value(0).toString() : QString();
}

// One round: connect when needed, send the outbox, take what is new.
// Receiving does not wait for sending: what the server refuses to take is
// told in the status while the others' changes still come in.
void TeamSync::round()
{
    m_soon->stop();
    m_sinceRound.start();
    if (!openLocal())
        return;
    if (!m_connected && !connectServer())
        return;
    const bool mayPush
        = m_refusal.phase != TeamStatus::Phase::ReadOnly && m_refusal.reason != TeamStatus::Reason::DeviceTaken;
    const bool pushed = !mayPush || push();
    if (!m_connected || !pull())
        return;
    if (pushed)
        m_backoffMs = 0;
    m_retry->start(pushed ? idlePullMs : nextBackoff());
    if (m_refusal.phase == TeamStatus::Phase::Connecting) {
        m_status = TeamStatus();
        report(countWaiting() ? TeamStatus::Phase::Sending : TeamStatus::Phase::UpToDate);
    } else {
        m_status = m_refusal;
        report(m_refusal.phase);
    }
}

bool TeamSync::openLocal()
{
    if (QSqlDatabase::contains(m_local))
        return true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_local);
    db.setDatabaseName(m_sessionFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    QSqlQuery device(db);
    if (db.open() && device.exec(QStringLiteral("SELECT value FROM store_info WHERE name = 'device_id'"))
        && device.next()) {
        m_device = device.value(0).toString();
        return true;
    }
    device = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_local);
    m_status = TeamStatus::failure(tr("the session store %1 cannot be read").arg(m_sessionFile));
    report(m_status.phase);
    m_retry->start(lastBackoffMs);
    return false;
}

bool TeamSync::connectServer()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_server);
        db.setConnectOptions(TeamConninfo::withoutPassword(m_options));
        db.setPassword(TeamConninfo::password(m_options));
        if (!db.open()) {
            const QString error = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_server);
            fail(error);
            return false;
        }
    }
    m_connected = true;
    if (!prepareSchema())
        return false;
    QSqlDriver *driver = database(m_server).driver();
    connect(driver, QOverload<const QString &, QSqlDriver::NotificationSource, const QVariant &>::of(
                        &QSqlDriver::notification),
            this, [this](const QString &name, QSqlDriver::NotificationSource source) { notified(name, source); });
    driver->subscribeToNotification(TeamSchema::channel());
    // What the server already holds from this device; a push cut short,
    // even by a crash, goes on from there.
    QSqlQuery held(database(m_server));
    QString error;
    if (!StoreSql::exec(held, QStringLiteral("SELECT coalesce(max(id), 0) FROM merido_changes WHERE device = %1")
                                  .arg(literal(driver, m_device)),
                        &error)
        || !held.next()) {
        fail(error);
        return false;
    }
    m_sentUpTo = held.value(0).toLongLong();
    emit sent(m_sentUpTo);
    return (m_refusal.phase == TeamStatus::Phase::ReadOnly || claimDevice()) && checkOrigin();
}

// The session store's device becomes this role's on the server, unless
// another role sent from it first: its changes are then not sent.
bool TeamSync::claimDevice()
{
    const QString device = literal(database(m_server).driver(), m_device);
    QSqlQuery query(database(m_server));
    QString error;
    if (!StoreSql::exec(query,
                        QStringLiteral("INSERT INTO merido_devices (device) VALUES (%1) ON CONFLICT (device) DO NOTHING")
                            .arg(device),
                        &error)
        || !StoreSql::exec(query,
                           QStringLiteral("SELECT owner = current_user FROM merido_devices WHERE device = %1").arg(device),
                           &error)
        || !query.next()) {
        fail(error);
        return false;
    }
    if (!query.value(0).toBool()) {
        refuse(TeamStatus::refused(TeamStatus::Reason::DeviceTaken));
        return true;
    }
    return resendLostItems();
}

// Items this device shared that the server does not have (its tables were
// made anew, or the connection leads to another server) are sent again,
// whole; their changes in the outbox until then are part of that.
bool TeamSync::resendLostItems()
{
    QSqlQuery local(database(m_local));
    local.setForwardOnly(true);
    QStringList shared;
    if (local.exec(QStringLiteral("SELECT gid FROM items WHERE shared = 1 AND gid NOT IN"
                                  " (SELECT item_gid FROM outbox WHERE kind = %1)")
                       .arg(int(StoreChange::Create)))) {
        while (local.next()) {
            if (!m_resending.contains(local.value(0).toString()))
                shared << local.value(0).toString();
        }
    }
    if (shared.isEmpty())
        return true;
    const QSqlDriver *driver = database(m_server).driver();
    QStringList literals;
    for (const QString &gid : shared)
        literals << literal(driver, gid);
    QSqlQuery known(database(m_server));
    QString error;
    if (!StoreSql::exec(known,
                        QStringLiteral("SELECT gid::text FROM merido_items WHERE gid IN (%1)")
                            .arg(literals.join(QLatin1String(", "))),
                        &error)) {
        fail(error);
        return false;
    }
    QSet<QString> lost(shared.cbegin(), shared.cend());
    while (known.next())
        lost.remove(known.value(0).toString());
    if (lost.isEmpty())
        return true;
    m_resending.unite(lost);
    emit logLine(tr("Team store: the server does not have %1 of this session store's items; they are sent again")
                     .arg(lost.size()));
    emit resend(QStringList(lost.cbegin(), lost.cend()));
    return true;
}

// Creates or updates the server's tables when they are older than this
// build's, when this role is the administrator's; an inspector's role is
// told to ask for it. A newer schema is read but not written.
bool TeamSync::prepareSchema()
{
    m_refusal = TeamStatus();
    QString error;
    const int version = serverSchemaVersion(&error);
    if (version < 0) {
        fail(error);
        return false;
    }
    if (version > TeamSchema::version) {
        m_refusal.phase = TeamStatus::Phase::ReadOnly;
        m_refusal.detail = QString::number(version);
        return true;
    }
    if (version == TeamSchema::version)
        return true;
    const int inspector = isInspector(&error);
    if (inspector < 0 || (!inspector && !migrate(version, &error))) {
        fail(error);
        return false;
    }
    if (inspector) {
        failWith(version ? TeamStatus::refused(TeamStatus::Reason::OlderSchema, QString::number(version))
                         : TeamStatus::refused(TeamStatus::Reason::NoTables));
        return false;
    }
    return true;
}

// Whether this role is a member of the inspectors' group (a superuser is
// not, unless made one); -1 when the server cannot be asked.
int TeamSync::isInspector(QString *error)
{
    QSqlQuery query(database(m_server));
    if (!StoreSql::exec(query,
                        QStringLiteral("WITH RECURSIVE member_of(role) AS (SELECT roleid FROM pg_auth_members"
                                       " WHERE member = (SELECT oid FROM pg_roles WHERE rolname = current_user)"
                                       " UNION SELECT m.roleid FROM pg_auth_members m JOIN member_of ON m.member = role)"
                                       " SELECT EXISTS (SELECT 1 FROM member_of JOIN pg_roles r ON r.oid = role"
                                       " WHERE r.rolname = '%1')")
                            .arg(TeamSchema::inspectorsRole()),
                        error)
        || !query.next())
        return -1;
    return query.value(0).toBool() ? 1 : 0;
}

// 0 for a server without the tables, -1 when it cannot be asked.
int TeamSync::serverSchemaVersion(QString *error)
{
    QSqlQuery query(database(m_server));
    if (!StoreSql::exec(query, QStringLiteral("SELECT to_regclass('merido_team_info') IS NOT NULL"), error)
        || !query.next())
        return -1;
    if (!query.value(0).toBool())
        return 0;
    if (!StoreSql::exec(query, QStringLiteral("SELECT value FROM merido_team_info WHERE name = 'schema_version'"),
                        error))
        return -1;
    return query.next() ? query.value(0).toInt() : 0;
}

bool TeamSync::migrate(int from, QString *error)
{
    QSqlDatabase db = database(m_server);
    QSqlQuery query(db);
    bool ok = db.transaction() && StoreSql::exec(query, QString::fromLatin1(pushLock), error);
    // Another client may have done it while this one waited for the lock.
    int version = ok ? serverSchemaVersion(error) : -1;
    ok = ok && version >= 0;
    for (int to = qMax(from, version) + 1; ok && to <= TeamSchema::version; ++to) {
        for (const QString &statement : TeamSchema::migrationTo(to))
            ok = ok && StoreSql::exec(query, statement, error);
    }
    ok = ok
        && StoreSql::exec(query,
                          QStringLiteral("UPDATE merido_team_info SET value = '%1' WHERE name = 'schema_version'")
                              .arg(TeamSchema::version),
                          error)
        && db.commit();
    if (!ok) {
        if (error->isEmpty())
            *error = db.lastError().text();
        db.rollback();
    }
    return ok;
}

bool TeamSync::push()
{
    m_refusal = TeamStatus();
    while (!QThread::currentThread()->isInterruptionRequested()) {
        qint64 lastRow = m_sentUpTo;
        const TeamChanges batch = readOutbox(m_sentUpTo, &lastRow);
        if (lastRow == m_sentUpTo)
            return true;
        report(TeamStatus::Phase::Sending);
        QString error;
        if (!batch.isEmpty() && !pushBatch(batch, &error)) {
            // Connected again, the schema is looked at anew.
            if (m_schemaChanged) {
                m_schemaChanged = false;
                disconnectServer();
                m_soon->start(0);
            }
            return false;
        }
        m_sentUpTo = lastRow;
        emit sent(lastRow);
    }
    return false;
}

// Sends one batch in one transaction, which first makes sure that the
// server's schema is still the one this build writes. When the server
// refuses a row of it, the batch goes again one change at a time: a change
// refused is set aside with the server's reason, the others are stored. A
// server out of reach is retried; one that refuses the whole push is told
// in the status.
bool TeamSync::pushBatch(const TeamChanges &batch, QString *error)
{
    QSqlDatabase db = database(m_server);
    QSqlQuery query(db);
    bool ok = beginPush(error) && insert(batch, error);
    if (ok && StoreSql::exec(query, QStringLiteral("NOTIFY %1").arg(TeamSchema::channel()), error) && db.commit())
        return true;
    if (m_schemaChanged)
        return false;
    if (error->isEmpty())
        *error = db.lastError().text();
    db.rollback();
    if (isRowRefusal(*error)) {
        error->clear();
        if (pushOneByOne(batch, error))
            return true;
        if (m_schemaChanged)
            return false;
        db.rollback();
    }
    const TeamStatus status = TeamStatus::failure(*error);
    if (status.phase == TeamStatus::Phase::Offline)
        fail(*error);
    else
        refuse(status);
    return false;
}

// The transaction of a push, with the lock the server's order is taken
// under; false, disconnected, when the schema is no longer this build's.
bool TeamSync::beginPush(QString *error)
{
    QSqlDatabase db = database(m_server);
    QSqlQuery query(db);
    if (!db.transaction() || !StoreSql::exec(query, QString::fromLatin1(pushLock), error))
        return false;
    // A migration takes the same lock.
    const int version = serverSchemaVersion(error);
    if (version < 0 || version == TeamSchema::version)
        return version >= 0;
    db.rollback();
    emit logLine(tr("Team store: the server's schema changed; connecting again"));
    m_schemaChanged = true;
    return false;
}

bool TeamSync::insert(const TeamChanges &changes, QString *error)
{
    QSqlDatabase db = database(m_server);
    const QSqlDriver *driver = db.driver();
    const QString device = literal(driver, m_device);
    QStringList items;
    QStringList rows;
    rows.reserve(changes.size());
    for (const TeamChange &c : changes) {
        if (c.kind == StoreChange::Create)
            items << QStringLiteral("(%1, %2, %3)").arg(literal(driver, c.item), device).arg(c.type);
        rows << row(driver, device, c);
    }
    QSqlQuery query(db);
    return (items.isEmpty()
            || StoreSql::exec(query,
                              QStringLiteral("INSERT INTO merido_items (gid, device, type) VALUES %1"
                                             " ON CONFLICT (gid) DO NOTHING")
                                  .arg(items.join(QLatin1String(", "))),
                              error))
        && StoreSql::exec(query,
                          QStringLiteral("INSERT INTO merido_changes (device, id, kind, item, type, reading, text,"
                                         " time_ms, value_um, value_mil, text_um, text_mil, over_range, unit, basis)"
                                         " VALUES %1 ON CONFLICT (device, id) DO NOTHING")
                              .arg(rows.join(QLatin1String(", "))),
                          error);
}

// The batch one change at a time, each under a savepoint: what the server
// refuses is set aside, with a line for each item in the message list.
bool TeamSync::pushOneByOne(const TeamChanges &batch, QString *error)
{
    QSqlDatabase db = database(m_server);
    QSqlQuery query(db);
    if (!beginPush(error))
        return false;
    QMap<QString, QPair<int, QString>> setAside; // by item: how many, the first reason
    for (const TeamChange &change : batch) {
        QString refusal;
        if (!StoreSql::exec(query, QStringLiteral("SAVEPOINT one_change"), error))
            return false;
        if (insert({change}, &refusal)) {
            if (!StoreSql::exec(query, QStringLiteral("RELEASE SAVEPOINT one_change"), error))
                return false;
            continue;
        }
        if (!isRowRefusal(refusal)) {
            *error = refusal;
            return false;
        }
        if (!StoreSql::exec(query, QStringLiteral("ROLLBACK TO SAVEPOINT one_change"), error))
            return false;
        QPair<int, QString> &item = setAside[change.item];
        if (!item.first++)
            item.second = refusal.trimmed();
    }
    if (!StoreSql::exec(query, QStringLiteral("NOTIFY %1").arg(TeamSchema::channel()), error) || !db.commit())
        return false;
    for (auto it = setAside.cbegin(); it != setAside.cend(); ++it) {
        const int count = it.value().first;
        emit logLine((count == 1 ? tr("Team store: 1 change of item %2 set aside, refused by the server: %3")
                                 : tr("Team store: %1 changes of item %2 set aside, refused by the server: %3"))
                         .arg(count)
                         .arg(it.key(), it.value().second));
    }
    return true;
}

// The change as the values of a row of merido_changes, in the order of the
// push's columns. The server fills in the order, the owner and the
// inspector.
QString TeamSync::row(const QSqlDriver *driver, const QString &device, const TeamChange &c)
{
    const bool text = c.kind == StoreChange::Create || c.kind == StoreChange::Rename
        || c.kind == StoreChange::Settings || c.kind == StoreChange::Exclusion;
    const StoredReading &r = c.reading;
    const bool reading = c.hasReading;
    const QVariant time = reading && r.time.isValid() ? QVariant(r.time.toMSecsSinceEpoch()) : QVariant(QVariant::LongLong);
    return QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15)")
        .arg(device, QString::number(c.id), QString::number(int(c.kind)), literal(driver, c.item),
             c.kind == StoreChange::Create ? QString::number(c.type) : QStringLiteral("NULL"),
             c.readingId ? QString::number(c.readingId) : QStringLiteral("NULL"),
             literal(driver, textOrNull(c.text, text)), literal(driver, time),
             reading ? literal(driver, r.valueUm) : QStringLiteral("NULL"))
        .arg(reading ? literal(driver, r.valueMil) : QStringLiteral("NULL"),
             literal(driver, textOrNull(r.textUm, reading)), literal(driver, textOrNull(r.textMil, reading)),
             reading ? QString::number(r.overRange) : QStringLiteral("NULL"),
             literal(driver, textOrNull(r.unit, reading)), literal(driver, textOrNull(r.basis, reading)));
}

bool TeamSync::pull()
{
    const QSqlDriver *driver = database(m_server).driver();
    const QString device = literal(driver, m_device);
    // A worker left to end on its own (Close, another server chosen) writes
    // no more pages to the copy, which its successor may already use.
    while (!QThread::currentThread()->isInterruptionRequested()) {
        QSqlQuery query(database(m_server));
        query.setForwardOnly(true);
        QString error;
        if (!StoreSql::exec(query,
                            QStringLiteral("SELECT %1 FROM merido_changes WHERE seq > %2 AND device <> %3"
                                           " ORDER BY seq LIMIT %4")
                                .arg(boundedColumns())
                                .arg(m_lastSeq)
                                .arg(device)
                                .arg(pullPage),
                            &error)) {
            fail(error);
            return false;
        }
        TeamChanges changes;
        LocalTimes times;
        while (query.next()) {
            changes.append(TeamRows::fromRow(query, times));
            for (const QString &line : TeamTexts::fit(changes.last()))
                emit logLine(tr("Team store: %1").arg(line));
        }
        if (!changes.isEmpty()) {
            m_lastSeq = changes.last().seq;
            keep(changes);
        }
        if (!changes.isEmpty())
            emit pulled(changes);
        if (changes.size() < pullPage)
            return true;
    }
    return false;
}

// The outbox rows after `after`, oldest first, with the values of their
// readings; a reading cleared or deleted before it was sent is left out.
// `lastRow` is the last row read.
TeamChanges TeamSync::readOutbox(qint64 after, qint64 *lastRow)
{
    QSqlQuery query(database(m_local));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT o.id, o.kind, o.item_gid, o.type, o.text, r.time_ms, r.value_um,"
                                 " r.value_mil, r.text_um, r.text_mil, r.over_range, r.unit, r.basis, o.reading_seq"
                                 " FROM outbox o LEFT JOIN readings r ON o.kind = ? AND r.item_id = o.item_id"
                                 " AND r.seq = o.reading_seq WHERE o.id > ? ORDER BY o.id LIMIT ?"));
    query.addBindValue(int(StoreChange::Append));
    query.addBindValue(after);
    query.addBindValue(batchSize);
    TeamChanges changes;
    if (!query.exec())
        return changes;
    while (query.next()) {
        TeamChange c;
        c.id = query.value(0).toLongLong();
        *lastRow = c.id;
        c.kind = StoreChange::Kind(query.value(1).toInt());
        c.item = query.value(2).toString();
        // A lost item goes again whole, from its Create on.
        if (m_resending.contains(c.item)) {
            if (c.kind != StoreChange::Create)
                continue;
            m_resending.remove(c.item);
        }
        c.type = query.value(3).toInt();
        c.text = query.value(4).toString();
        if (c.kind == StoreChange::Append || c.kind == StoreChange::Exclusion)
            c.readingId = query.value(13).toLongLong();
        if (c.kind == StoreChange::Append) {
            if (query.value(6).isNull())
                continue;
            c.hasReading = true;
            // In UTC: the instant only passes through, and a local date-time
            // would cost a look at the time zone for each reading.
            if (!query.value(5).isNull())
                c.reading.time = QDateTime::fromMSecsSinceEpoch(query.value(5).toLongLong(), Qt::UTC);
            TeamRows::readReadingValues(query, 6, &c.reading);
        }
        changes.append(std::move(c));
    }
    return changes;
}

qint64 TeamSync::countWaiting()
{
    if (!QSqlDatabase::contains(m_local))
        return m_status.waiting;
    QSqlQuery query(database(m_local));
    query.prepare(QStringLiteral("SELECT count(*) FROM outbox WHERE id > ?"));
    query.addBindValue(qMax<qint64>(m_sentUpTo, 0));
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

// A grown outbox starts a round at once when connected, and otherwise only
// updates the count of changes waiting.
void TeamSync::checkOutbox()
{
    if (!QSqlDatabase::contains(m_local))
        return;
    QSqlQuery query(database(m_local));
    if (!query.exec(QStringLiteral("SELECT coalesce(max(id), 0) FROM outbox")) || !query.next())
        return;
    const qint64 last = query.value(0).toLongLong();
    if (last == m_lastOutboxRow)
        return;
    m_lastOutboxRow = last;
    if (m_connected && m_refusal.phase != TeamStatus::Phase::ReadOnly) {
        m_soon->start(0);
        return;
    }
    m_status.waiting = countWaiting();
    emit statusChanged(m_status);
}

void TeamSync::notified(const QString &name, QSqlDriver::NotificationSource source)
{
    if (name == TeamSchema::channel() && source != QSqlDriver::SelfSource && !m_soon->isActive())
        m_soon->start(int(qMax<qint64>(0, roundGapMs - m_sinceRound.elapsed())));
}

// Work goes on locally; the server is tried again after a growing pause.
void TeamSync::fail(const QString &message)
{
    failWith(TeamStatus::failure(message));
}

void TeamSync::failWith(const TeamStatus &status)
{
    tell(status);
    disconnectServer();
    m_status = status;
    report(m_status.phase);
    m_soon->stop();
    m_retry->start(nextBackoff());
}

// Connected, but the server does not take this client's changes: the
// others' changes are still pulled, and sending is tried again later.
void TeamSync::refuse(const TeamStatus &status)
{
    tell(status);
    m_refusal = status;
}

// Said once in the message list, not at every retry.
void TeamSync::tell(const TeamStatus &status)
{
    if (status.reason != m_status.reason || status.detail != m_status.detail)
        emit logLine(status.reason == TeamStatus::Reason::None || status.reason == TeamStatus::Reason::Other
                         ? tr("Team store: %1").arg(status.detail)
                         : status.text().section(QLatin1Char(';'), 0, -2));
}

int TeamSync::nextBackoff()
{
    m_backoffMs = m_backoffMs ? qMin(m_backoffMs * 2, lastBackoffMs) : firstBackoffMs;
    return m_backoffMs;
}

void TeamSync::disconnectServer()
{
    m_connected = false;
    if (!QSqlDatabase::contains(m_server))
        return;
    {
        QSqlDatabase db = database(m_server);
        db.driver()->disconnect(this);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_server);
}

void TeamSync::report(TeamStatus::Phase phase)
{
    m_status.phase = phase;
    if (phase != TeamStatus::Phase::Refused && phase != TeamStatus::Phase::Offline)
        m_status.reason = TeamStatus::Reason::None;
    m_status.waiting = countWaiting();
    emit statusChanged(m_status);
}
