#include "device/dmmdata.h"
#include "store/sessionstore.h"
#include "support/storefiles.h"
#include "support/testsupport.h"
#include "support/gaugefixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

// The session store on its own: what it writes comes back field for field,
// and a store it must not or cannot use is left as it was.
class TestSessionStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString folder() const { return dir->path() + "/merido"; }
    QString file() const { return folder() + "/session.db"; }

    std::unique_ptr<SessionStore> openStore()
    {
        auto store = std::make_unique<SessionStore>();
        store->open(folder());
        return store;
    }

    QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A store of one item with `readings` readings, written and closed.
    void writeStore(int readings)
    {
        auto store = openStore();
        const qint64 item = store->createItem("Measure1", 1);
        for (int i = 0; i < readings; ++i) {
            std::unique_ptr<DmmData> reading(makeReading(100 + i % 50));
            store->appendReading(item, *reading);
        }
    }

    // The readings of the first item in the store.
    int storedReadings()
    {
        auto store = openStore();
        const QList<DmmData *> readings = store->loadReadings(store->items().value(0).id);
        qDeleteAll(readings);
        return readings.size();
    }

    void execOnFile(const QString &statement) { QVERIFY(execOnStore(file(), statement)); }
    QVariant valueOnFile(const QString &statement)
    {
        QVariant value;
        [&] { QVERIFY2(execOnStore(file(), statement, &value), qPrintable(statement)); }();
        return value;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
    }

    void everyFieldComesBack()
    {
        const QDateTime when(QDate(2026, 5, 4), QTime(13, 14, 15, 678));
        struct Fields
        {
            double um, mil;
            QString textUm, textMil;
            int overRange;
            QString unit, basis;
            QDateTime time;
        };
        const QList<Fields> written = {
            {123.4, 4.858, "123", "4.86", 0, "um", "Fe", when},
            {0, 0, "    OL", "    OL", 1, "mil", "NFe", when.addSecs(1)},
            {0, 0, "   -OL", "   -OL", -1, "UM", "", when.addSecs(2)},
            {-3.5, 1e-9, "", "", 0, "", "Fe \u00e9\u4e2d", QDateTime()},
        };
        qint64 measure, deleted, renamed;
        {
            auto store = openStore();
            QCOMPARE(store->mode(), SessionStore::Mode::Saving);
            measure = store->createItem("Measure1", 1);
            deleted = store->createItem("Measure2", 1);
            renamed = store->createItem("Import1", 2);
            // Enough of them for statements of many rows and of one.
            for (int i = 0; i < 30 * written.size(); ++i) {
                const Fields &f = written.at(i % written.size());
                DmmData data;
                data.setValueUm(f.um);
                data.setValueMil(f.mil);
                data.setTextUm(f.textUm);
                data.setTextMil(f.textMil);
                data.setOverRange(f.overRange);
                data.setUnit(f.unit);
                data.setBasis(f.basis);
                data.setTime(f.time);
                store->appendReading(measure, data);
            }
            std::unique_ptr<DmmData> other(makeReading(1));
            store->appendReading(deleted, *other);
            store->renameItem(renamed, "Coating B");
            store->deleteItem(deleted);
            store->setActiveItem(renamed);
        }

        auto store = openStore();
        const QList<SessionStore::Item> items = store->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).name, QString("Measure1"));
        QCOMPARE(items.at(0).type, 1);
        QCOMPARE(items.at(1).name, QString("Coating B"));
        QCOMPARE(items.at(1).type, 2);
        QCOMPARE(store->activeItem(), items.at(1).id);
        QVERIFY(store->loadReadings(items.at(1).id).isEmpty());

        const QList<DmmData *> read = store->loadReadings(items.at(0).id);
        QCOMPARE(read.size(), 30 * written.size());
        for (int i = 0; i < read.size(); ++i) {
            const DmmData *r = read.at(i);
            const Fields &f = written.at(i % written.size());
            QCOMPARE(r->valueUm(), f.um);
            QCOMPARE(r->valueMil(), f.mil);
            QCOMPARE(r->textUm(), f.textUm);
            QCOMPARE(r->textMil(), f.textMil);
            QCOMPARE(r->overRange(), f.overRange);
            QCOMPARE(r->unit(), f.unit);
            QCOMPARE(r->basis(), f.basis);
            QCOMPARE(r->time().isValid(), f.time.isValid());
            if (f.time.isValid())
                QCOMPARE(r->time(), f.time);
        }
        qDeleteAll(read);
    }

    // Local times come back as the same instants on both sides of the
    // changes to and from daylight saving time, the repeated hour included.
    void localTimesAcrossDaylightSaving()
    {
#ifndef Q_OS_UNIX
        QSKIP("sets the time zone through TZ");
#endif
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        QVector<qint64> instants;
        {
            auto store = openStore();
            const qint64 item = store->createItem("Measure1", 1);
            const qint64 step = 7 * 60 * 1000;
            const qint64 hour = 60 * 60 * 1000;
            for (const QDateTime &from : {QDateTime(QDate(2026, 3, 28), QTime(22, 0), Qt::UTC),
                                          QDateTime(QDate(2026, 10, 24), QTime(22, 0), Qt::UTC)}) {
                // Each reading is followed by one an hour later: in the
                // repeated hour, the same clock time.
                for (int i = 0; i < 80; ++i) {
                    const qint64 ms = from.toMSecsSinceEpoch() + i / 2 * step + i % 2 * hour;
                    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
                    // Date-times made from a date and a clock time take the
                    // instant Qt gives them.
                    const QDateTime time = i % 4 < 2 ? local : QDateTime(local.date(), local.time());
                    instants << time.toMSecsSinceEpoch();
                    store->appendReading(item, *std::unique_ptr<DmmData>(makeReading(i, "um", "Fe", time)));
                }
            }
        }
        auto store = openStore();
        const QList<DmmData *> read = store->loadReadings(store->items().value(0).id);
        qputenv("TZ", zone);
        if (zone.isNull())
            qunsetenv("TZ");
        tzset();
        QCOMPARE(read.size(), instants.size());
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(read.at(i)->time().toMSecsSinceEpoch(), instants.at(i));
        qDeleteAll(read);
    }

    // What is found in the folder at start, and what the store makes of it.
    void storeThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("movedAside");

        QTest::newRow("not a database") << "garbage" << "could not be read. It was moved to"
                                        << int(SessionStore::Mode::Saving) << true;
        QTest::newRow("damaged pages") << "damaged" << "could not be read. It was moved to"
                                       << int(SessionStore::Mode::Saving) << true;
        QTest::newRow("another program's database") << "foreign" << "could not be read. It was moved to"
                                                     << int(SessionStore::Mode::Saving) << true;
        QTest::newRow("version that is not a number") << "text version" << "could not be read. It was moved to"
                                                       << int(SessionStore::Mode::Saving) << true;
        QTest::newRow("no items table, rollback journal") << "no items" << "could not be read. It was moved to"
                                                          << int(SessionStore::Mode::Saving) << true;
        QTest::newRow("newer version") << "newer" << "was written by a newer version of Merido"
                                       << int(SessionStore::Mode::Off) << false;
        QTest::newRow("second instance") << "running" << "Merido is already running"
                                         << int(SessionStore::Mode::Off) << false;
    }

    void storeThatCannotBeUsed()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        QFETCH(int, mode);
        QFETCH(bool, movedAside);

        std::unique_ptr<SessionStore> first;
        QDir().mkpath(folder());
        if (situation == "garbage") {
            QFile f(file());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("Merido readings, but not a database\n").repeated(300));
        } else if (situation == "damaged") {
            writeStore(3000);
            QFile f(file());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 6 * 4096);
            f.seek(5 * 4096);
            f.write(QByteArray(2048, '\x5a'));
            // as after a crash, which makes the store check every page
            QFile lock(folder() + "/session.lock");
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write("2147483000\ntst_sessionstore\n\n");
        } else if (situation == "foreign") {
            execOnFile("CREATE TABLE photos (name TEXT)");
        } else if (situation == "text version") {
            writeStore(10);
            execOnFile("UPDATE store_info SET value = 'two' WHERE name = 'schema_version'");
        } else if (situation == "no items") {
            writeStore(10);
            execOnFile("PRAGMA journal_mode=DELETE");
            execOnFile("DROP TABLE items");
        } else if (situation == "newer") {
            writeStore(10);
            execOnFile("UPDATE store_info SET value = '99' WHERE name = 'schema_version'");
        } else if (situation == "running") {
            writeStore(10);
            first = openStore();
            QCOMPARE(first->mode(), SessionStore::Mode::Saving);
        }
        const QByteArray before = contents(file());

        SessionStore store;
        QSignalSpy warnings(&store, &SessionStore::warning);
        store.open(folder());
        QCOMPARE(warnings.size(), 1);
        const QString text = warnings.at(0).at(0).toString();
        QVERIFY2(text.contains(message), qPrintable(text));
        QCOMPARE(int(store.mode()), mode);

        // This session's changes go nowhere near the file found.
        store.appendReading(store.createItem("Measure9", 1), *std::unique_ptr<DmmData>(makeReading(5)));
        store.flush();
        const QStringList aside = QDir(folder()).entryList({"session-damaged-*.db"});
        if (movedAside) {
            QCOMPARE(aside.size(), 1);
            QVERIFY(text.contains(QDir::toNativeSeparators(folder() + "/" + aside.first())));
            QCOMPARE(contents(folder() + "/" + aside.first()), before);
            QCOMPARE(store.items().size(), 0); // a new store
        } else {
            QVERIFY(aside.isEmpty());
            QCOMPARE(contents(file()), before);
            QVERIFY(store.items().isEmpty());
        }
    }

    // A reading the database refuses (a NaN is stored as NULL, which the
    // value column does not take) is set aside with a log line naming it;
    // everything after it is written, alone and inside a statement of many rows.
    void refusedChangeIsSetAside_data()
    {
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("refusedAt");
        QTest::addColumn<bool>("flushEach");
        QTest::newRow("alone") << 4 << 1 << true;
        QTest::newRow("inside a long run") << 3000 << 1234 << false;
    }

    void refusedChangeIsSetAside()
    {
        QFETCH(int, readings);
        QFETCH(int, refusedAt);
        QFETCH(bool, flushEach);
        {
            auto store = openStore();
            QSignalSpy notes(store.get(), &SessionStore::note);
            QSignalSpy warnings(store.get(), &SessionStore::warning);
            const qint64 item = store->createItem("Import1", 2);
            for (int i = 0; i < readings; ++i) {
                const double um = i == refusedAt ? qQNaN() : double(i);
                store->appendReading(item, *std::unique_ptr<DmmData>(makeReading(um)));
                if (flushEach)
                    store->flush();
            }
            store->flush();
            QCOMPARE(store->mode(), SessionStore::Mode::Saving);
            QVERIFY(warnings.isEmpty());
            QCOMPARE(notes.size(), 1);
            const QString note = notes.at(0).at(0).toString();
            QVERIFY2(note.contains("reading of \"Import1\" (nan um, 2026-03-01 09:30:00)")
                         && note.contains("NOT NULL"),
                     qPrintable(note));
        }
        auto store = openStore();
        const QList<DmmData *> read = store->loadReadings(store->items().value(0).id);
        QCOMPARE(read.size(), readings - 1);
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(read.at(i)->valueUm(), double(i < refusedAt ? i : i + 1));
        qDeleteAll(read);
    }

    // A write that fails in the middle of a long queue (as a crash would)
    // loses at most one transaction's changes: what came before is committed.
    void failureInALongQueueLosesAtMostOneTransaction()
    {
        const int readings = 20000;
        const int failingSeq = 12000;
        auto store = openStore();
        const qint64 item = store->createItem("Measure1", 1);
        store->flush();
        execOnFile(QString("CREATE TRIGGER fail BEFORE INSERT ON readings WHEN NEW.seq >= %1"
                           " BEGIN SELECT abs(-9223372036854775807 - 1); END")
                       .arg(failingSeq));
        // All queued before the window's event loop runs again.
        for (int i = 0; i < readings; ++i)
            store->appendReading(item, *std::unique_ptr<DmmData>(makeReading(i)));
        store->flush();
        QCOMPARE(store->mode(), SessionStore::Mode::Retrying);
        QVERIFY2(store->failure().contains("integer overflow"), qPrintable(store->failure()));

        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(file());
        QVERIFY(db.open());
        QSqlQuery count(db);
        QVERIFY(count.exec("SELECT COUNT(*) FROM readings") && count.next());
        const int committed = count.value(0).toInt();
        count.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("count");
        QVERIFY2(committed >= failingSeq - 1 - SessionStore::changesPerTransaction && committed < failingSeq,
                 qPrintable(QString::number(committed)));

        execOnFile("DROP TRIGGER fail");
        store->flush();
        QCOMPARE(store->mode(), SessionStore::Mode::Saving);
        store.reset();
        store = openStore();
        const QList<DmmData *> read = store->loadReadings(store->items().value(0).id);
        QCOMPARE(read.size(), readings);
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(read.at(i)->valueUm(), double(i));
        qDeleteAll(read);
    }

    // Only a live holder of the same store's lock counts: the operating
    // system lets go of the lock when its holder ends, so a lock file left by
    // a killed process never blocks, whichever process now has its id; it
    // only tells that the store is to be checked.
    void lockOfTheStore_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");

        const int saving = int(SessionStore::Mode::Saving);
        const int checking = int(SessionStore::Mode::Checking);
        const int off = int(SessionStore::Mode::Off);
        QTest::newRow("none") << "none" << saving << "";
        QTest::newRow("left by a killed process") << "dead" << checking << "";
        QTest::newRow("left naming this process") << "this process" << checking << "";
        QTest::newRow("left naming another live process of that name") << "live" << checking << "";
        QTest::newRow("held by another store of this process") << "store here" << off << "Merido is already running";
        QTest::newRow("held by another process") << "process" << off << "Merido is already running";
    }

    void lockOfTheStore()
    {
        QFETCH(QString, holder);
        QFETCH(int, mode);
        QFETCH(QString, message);

        writeStore(3);
        const QString lockFile = folder() + "/session.lock";
        const auto leave = [&lockFile](qint64 pid, const QString &application) {
            QFile left(lockFile);
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write(QString("%1\n%2\n%3\n").arg(pid).arg(application, QSysInfo::machineHostName()).toUtf8());
        };
        QProcess other;
        std::unique_ptr<SessionStore> here;
        if (holder == "dead") {
            leave(2147483000, QCoreApplication::applicationName());
        } else if (holder == "this process") {
            leave(QCoreApplication::applicationPid(), QCoreApplication::applicationName());
        } else if (holder == "live") {
            other.start("sleep", {"60"});
            QVERIFY(other.waitForStarted());
            leave(other.processId(), "sleep");
        } else if (holder == "store here") {
            here = openStore();
        } else if (holder == "process") {
            // One process holding the lock, which says so once it does.
            other.start("sh", {"-c", "exec 9>>\"$0\" && flock -n 9 && echo held && exec sleep 60", lockFile});
            QVERIFY(other.waitForReadyRead(5000));
        }

        auto store = std::make_unique<SessionStore>();
        QSignalSpy warnings(store.get(), &SessionStore::warning);
        store->open(folder(), true);
        QCOMPARE(int(store->mode()), mode);
        if (message.isEmpty()) {
            QVERIFY(warnings.isEmpty());
            QCOMPARE(store->items().value(0).name, QString("Measure1"));
            // Taken, so no one else takes it while it is held.
            SessionStore second;
            second.open(folder());
            QCOMPARE(second.mode(), SessionStore::Mode::Off);
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY(warnings.at(0).at(0).toString().contains(message));
            // Once the holder has ended, however it ended, the store opens.
            here.reset();
            other.kill();
            other.waitForFinished();
            store = openStore();
            QCOMPARE(store->mode(), SessionStore::Mode::Saving);
        }
        store.reset();
        QVERIFY(!QFileInfo::exists(lockFile));
        QCOMPARE(storedReadings(), 3);
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
    }

    // Readings of no item and a next_seq behind the readings (a hand-edited
    // store): a new item does not take the old readings, and new readings
    // follow the old ones.
    void idsAndOrderNumbersGoPastTheFile()
    {
        writeStore(3);
        execOnFile("INSERT INTO readings SELECT 2, seq + 10, time_ms, value_um, value_mil, text_um, text_mil,"
                   " over_range, unit, basis, excluded, gauge, probe FROM readings");
        execOnFile("UPDATE store_info SET value = '2' WHERE name = 'next_seq'");
        {
            auto store = openStore();
            const qint64 old = store->items().value(0).id;
            const qint64 added = store->createItem("Measure2", 1);
            store->appendReading(added, *std::unique_ptr<DmmData>(makeReading(900)));
            store->appendReading(old, *std::unique_ptr<DmmData>(makeReading(103)));
        }
        auto store = openStore();
        const QList<SessionStore::Item> items = store->items();
        QCOMPARE(items.size(), 2);
        QList<QList<double>> values;
        for (const SessionStore::Item &item : items) {
            const QList<DmmData *> read = store->loadReadings(item.id);
            values.append(QList<double>());
            for (const DmmData *reading : read)
                values.last().append(reading->valueUm());
            qDeleteAll(read);
        }
        QCOMPARE(values, QList<QList<double>>({{100, 101, 102, 103}, {900}}));
    }

    // With neither HOME nor XDG_DATA_HOME the store would be made below the
    // root folder: the session says that it has no folder and runs without
    // saving.
    void withoutAHomeNothingIsSaved()
    {
        const QByteArray home = qgetenv("HOME");
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        qunsetenv("HOME");
        qunsetenv("XDG_DATA_HOME");
        const QString folder = SessionStore::defaultFolder();
        SessionStore store;
        QSignalSpy warnings(&store, &SessionStore::warning);
        store.open(folder);
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", data);
        QCOMPARE(store.mode(), SessionStore::Mode::Off);
        QCOMPARE(warnings.size(), 1);
        const QString text = warnings.at(0).at(0).toString();
        QCOMPARE(text, QString("Neither HOME nor XDG_DATA_HOME is set, so no folder for the session store could "
                                "be found. The items and readings of this session are not saved."));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A store of the first version gains the settings column, the photos,
    // global item ids and the outbox, and keeps what it held.
    void olderStoreIsMigrated()
    {
        writeStore(3);
        execOnFile("ALTER TABLE items DROP COLUMN settings");
        execOnFile("ALTER TABLE readings DROP COLUMN excluded");
        execOnFile("DROP TABLE photos");
        execOnFile("ALTER TABLE items DROP COLUMN gid");
        execOnFile("ALTER TABLE items DROP COLUMN shared");
        execOnFile("DROP TABLE outbox");
        execOnFile("DELETE FROM store_info WHERE name = 'device_id'");
        execOnFile("ALTER TABLE items DROP COLUMN expected_readings");
        execOnFile("DROP TABLE gauges");
        execOnFile("ALTER TABLE readings DROP COLUMN gauge");
        execOnFile("ALTER TABLE readings DROP COLUMN probe");
        execOnFile("DROP TABLE gauge_checks");
        execOnFile("DROP TABLE jobs");
        execOnFile("UPDATE store_info SET value = '1' WHERE name = 'schema_version'");
        {
            auto store = openStore();
            QCOMPARE(store->mode(), SessionStore::Mode::Saving);
            QCOMPARE(store->items().value(0).name, QString("Measure1"));
            QVERIFY(store->items().value(0).settings.isEmpty());
            QVERIFY(store->gauges().isEmpty());
            QVERIFY(store->jobs().isEmpty());
            store->setItemSettings(store->items().value(0).id, "{\"ndft\":120}");
            store->putGauge({"Merido", "MG-1", "", "C-1", {}, {}, {}});
            GaugeCheck check;
            check.gauge = "MG-1";
            check.time = QDateTime::currentDateTime();
            store->addCheck(check);
            JobRecord job;
            job.name = "Tank 3";
            store->putJob(job);
        }
        {
            auto store = openStore();
            QCOMPARE(store->items().value(0).settings, QString("{\"ndft\":120}"));
            QCOMPARE(store->gauges().value(0).serial, QString("MG-1"));
            QCOMPARE(store->checks().value(0).gauge, QString("MG-1"));
            QCOMPARE(store->jobs().value(0).name, QString("Tank 3"));
        }
        QCOMPARE(storedReadings(), 3);
        QCOMPARE(valueOnFile("SELECT count(*) FROM items WHERE length(gid) <> 36 OR gid IS NULL").toInt(), 0);
        QCOMPARE(valueOnFile("SELECT length(value) FROM store_info WHERE name = 'device_id'").toInt(), 36);
    }

    // The register of gauges comes back entry for entry: a gauge kept
    // again replaces its row, one with another probe is an entry of its own,
    // a removed one is gone; no date and the mil accuracy come back as such.
    void gaugeRegisterComesBack()
    {
        const RegisteredGauge first{"Merido",    "MG-004711", "P-1187", "CAL-2026-017", QDate(2026, 1, 15),
                                    QDate(2027, 1, 15), {1, 2, "um"}};
        RegisteredGauge otherProbe = first;
        otherProbe.probe = "P-2001";
        RegisteredGauge builtIn{"Merido Mini", "MM-12", "", "", {}, {}, {0.04, 1.5, "mil"}};
        RegisteredGauge recalibrated = first;
        recalibrated.certificate = "CAL-2027-003";
        recalibrated.calibrated = QDate(2027, 1, 10);
        recalibrated.due = QDate(2028, 1, 10);
        {
            auto store = openStore();
            store->putGauge(first);
            store->putGauge(otherProbe);
            store->putGauge(builtIn);
            store->flush();
            store->putGauge(recalibrated);
            store->removeGauge("MG-004711", "P-2001");
            store->removeGauge("MG-999", "");
        }
        auto store = openStore();
        QCOMPARE(store->gauges(), (QList<RegisteredGauge>{recalibrated, builtIn}));
        QCOMPARE(valueOnFile("SELECT count(*) FROM gauges WHERE calibrated IS NULL").toInt(), 1);
    }

    // Each reading keeps the gauge and probe that took it, none for one of
    // no known gauge, also in a run long enough for one statement of many.
    void readingGaugesComeBack()
    {
        const QList<GaugeKey> taken{{"MG-1", "P-1"}, {}, {"MG-2", ""}, {"MG-1", "P-1"}};
        const int count = 4 * 50 + 3;
        {
            auto store = openStore();
            const qint64 item = store->createItem("Measure1", 1);
            for (int i = 0; i < count; ++i) {
                std::unique_ptr<DmmData> reading(makeReading(100 + i));
                store->appendReading(item, *reading, taken.at(i % taken.size()));
            }
        }
        auto store = openStore();
        ReadingGauges gauges;
        const QList<DmmData *> readings = store->loadReadings(store->items().value(0).id, &gauges);
        qDeleteAll(readings);
        QCOMPARE(readings.size(), count);
        int none = 0;
        for (int i = 0; i < count; ++i) {
            QCOMPARE(gauges.at(i), taken.at(i % taken.size()));
            none += gauges.at(i).isNull();
        }
        QCOMPARE(valueOnFile("SELECT count(*) FROM readings WHERE gauge IS NULL AND probe IS NULL").toInt(), none);
    }

    // Checks come back whole, oldest first, whatever order they were kept in.
    void checksComeBack()
    {
        GaugeCheck failed = foilCheck("MG-004711", QDateTime(QDate(2026, 5, 4), QTime(14, 5)), 280);
        failed.adjustedOn = "smooth steel";
        GaugeCheck earlier = failed;
        earlier.standard = {"S-0", "uncoated substrate", 0, 0.5, false, "mil"};
        earlier.read = 0.1;
        earlier.accuracy = {0.04, 2, "mil"};
        earlier.time = failed.time.addSecs(-3600);
        earlier.adjustedOn.clear();
        {
            auto store = openStore();
            store->addCheck(failed);
            store->addCheck(earlier);
        }
        auto store = openStore();
        const QList<GaugeCheck> checks = store->checks();
        QCOMPARE(checks.size(), 2);
        QCOMPARE(checks.at(0).toJson(), earlier.toJson());
        QCOMPARE(checks.at(1).toJson(), failed.toJson());
        QCOMPARE(checks.at(1).description(), QString("250 µm foil read 280 µm"));
        QVERIFY(!checks.at(1).passed());
        QVERIFY(checks.at(0).passed());
        QCOMPARE(valueOnFile("SELECT sum(passed) FROM gauge_checks").toInt(), 1);
    }

    // A job's record comes back field for field; one kept again replaces
    // the row of its name.
    void jobsComeBack()
    {
        const JobRecord tank{"Tank 3 repaint", "Harbour Fuels", "PO 4471", "R-2026-031", "SSPC-PA 2", "Tank 3",
                             {"A. Inspector", "2026-12-13"}, {"B. Reviewer", ""}};
        JobRecord renumbered = tank;
        renumbered.reportNumber = "R-2026-032";
        renumbered.reviewedBy.date = "2026-12-14";
        const JobRecord dock{"Dock 1", "", "", "", "", "", {}, {}};
        {
            auto store = openStore();
            store->putJob(tank);
            store->putJob(dock);
            store->flush();
            store->putJob(renumbered);
        }
        auto store = openStore();
        QCOMPARE(store->jobs(), (QList<JobRecord>{dock, renumbered}));
    }

    // An exclusion is kept with its reading, named by its order number, and
    // goes to the team store's outbox with that number, its reason and, for
    // the team store, its place among the item's readings; so does one made
    // before the outbox was turned on, when the item first enters it. One of
    // a reading that never reached the store changes nothing.
    void exclusionsComeBack()
    {
        qint64 first, second;
        QVector<qint64> seqs[2];
        {
            auto store = openStore();
            first = store->createItem("Measure1", 1);
            second = store->createItem("Measure2", 1);
            for (int i = 0; i < 60; ++i) {
                std::unique_ptr<DmmData> reading(makeReading(i == 58 ? qQNaN() : 100 + i));
                seqs[i % 2] << store->appendReading(i % 2 ? second : first, *reading);
            }
            store->excludeReading(second, seqs[1].at(4), "Repeat reading");
            store->flush();
            store->setOutbox(true);
            store->excludeReading(first, seqs[0].at(3), "On a weld or edge");
            store->excludeReading(first, seqs[0].at(7), "Probe misplaced");
            store->excludeReading(first, seqs[0].at(3), QString());
            store->excludeReading(first, seqs[0].at(29), "refused, never stored");
        }
        auto store = openStore();
        const auto excluded = [&store](qint64 item) {
            QStringList found;
            const QList<DmmData *> readings = store->loadReadings(item);
            for (int i = 0; i < readings.size(); ++i) {
                if (readings.at(i)->isExcluded())
                    found << QString("%1 %2 %3").arg(i).arg(readings.at(i)->valueUm()).arg(readings.at(i)->exclusionReason());
            }
            qDeleteAll(readings);
            return found;
        };
        QCOMPARE(excluded(first), QStringList{"7 114 Probe misplaced"});
        QCOMPARE(excluded(second), QStringList{"4 109 Repeat reading"});

        const QString exclusions = QString("SELECT group_concat(ifnull(o.text, '-') || ' ' || r.value_um, ', ')"
                                           " FROM outbox o JOIN readings r ON r.item_id = o.item_id AND r.seq = o.reading_seq"
                                           " WHERE o.kind = %1 AND o.item_id = %2 ORDER BY o.id")
                                       .arg(int(StoreChange::Exclusion));
        QCOMPARE(valueOnFile(exclusions.arg(1)).toString(),
                 QString("On a weld or edge 106.0, Probe misplaced 114.0, - 106.0"));
        // Turning the outbox on put the second item there with its exclusion.
        QCOMPARE(valueOnFile(exclusions.arg(2)).toString(), QString("Repeat reading 109.0"));
        store->setOutbox(true);
        store->excludeReading(second, seqs[1].at(5), "Other");
        store->flush();
        QCOMPARE(valueOnFile(exclusions.arg(2)).toString(), QString("Repeat reading 109.0, Other 111.0"));
        QCOMPARE(valueOnFile(QString("SELECT count(*) FROM outbox WHERE kind = %1 AND item_id = 1")
                                 .arg(int(StoreChange::Exclusion)))
                     .toInt(),
                 3);
    }

    // Photos come back in the order they were added, also those added in
    // the same millisecond (several read at once), whatever their keys.
    void photosComeBackInTheOrderAdded()
    {
        {
            auto store = openStore();
            const qint64 item = store->createItem("Measure1", 1);
            for (const QString key : {"c", "b", "a"})
                store->changePhoto(item, StoreChange::AddPhoto, {key, 1000, "photo " + key, "jpeg"});
            store->changePhoto(item, StoreChange::AddPhoto, {"0", 1001, "later", "jpeg"});
        }
        auto store = openStore();
        QStringList captions;
        for (const StoredPhoto &photo : store->loadPhotos(store->items().value(0).id))
            captions << photo.caption;
        QCOMPARE(captions, (QStringList{"photo c", "photo b", "photo a", "later"}));
    }

    // Readings recorded while the store cannot be opened get their order
    // numbers once it opens, after the readings in the file: an exclusion
    // made meanwhile lands on the reading it named.
    void readingsBeforeTheStoreOpensKeepTheirNames()
    {
        writeStore(3);
        auto lock = std::make_unique<WriteLock>(file(), true);
        QVERIFY(lock->held);
        auto store = openStore();
        QCOMPARE(store->mode(), SessionStore::Mode::Retrying);
        const qint64 item = store->createItem("Measure2", 1);
        QVector<qint64> seqs;
        for (int i = 0; i < 5; ++i)
            seqs << store->appendReading(item, *std::unique_ptr<DmmData>(makeReading(200 + i)));
        store->excludeReading(item, seqs.at(1), "Probe misplaced");
        lock.reset();
        store->flush();
        QCOMPARE(store->mode(), SessionStore::Mode::Saving);
        // Named before the store opened, and after.
        store->excludeReading(item, seqs.at(3), "Repeat reading");
        store.reset();
        QCOMPARE(valueOnFile("SELECT group_concat(value_um || ' ' || excluded, ', ') FROM readings"
                             " WHERE excluded IS NOT NULL ORDER BY seq")
                     .toString(),
                 QString("201.0 Probe misplaced, 203.0 Repeat reading"));
        QCOMPARE(valueOnFile("SELECT min(seq) FROM readings WHERE value_um >= 200").toInt(), 4);
    }

    // A folder that cannot be made: the session waits in memory and is written
    // once the folder can be made, at the latest when the store closes.
    void unwritableFolderWrittenAtClose()
    {
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();

        auto store = std::make_unique<SessionStore>();
        QSignalSpy warnings(store.get(), &SessionStore::warning);
        store->open(folder());
        QCOMPARE(store->mode(), SessionStore::Mode::Retrying);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.at(0).at(0).toString().contains("cannot be written"));
        const qint64 item = store->createItem("Measure1", 1);
        for (int i = 0; i < 5; ++i)
            store->appendReading(item, *std::unique_ptr<DmmData>(makeReading(i)));

        store->flush();
        QCOMPARE(store->mode(), SessionStore::Mode::Retrying);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(QFile::remove(folder()));
        store->appendReading(item, *std::unique_ptr<DmmData>(makeReading(5)));
        store.reset();

        QCOMPARE(storedReadings(), 6);
    }

    // A write that fails (here: another connection holds the write lock) is
    // warned about once and retried, with nothing lost and nothing out of
    // order: readings written one at a time, and a long run written in the
    // background while it arrives, followed by a reading during the failure.
    void failedWriteIsRetried_data()
    {
        QTest::addColumn<int>("readings");
        QTest::addColumn<bool>("flushEach");
        QTest::newRow("one at a time") << 3 << true;
        QTest::newRow("long run in the background") << 12000 << false;
    }

    void failedWriteIsRetried()
    {
        QFETCH(int, readings);
        QFETCH(bool, flushEach);
        auto store = openStore();
        QSignalSpy warnings(store.get(), &SessionStore::warning);
        QSignalSpy resumed(store.get(), &SessionStore::resumed);
        const qint64 item = store->createItem("Measure1", 1);
        store->flush();
        {
            const WriteLock lock(file());
            QVERIFY(lock.held);
            for (int i = 0; i < readings; ++i) {
                store->appendReading(item, *std::unique_ptr<DmmData>(makeReading(i)));
                if (flushEach)
                    store->flush();
            }
            QTRY_COMPARE(warnings.size(), 1);
            QCOMPARE(warnings.at(0).at(1).toBool(), false);
            QCOMPARE(store->mode(), SessionStore::Mode::Retrying);
            store->appendReading(item, *std::unique_ptr<DmmData>(makeReading(readings)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(resumed.size(), 1, 8000);
        QCOMPARE(store->mode(), SessionStore::Mode::Saving);
        store.reset();

        store = openStore();
        const QList<DmmData *> read = store->loadReadings(store->items().value(0).id);
        QCOMPARE(read.size(), readings + 1);
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(read.at(i)->valueUm(), double(i));
        qDeleteAll(read);
    }
};

MERIDO_TEST_MAIN(TestSessionStore)
#include "tst_sessionstore.moc"
