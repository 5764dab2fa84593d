#pragma once

#include "inspection/inspectionstatistics.h"
#include "inspection/jobrecord.h"
#include "items/itemdata.h"

#include <QEventLoop>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>

#include <functional>

class DmmData;
class ItemPhotos;
class SessionGauges;
class QStandardItem;
class SessionStore;
class StoreLink;
class TvItemModel;

// A working session, without a window: the item tree and its items, the
// active item, whether live readings are recorded into it, the link to the
// session store, the items' photos, and the active item's inspection
// statistics. Every change is announced by a signal; the window's views and
// commands follow them.
class Session : public QObject
{
    Q_OBJECT

public:
    using SaveProgress = std::function<QEventLoop::ProcessEventsFlags(int saved, int count)>;

    // The tree's two groups, with no store open yet.
    explicit Session(QObject *parent = nullptr);
    ~Session() override;
    // Opens the session store in `folder` (none: this session is not saved)
    // and adds its items to the tree; `checkLater` defers the check after an
    // unclean end until the store is first read. No item is active yet.
    void open(const QString &folder, bool checkLater = false);

    // The tree: "Store Data", "Live Data" with the measurement items, and the
    // team's items after them. The session owns every node's item.
    TvItemModel *itemModel() const { return m_model; }
    QStandardItem *liveGroup() const { return m_liveGroup; }
    ItemData *storeDataItem() const;
    static ItemData *itemOf(const QModelIndex &index);
    // The item's node in the tree; invalid for an item not in it.
    QModelIndex indexOf(const ItemData *item) const;
    // The items of the tree in the order shown, parents before their
    // children, down to `depth` levels (every level with -1).
    QList<ItemData *> items(int depth = -1) const;
    // The node that was active when the store was last written; else the
    // first measurement item.
    QModelIndex startItem() const { return m_startItem; }

    SessionStore *store() const;
    StoreLink *storeLink() const { return m_link; }
    ItemPhotos *photos() const { return m_photos; }
    // The gauge connected, the register and the checks of gauges.
    SessionGauges *gauges() const { return m_gauges; }
    QIcon itemIcon() const { return m_itemIcon; }

    ItemData *activeItem() const { return m_activeItem; }
    bool isRecording() const { return m_recording; }
    // Only a measurement item whose stored readings could all be read takes
    // live readings.
    bool canRecordInto(const ItemData *item) const;
    bool isUnread(const ItemData *item) const;
    // Whether the window has shown its first frame (windowShown).
    bool isWindowShown() const;

    // The active item's figures against its requirements, kept current as
    // readings come; counted only while someone wants them (statisticsWanted)
    // or the item has requirements.
    const InspectionStatistics &statistics() const { return m_statistics; }

    // The job's record, by its name (the project its items give): the kept
    // one, or a new one made from the report settings' defaults and kept
    // from now on. An empty name is no job.
    JobRecord job(const QString &name);
    bool hasJob(const QString &name) const { return m_jobs.contains(name); }
    // Keeps the record of the job it names.
    void setJob(const JobRecord &record);
    // The job the item belongs to: the project of its job details; empty
    // for none.
    static QString jobOf(const ItemData *item);
    // The job's areas: the items of the tree that name it, in the tree's
    // order.
    QList<ItemData *> jobAreas(const QString &name) const;
    bool statisticsStale() const { return m_statisticsStale; }
    void setStatisticsWanted(bool wanted);

public slots:
    // A new item last below "Live Data", made active unless `activate` is false.
    QModelIndex createItem(const QString &name, ItemData::DataType type, const InspectionSettings &inspection = {},
                           bool activate = true);
    void activate(const QModelIndex &index);
    void renameItem(const QModelIndex &index, const QString &name);
    void removeItem(const QModelIndex &index);
    // Lets go of items taken out of the tree (the team's), the active one
    // as of a removed item.
    void releaseItems(const QList<ItemData *> &items);

    void startRecording();
    // Ends recording; with a reason, says so when it was on.
    void stopRecording(const QString &reason = QString());

