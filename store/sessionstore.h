#pragma once

#include "store/storechange.h"
#include "store/storewriter.h"
#include "items/readinggauges.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>

#include <functional>
#include <future>
#include <memory>

class DmmData;
class QSqlDatabase;
class QTimer;
class ReadingsLoader;
class StoreLock;

// The session store: every measurement item and its readings in one SQLite
// database in the user's data folder, so that they come back after a close
// or a crash.
//
// Items are known by ids the store hands out. Changes are queued in memory
// and written in one transaction by a short timer (or flush()), on a thread
// of the store's own, so a reading costs the caller no disk access and a
// download is written while it arrives. When the database cannot be written the
// queue is kept and the write retried; when the store must not be written at
// all (a newer version's file, another running instance) changes are dropped
// and the session runs in memory only. Every such case is reported once
// through warning().
class SessionStore : public QObject
{
    Q_OBJECT

public:
    struct Item
    {
        qint64 id = 0;
        QString name;
        int type = 0;
        QString settings; // the item's inspection settings as JSON, or empty
        // An import cut short: the readings it was to write, and those it
        // wrote (both 0 for any other item).
        qint64 expectedReadings = 0;
        qint64 storedReadings = 0;
    };

    enum class Mode {
        Saving,   // open and written
        Checking, // open and read, its check still due; changes wait in memory
        Retrying, // the last write or open failed; changes wait in memory
        Off       // this session is not saved
    };

    // The schema version this build writes.
    static constexpr int schemaVersion = 8;
    // Longest time a change waits in memory before it is written.
    static constexpr int writeIntervalMs = 200;
    // Most changes one transaction holds: a crash while a long queue is
    // written loses at most these, or the last writeIntervalMs.
    static constexpr int changesPerTransaction = StoreWriter::changesPerTransaction;
    // Most changes a producer that can wait (an import) leaves queued: it
    // adds more as they are written (see queuedChanges()).
    static constexpr int queueLimit = 4 * changesPerTransaction;
    // The type of the Store Data group's own item.
    static constexpr int storeDataType = 3;

    explicit SessionStore(QObject *parent = nullptr);
    ~SessionStore() override; // writes what is still queued

    // The folder of the user's store; tests choose another through
    // setFolderProvider, which every window asks once when it is built.
    static QString defaultFolder();
    static QString folderForNewWindow();
    static void setFolderProvider(std::function<QString()> provider);
    static QString fileName() { return QStringLiteral("session.db"); }

    // Opens the store in the folder, creating it when there is none. What
    // goes wrong is reported through warning(); the store then runs in one
    // of the other modes. An empty folder keeps nothing, silently. After a
    // session that did not end cleanly the whole file is checked first, which
    // takes seconds for a large store: with `checkLater` the items are read
    // at once and the check waits for checkNow(), nothing being written
    // until then (mode Checking).
    void open(const QString &folder, bool checkLater = false);
    // Runs the check open() left for later. A store found damaged is moved
    // aside and a new, empty one started (restarted()). A check started on
    // its thread is waited for.
    void checkNow();
    // Runs that check on a thread of its own, with a read connection of its
    // own, while the window goes on; checked() follows. False when no check
    // is due or one is running.
    bool startCheck();
    Mode mode() const { return m_mode; }
    QString filePath() const;

    // What the store held when it was opened: the items in order of
    // creation, and the id of the item that was active (0 for none).
    QList<Item> items() const { return m_items; }
    qint64 activeItem() const { return m_activeItem; }
    // The register of gauges as the store held it when it was opened, by
    // serial number and probe.
    QList<RegisteredGauge> gauges() const { return m_gauges; }
    // The verifications of gauges as the store held them when it was
    // opened, oldest first.
    QList<GaugeCheck> checks() const { return m_checks; }
    // The readings of an item as written so far, oldest first; the caller
    // owns them, and the gauges that took them. Call it before queuing
    // readings for that item.
    QList<DmmData *> loadReadings(qint64 item, ReadingGauges *gauges = nullptr);
    // The same read on a thread of its own (see ReadingsLoader), or nullptr
    // when there is nothing to read; readings queued for the item from now on
    // follow those it reads.
    ReadingsLoader *loadReadingsLater(qint64 item, QObject *parent);
    // Whether an item's stored readings can be read now: not while the
    // check after an unclean end (and the migration after it) is still due,
    // nor while the file cannot be opened.
    bool canRead() const;

    qint64 createItem(const QString &name, int type);
    void renameItem(qint64 item, const QString &name);
    void setItemSettings(qint64 item, const QString &settings);
    void deleteItem(qint64 item);
    void clearItem(qint64 item);
    // Returns the order number that names the reading in the store from
    // now on (never 0; below zero while the store's file is not open yet,
    // standing for one the store hands out once it is).
    qint64 appendReading(qint64 item, const DmmData &reading, const GaugeKey &gauge = {});
    void setActiveItem(qint64 item);
    // An import is about to write `readings` readings into the item, or (0)
    // has queued them all: an import cut short is told at the next start.
    void expectReadings(qint64 item, int readings);
    // Excludes the item's reading named by its order number (as
    // appendReading or the read of its stored readings gave it) with a
    // reason, or includes it again with an empty one.
    void excludeReading(qint64 item, qint64 readingSeq, const QString &reason);
    // The photos of an item as written so far, oldest first.
    QList<StoredPhoto> loadPhotos(qint64 item);
    // Adds, removes or captions a photo: kind is AddPhoto, RemovePhoto or
    // PhotoCaption.
    void changePhoto(qint64 item, StoreChange::Kind kind, const StoredPhoto &photo);
    // Keeps a register entry, in place of the one of the same gauge and
    // probe; forgets the entry of a gauge and probe.
    void putGauge(const RegisteredGauge &gauge);
    void removeGauge(const QString &serial, const QString &probe);
    // Keeps a verification of a gauge.
    void addCheck(const GaugeCheck &check);

