/*
 * Reads one item's stored readings on a worker thread with its own read-only SQLite connection.
 * The thread fills the readings, order-number and gauge members through read and then ends, which
 * emits finished. The owner uses the take methods only after finished or wait. Destroying the
 * loader stops and waits for the thread, then deletes the readings not taken.
 */
#include "readingsloader.h"

#include "device/dmmdata.h"
#include "store/storedreading.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {
// The stop flag is read only once per this many rows, not on every row.
const int rowsPerStopCheck = 4096;
}

QList<DmmData *> ReadingsLoader::read(QSqlDatabase db, qint64 databaseId, qint64 belowSeq, QString *error,
                                      const std::atomic<bool> *stop, QVector<qint64> *seqs, ReadingGauges *gauges)
{
    QList<DmmData *> readings;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The seq < belowSeq bound leaves out readings queued after the loader was made, and ORDER BY
    // seq keeps rows oldest first, in step with *seqs.
    query.prepare(QStringLiteral("SELECT time_ms, value_um, value_mil, text_um, text_mil, over_range, unit, basis,"
                                 " excluded, seq, gauge, probe FROM readings WHERE item_id = ? AND seq < ? ORDER BY seq"));
    query.addBindValue(databaseId);
    query.addBindValue(belowSeq);
    query.exec();
    // Records are filled straight from the columns; unit and basis rarely
    // change, so equal texts share one string.
    LocalTimes localTimes;
    QString unit, basis;
    GaugeKey gauge;
    while (query.next()) {
        // The flag is checked at 0 rows, then at 4096, 8192 and so on, so a stop keeps the rows
        // already read.
        if (stop && readings.size() % rowsPerStopCheck == 0 && stop->load())
            break;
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
        if (!query.value(8).isNull())
            reading->setExclusion(query.value(8).toString());
        readings.append(reading);
        if (seqs)
            seqs->append(query.value(9).toLongLong());
        // Most readings name no gauge, and those that do name few.
        if (gauges && !query.isNull(10)) {
            const QString serial = query.value(10).toString(), probe = query.value(11).toString();
            if (serial != gauge.serial || probe != gauge.probe)
                gauge = {serial, probe};
            // Gauges are keyed by row, and the reading just appended sits at size - 1.
            gauges->append(readings.size() - 1, gauge);
        }
    }
    // An error ends next() and is reported beside the rows read before it. error is written only
    // on failure.
    if (query.lastError().isValid())
        *error = query.lastError().text();
    return readings;
}

ReadingsLoader::ReadingsLoader(const QString &filePath, qint64 databaseId, qint64 belowSeq, QObject *parent)
    : QObject(parent)
{
    thread.reset(QThread::create([this, filePath, databaseId, belowSeq] {
        // A process-wide counter gives each loader a distinct connection name, as QSqlDatabase
        // connections are named.
        static QAtomicInt connections;
        const QString connection = QStringLiteral("merido-session-reader-%1").arg(++connections);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(filePath);
            // Reading never changes the file; waiting for the writer, seldom needed
            // in WAL mode, holds up only this thread.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            if (db.open())
                readings = read(db, databaseId, belowSeq, &error, &stopping, &seqs, &gauges);
            else
                error = db.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }));
    // The thread emits finished from the worker, so the relay reaches this object's thread queued.
    connect(thread.get(), &QThread::finished, this, &ReadingsLoader::finished);
    thread->start();
}

ReadingsLoader::~ReadingsLoader()
{
    // This makes read break at its next check, and the wait keeps the thread from writing members
    // being destroyed.
    stopping = true;
    thread->wait();
    qDeleteAll(readings);
}

void ReadingsLoader::wait()
{
    thread->wait();
}

QList<DmmData *> ReadingsLoader::takeReadings()
{
    QList<DmmData *> taken;
    // Swapping leaves readings empty, so the destructor deletes none that the caller now owns.
    taken.swap(readings);
    return taken;
}