    // A live reading for the active item, taken only while recording; false
    // when it was not taken (and deleted). Live and stored readings record
    // the gauge connected.
    bool addLiveReading(DmmData *reading);
    // The next live reading goes to readingDiverted() instead, recording or
    // not, and into no item; false undoes it.
    void divertNextReading(bool divert);
    // A reading of the gauge's memory for Store Data; the first of a
    // download replaces what it held.
    bool addStoredReading(DmmData *reading, bool first);
    // Copies of the active item's readings at `rows`, in their order, each
    // with its gauge, appended to `target`'s readings as new readings of
    // it; the active item keeps its own. Only an item of this session whose stored readings
    // could be read takes them: false, and nothing copied, for any other.
    bool copyReadings(const QList<int> &rows, ItemData *target);
    // Readings read from a file into the active item (an import).
    void addImportedReadings(const QList<DmmData *> &readings, const QString &unit, const GaugeKey &gauge = {});
    // Hands an import's readings to the store as fast as it writes them,
    // never more than SessionStore::queueLimit changes ahead; `progress` is
    // told how many are saved and says which events may be handled while
    // waiting. True once every one is in the store (or this session is not
    // saved at all); false when the store cannot be written now: the rest
    // then waits in memory, as any change does.
    bool saveImportedReadings(ItemData *item, const QList<DmmData *> &readings, const SaveProgress &progress);
    // Excludes readings of the active item by their rows, quietly: the views
    // are refreshed once afterwards.
    void excludeImported(const QHash<int, QString> &reasons);
    // Shows the active item again in every view, unless recording.
    void refreshActiveItem();
    bool setExclusion(int row, const QString &reason);
    void setInspection(const InspectionSettings &settings);
    void setItemInspection(ItemData *item, const InspectionSettings &settings);
    // Every reading of the active item counted afresh.
    void recountStatistics();

    // The stored readings of `item`, read on a thread; with `wait`, they are
    // in the item on return.
    void loadReadings(ItemData *item, bool wait = false);
    void windowShown();

signals:
    void activeItemChanged(ItemData *item, const QModelIndex &index);
    void recordingChanged(bool recording);
    // One more reading of the active item, in `unit`.
    void readingAppended(DmmData *reading);
    // The active item's readings changed as a whole (stored ones came in
    // front, the unit changed, a download or import replaced them).
    void readingsReplaced();
    // The active item's reading at `row` was excluded or included.
    void readingChanged(int row);
    void settingsChanged(ItemData *item);
    // The record of the job of that name was changed.
    void jobChanged(const QString &name);
    // A reading was added to the figures, or an exclusion changed them.
    void statisticsChanged();
    // The figures were counted afresh, for the item's current requirements.
    void statisticsRecounted();
    // The active item was removed or let go: no item is active.
    void activeItemReleased();
    // The live reading divertNextReading() asked for; deleted on return.
    void readingDiverted(const DmmData *reading);
    void message(const QString &text);
    // A store failure to be told in a box unless `again`.
    void warning(const QString &text, bool again);
    // The store was checked and can be read (photos included).
    void storeChecked();
    // Long work on an item: shown while `until` lives.
    void busy(const QString &text, QObject *until);

private:
    // Reads the start-up item's readings once the store and the window allow.
    void loadPendingReadings();
    // The active item's stored readings still being read are put in front
    // now; returns by how many rows the shown ones moved down.
    int finishLoadingActive();
    // Store Data emptied for a download that brings readings.
    void clearStoreData();
    void buildGroups();
    QStandardItem *appendItemNode(ItemData *item);
    void letGoOfActiveItem();
    void appendToActiveItem(DmmData *reading);
    void addStoredItems();
    void restartTree();
    void takeUnreadable(ItemData *item);
    void addStoredJobs();

    TvItemModel *m_model = nullptr;
    QStandardItem *m_liveGroup = nullptr;
    QIcon m_itemIcon;
    QPersistentModelIndex m_startItem;
    StoreLink *m_link = nullptr;
    ItemPhotos *m_photos = nullptr;
    SessionGauges *m_gauges = nullptr;
    bool m_divertNext = false;
    ItemData *m_activeItem = nullptr;
    bool m_recording = false;
    InspectionStatistics m_statistics;
    bool m_statisticsWanted = false;
    bool m_statisticsStale = false;
    QHash<QString, JobRecord> m_jobs;
};