    // With the outbox on, every change written from now on is also put in
    // the team store's outbox, in the same transaction. dropSent() removes
    // the outbox rows up to `id`, which the team store holds.
    // resendItems() puts the items of these global ids in the outbox again,
    // whole, as when first shared: the server has lost them.
    void setOutbox(bool on);
    void dropSent(qint64 id);
    void resendItems(const QStringList &gids);

    // Writes every queued change now; after a failure, tries once more.
    void flush();
    // The readings not written yet, by item, and why writing fails (empty
    // while it works).
    QHash<qint64, int> unsavedReadings() const;
    // The changes queued or being written.
    int queuedChanges() const { return m_queue.size() + m_inFlight.size(); }
    QString failure() const { return m_failure; }

signals:
    // Something the user must know: the store was moved aside, cannot be
    // written, or is not used in this session. `again` is true when writing
    // failed once more after it had failed and resumed before.
    void warning(const QString &message, bool again);
    // Writing works again after a failure.
    void resumed(const QString &message);
    // A line for the message log only: a change the database refused.
    void note(const QString &message);
    // The check found the store damaged after its items had been handed
    // out: it was moved aside, and the store starts empty.
    void restarted();
    // The store opened only after this session had begun: items() now
    // holds the stored items for the window to add (see mergeStoredItems).
    void openedLate();
    // The check left for later has run: the store is written from now on,
    // or was moved aside (restarted()), or is not written.
    void checked();

private:
    enum class OpenResult { Opened, Unchecked, Failed, Refused, Damaged };

    OpenResult tryOpen();
    QString lockPath() const;
    void releaseLock();
    OpenResult openDatabase();
    OpenResult prepareForWriting(QSqlDatabase db);
    void forgetContents();
    bool migrate(QSqlDatabase db, int version);
    static bool checkIntegrity(QSqlDatabase db);
    bool readContents(QSqlDatabase db, int version);
    static bool readGauges(QSqlDatabase db, QList<RegisteredGauge> &gauges);
    static bool readChecks(QSqlDatabase db, QList<GaugeCheck> &checks);
    static bool takeIdsPastReadings(QSqlDatabase db, StoreIds &ids);
    static bool countImportedReadings(QSqlDatabase db, QList<Item> &items);
    void mergeStoredItems(const QList<Item> &stored);
    bool moveAside();
    void closeDatabase();
    void queue(StoreChange change);
    qint64 storeSeq(qint64 seq) const { return seq < 0 && m_firstSeq ? m_firstSeq - 1 - seq : seq; }
    void startWrite();
    bool finishWrite();
    void writeFinished();
    bool writeQueued();
    void failWrite(const QString &reason);
    void reportRefused(const QVector<StoreWriter::Refused> &refused);
    void reportUnreadReadings(const QString &error);
    void switchOff(const QString &message);
    void retry();

    QString m_folder;
    QString m_connection;
    Mode m_mode = Mode::Off;
    std::unique_ptr<StoreLock> m_lock;
    QList<Item> m_items;
    QList<RegisteredGauge> m_gauges;
    QList<GaugeCheck> m_checks;
    qint64 m_activeItem = 0;
    QVector<StoreChange> m_queue;
    // The changes being written, and the outcome of their write.
    QVector<StoreChange> m_inFlight;
    std::future<StoreWriter::Result> m_pending;
    // Ids handed out in this session map to the ids in the database, which
    // are given when the item is written: the database may only open later.
    StoreIds m_ids;
    qint64 m_nextItem = 1;
    // Order numbers of readings are handed out when they are queued: from
    // the store's next one once its contents are known (m_firstSeq), and
    // before that provisional ones below zero, -1 standing for m_firstSeq.
    qint64 m_firstSeq = 0;
    qint64 m_nextSeq = 0;
    qint64 m_provisionalSeqs = 0;
    QHash<qint64, QString> m_names; // for the messages
    QString m_failure;
    QTimer *m_writeTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    QThread m_thread;
    std::unique_ptr<StoreWriter> m_writer;
    enum class CheckResult { NotRun, Sound, Damaged };
    std::unique_ptr<QThread> m_checkThread;
    CheckResult m_checkResult = CheckResult::NotRun; // written by that thread
    bool m_checkIntegrity = false;
    bool m_checkLater = false;
    int m_foundVersion = 0;
    bool m_contentsKnown = false;
    bool m_openedLate = false;
    bool m_warned = false;
    bool m_writeFailedBefore = false;
};
