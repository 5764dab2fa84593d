#include "storewriter.h"

#include "store/storeoutbox.h"
#include "store/storesql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

using StoreSql::exec;

namespace {
// SQLite's result codes for a statement the database refuses for its values:
// too big, against a constraint (a NaN is stored as NULL, which a NOT NULL
// column refuses), of the wrong type. Anything else fails the whole write.
bool isRefusal(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("18") || code == QLatin1String("19") || code == QLatin1String("20");
}

// The outcome of an outbox step as a failure of the whole write.
bool outboxed(bool ok, const QString &error, QSqlError *failure)
{
    if (!ok)
        *failure = QSqlError(QString(), error, QSqlError::StatementError);
    return ok;
}

bool run(QSqlQuery &query, QSqlError *failure)
{
    if (query.exec())
        return true;
    *failure = query.lastError();
    return false;
}

const int valuesPerReading = 12;

// Readings go into the table this many rows to a statement: the statement
// costs about as much as its rows.
const int rowsPerInsert = StoreOutbox::readingsPerInsert;

QString insertReadings(int rows)
{
    QString sql = QStringLiteral("INSERT INTO readings (item_id, seq, time_ms, value_um, value_mil, text_um,"
                                 " text_mil, over_range, unit, basis, gauge, probe) VALUES ");
    for (int row = 0; row < rows; ++row)
        sql += row ? QStringLiteral(", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   : QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

// Binds the twelve values of one row, starting at placeholder `first`.
void bindReading(QSqlQuery &query, int first, qint64 item, qint64 seq, const StoredReading &r, EpochTimes &times)
{
    query.bindValue(first, item);
    query.bindValue(first + 1, seq);
    query.bindValue(first + 2, r.time.isValid() ? QVariant(times.of(r.time)) : QVariant(QVariant::LongLong));
    query.bindValue(first + 3, r.valueUm);
    query.bindValue(first + 4, r.valueMil);
    query.bindValue(first + 5, r.textUm);
    query.bindValue(first + 6, r.textMil);
    query.bindValue(first + 7, r.overRange);
    query.bindValue(first + 8, r.unit);
    query.bindValue(first + 9, r.basis);
    // NULL for a reading of no known gauge.
    query.bindValue(first + 10, r.gauge.isEmpty() ? QVariant(QVariant::String) : QVariant(r.gauge));
    query.bindValue(first + 11, r.gauge.isEmpty() ? QVariant(QVariant::String) : QVariant(r.probe));
}
}

// One write of a batch of changes: what it hands out is taken over only
// when it commits, so a failed write can be retried from the same changes.
struct StoreWriter::Batch
{
    const QVector<StoreChange> &changes;
    int end; // the changes of this transaction end here
    StoreIds ids;
    QSqlQuery appendReading;
    QSqlQuery appendReadings; // rowsPerInsert rows
    EpochTimes times;
    QVector<Refused> refused;
};

StoreWriter::StoreWriter() = default;
StoreWriter::~StoreWriter() = default;

StoreWriter::Result StoreWriter::write(const QString &filePath, const QVector<StoreChange> &changes,
                                       const StoreIds &ids)
{
    Result result;
    result.ids = ids;
    result.ok = open(filePath, &result.error);
    // However many changes wait, each transaction holds at most
    // changesPerTransaction of them, so a crash loses no more.
    while (result.ok && result.written < changes.size())
        result.ok = writeAll(changes, result);
    // A connection that opened read-only stays so: the next write opens the
    // file again.
    if (!result.ok)
        close();
    return result;
}

bool StoreWriter::writeAll(const QVector<StoreChange> &changes, Result &result)
{
    QString *error = &result.error;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const bool outboxTurnedOn = m_outboxOn && !m_outbox;
    if (outboxTurnedOn)
        m_outbox = std::make_unique<StoreOutbox>(db);
    if (!m_outboxOn)
        m_outbox.reset();
    const int first = result.written;
    Batch batch{changes, qMin(changes.size(), first + changesPerTransaction), result.ids, QSqlQuery(db),
                QSqlQuery(db), {}, {}};
    batch.appendReading.prepare(insertReadings(1));
    batch.appendReadings.prepare(insertReadings(rowsPerInsert));
    bool ok = db.transaction();
    if (!ok)
        *error = db.lastError().text();
    if (ok && outboxTurnedOn)
        ok = m_outbox->announceAll(error);
    for (int i = first; ok && i < batch.end;) {
        if (isReadingRun(i, batch)) {
            ok = writeReadings(i, batch, error);
            i += rowsPerInsert;
        } else {
            ok = writeOne(i, batch, error);
            ++i;
        }
    }
    if (ok) {
        QSqlQuery seq(db);
        seq.prepare(QStringLiteral("UPDATE store_info SET value = ? WHERE name = 'next_seq'"));
        seq.addBindValue(QString::number(batch.ids.nextSeq));
        ok = exec(seq, error) && db.commit();
        if (!ok && error->isEmpty())
            *error = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        // What it learnt in the transaction is void; the next write starts
        // the outbox afresh.
        m_outbox.reset();
        return false;
    }
    result.ids = batch.ids;
    result.refused += batch.refused;
    result.written = batch.end;
    return true;
}

void StoreWriter::close()
{
    if (m_connection.isEmpty())
        return;
    m_outbox.reset();
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

bool StoreWriter::open(const QString &filePath, QString *error)
{
    if (!m_connection.isEmpty())
        return true;
    static QAtomicInt connections;
    const QString connection = QStringLiteral("merido-session-writer-%1").arg(++connections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(filePath);
        // The window's own connection only reads while this one writes, and
        // a busy database is a failure to retry later, never a wait.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QSqlQuery pragma(db);
        if (db.open() && exec(pragma, QStringLiteral("PRAGMA synchronous=FULL"), error)) {
            m_connection = connection;
            return true;
        }
        if (error->isEmpty())
            *error = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(connection);
    return false;
}

// Writes one change; one the database refuses is noted and left out. A
// refused statement undoes only itself, the transaction goes on.
bool StoreWriter::writeOne(int index, Batch &batch, QString *error)
{
    const StoreChange &change = batch.changes.at(index);
    QSqlError failure;
    if (write(change, batch, &failure))
        return true;
    if (!isRefusal(failure)) {
        *error = failure.text();
        return false;
    }
    batch.refused.append({index, failure.text()});
    if (change.kind == StoreChange::Create)
        batch.ids.databaseIds.remove(change.item);
    return true;
}

bool StoreWriter::write(const StoreChange &change, Batch &batch, QSqlError *failure)
{
    StoreIds &ids = batch.ids;
    QString outboxError;
    if (change.kind == StoreChange::Sent)
        return !m_outbox || outboxed(m_outbox->dropSent(change.item, &outboxError), outboxError, failure);
    if (change.kind == StoreChange::Resend)
        return !m_outbox || outboxed(m_outbox->resend(change.name, &outboxError), outboxError, failure);
    if (change.kind == StoreChange::Gauge || change.kind == StoreChange::ForgetGauge)
        return writeGauge(change, failure);
    if (change.kind == StoreChange::Check)
        return writeCheck(change, failure);
    if (change.kind == StoreChange::Create)
        ids.databaseIds.insert(change.item, ids.nextId++);
    // Changes of an item that never reached the store have nothing to change.
    if (!ids.databaseIds.contains(change.item))
        return true;
    const qint64 id = ids.databaseIds.value(change.item);
    // The item is put in the outbox while its row and readings are as they
    // were; the change's own row follows once the change is written.
    if (m_outbox && change.kind != StoreChange::Create && StoreOutbox::isShared(change.kind)
        && !outboxed(m_outbox->announce(id, &outboxError), outboxError, failure))
        return false;
    if (change.kind == StoreChange::Append) {
        const qint64 seq = change.readingSeq;
        ids.nextSeq = qMax(ids.nextSeq, seq + 1);
        bindReading(batch.appendReading, 0, id, seq, change.reading, batch.times);
        return run(batch.appendReading, failure)
            && (!m_outbox || outboxed(m_outbox->add(change, id, seq, &outboxError), outboxError, failure));
    }

    if (change.kind == StoreChange::Exclusion)
        return writeExclusion(change, id, failure);

    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    switch (change.kind) {
    case StoreChange::Create:
        query.prepare(QStringLiteral("INSERT INTO items (id, name, type, gid) VALUES (?, ?, ?, ?)"));
        query.addBindValue(id);
        query.addBindValue(change.name);
        query.addBindValue(change.type);
        query.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
        break;
    case StoreChange::Rename:
        query.prepare(QStringLiteral("UPDATE items SET name = ? WHERE id = ?"));
        query.addBindValue(change.name);
        query.addBindValue(id);
        break;
    case StoreChange::Delete:
        ids.databaseIds.remove(change.item);
        query.prepare(QStringLiteral("DELETE FROM items WHERE id = ?"));
        query.addBindValue(id);
        if (!run(query, failure))
            return false;
        query.prepare(QStringLiteral("DELETE FROM photos WHERE item_id = ?"));
        query.addBindValue(id);
        if (!run(query, failure))
            return false;
        Q_FALLTHROUGH();
    case StoreChange::Clear:
        query.prepare(QStringLiteral("UPDATE items SET expected_readings = NULL WHERE id = ?"));
        query.addBindValue(id);
        if (!run(query, failure))
            return false;
        query.prepare(QStringLiteral("DELETE FROM readings WHERE item_id = ?"));
        query.addBindValue(id);
        break;
    case StoreChange::Expect:
        query.prepare(QStringLiteral("UPDATE items SET expected_readings = ? WHERE id = ?"));
        query.addBindValue(change.type ? QVariant(qint64(change.type)) : QVariant(QVariant::LongLong));
        query.addBindValue(id);
        break;
    case StoreChange::AddPhoto:
        query.prepare(QStringLiteral("INSERT INTO photos (id, item_id, added_ms, caption, jpeg) VALUES (?, ?, ?, ?, ?)"));
        query.addBindValue(change.photo.key);
        query.addBindValue(id);
        query.addBindValue(change.photo.addedMs);
        query.addBindValue(change.photo.caption);
        query.addBindValue(change.photo.jpeg);
        break;
    case StoreChange::RemovePhoto:
        query.prepare(QStringLiteral("DELETE FROM photos WHERE id = ?"));
        query.addBindValue(change.photo.key);
        break;
    case StoreChange::PhotoCaption:
        query.prepare(QStringLiteral("UPDATE photos SET caption = ? WHERE id = ?"));
        query.addBindValue(change.photo.caption);
        query.addBindValue(change.photo.key);
        break;
    case StoreChange::Settings:
        query.prepare(QStringLiteral("UPDATE items SET settings = ? WHERE id = ?"));
        query.addBindValue(change.name);
        query.addBindValue(id);
        break;
    case StoreChange::Activate:
        query.prepare(QStringLiteral("UPDATE store_info SET value = ? WHERE name = 'active_item'"));
        query.addBindValue(QString::number(id));
        break;
    case StoreChange::Append:
    case StoreChange::Sent:
    case StoreChange::Exclusion:
    case StoreChange::Resend:
    case StoreChange::Gauge:
    case StoreChange::ForgetGauge:
    case StoreChange::Check:
        break;
    }
    return run(query, failure)
        && (!m_outbox || outboxed(m_outbox->add(change, id, 0, &outboxError), outboxError, failure));
}

// The reading is named by its order number; one that never reached the
// store (refused, or its item cleared) has nothing to change.
bool StoreWriter::writeExclusion(const StoreChange &change, qint64 id, QSqlError *failure)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE readings SET excluded = ? WHERE item_id = ? AND seq = ?"));
    query.addBindValue(change.name.isEmpty() ? QVariant(QVariant::String) : QVariant(change.name));
    query.addBindValue(id);
    query.addBindValue(change.readingSeq);
    if (!run(query, failure))
        return false;
    if (query.numRowsAffected() < 1)
        return true;
    QString outboxError;
    return !m_outbox || outboxed(m_outbox->add(change, id, change.readingSeq, &outboxError), outboxError, failure);
}

// A register entry replaces the row of its gauge and probe.
bool StoreWriter::writeGauge(const StoreChange &change, QSqlError *failure)
{
    const RegisteredGauge &gauge = change.gauge;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM gauges WHERE serial = ? AND probe = ?"));
    query.addBindValue(gauge.serial);
    query.addBindValue(gauge.probe);
    if (!run(query, failure))
        return false;
    if (change.kind == StoreChange::ForgetGauge)
        return true;
    const auto date = [](const QDate &day) {
        return day.isValid() ? QVariant(day.toString(Qt::ISODate)) : QVariant(QVariant::String);
    };
    query.prepare(QStringLiteral("INSERT INTO gauges (serial, probe, model, certificate, calibrated, due,"
                                 " accuracy_fixed, accuracy_percent, accuracy_unit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value : {QVariant(gauge.serial), QVariant(gauge.probe), QVariant(gauge.model),
                                  QVariant(gauge.certificate), date(gauge.calibrated), date(gauge.due),
                                  QVariant(gauge.accuracy.fixed), QVariant(gauge.accuracy.percent),
                                  QVariant(gauge.accuracy.unit)})
        query.addBindValue(value);
    return run(query, failure);
}

bool StoreWriter::writeCheck(const StoreChange &change, QSqlError *failure)
{
    const GaugeCheck check = GaugeCheck::fromJson(change.name);
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("INSERT INTO gauge_checks (gauge, time_ms, passed, record) VALUES (?, ?, ?, ?)"));
    query.addBindValue(check.gauge);
    query.addBindValue(check.time.toMSecsSinceEpoch());
    query.addBindValue(int(check.passed()));
    query.addBindValue(change.name);
    return run(query, failure);
}

// Whether the changes from `first` on start with a full statement's worth
// of readings of items that are in the store.
bool StoreWriter::isReadingRun(int first, const Batch &batch) const
{
    if (first + rowsPerInsert > batch.end)
        return false;
    for (int i = first; i < first + rowsPerInsert; ++i) {
        const StoreChange &change = batch.changes.at(i);
        if (change.kind != StoreChange::Append || !batch.ids.databaseIds.contains(change.item))
            return false;
    }
    return true;
}

// A statement of many rows that the database refuses is undone as a whole:
// its rows are then written one by one, so only the refused ones are left out.
bool StoreWriter::writeReadings(int first, Batch &batch, QString *error)
{
    const qint64 nextSeq = batch.ids.nextSeq;
    qint64 ids[rowsPerInsert];
    qint64 seqs[rowsPerInsert];
    for (int row = 0; row < rowsPerInsert; ++row) {
        const StoreChange &change = batch.changes.at(first + row);
        ids[row] = batch.ids.databaseIds.value(change.item);
        seqs[row] = change.readingSeq;
        batch.ids.nextSeq = qMax(batch.ids.nextSeq, seqs[row] + 1);
        // An item's first outbox rows hold its readings so far, so it is put
        // there before these are written.
        if (m_outbox && !m_outbox->announce(ids[row], error))
            return false;
        bindReading(batch.appendReadings, row * valuesPerReading, ids[row], seqs[row], change.reading, batch.times);
    }
    QSqlError failure;
    if (run(batch.appendReadings, &failure))
        return !m_outbox || m_outbox->addReadings(ids, seqs, error);
    if (!isRefusal(failure)) {
        *error = failure.text();
        return false;
    }
    batch.ids.nextSeq = nextSeq;
    for (int row = 0; row < rowsPerInsert; ++row) {
        if (!writeOne(first + row, batch, error))
            return false;
    }
    return true;
}
