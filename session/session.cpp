#include "session.h"

#include "itemphotos.h"
#include "sessiongauges.h"
#include "storelink.h"

#include "device/dmmdata.h"
#include "items/tvitemmodel.h"
#include "store/sessionstore.h"
#include "store/storedreading.h"

#include <QCoreApplication>
#include <QStandardItem>

namespace {
const int storeGroupRow = 0;
// An import's readings are counted in slices, between which the window
// paints.
const int readingsPerSlice = 50000;

QStandardItem *newNode(const QIcon &icon, const QString &text, ItemData *item)
{
    auto *node = new QStandardItem(icon, text);
    node->setData(QVariant::fromValue(item), TvItemModel::ItemDataRole);
    return node;
}

// Group nodes (Live Data, Team and its inspectors) hold items but are none.
bool isGroup(const ItemData *item)
{
    return !item || item->type() == ItemData::LiveData;
}

void collect(const QAbstractItemModel *model, const QModelIndex &parent, int depth, QList<ItemData *> &items)
{
    if (depth == 0)
        return;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex node = model->index(row, 0, parent);
        if (ItemData *item = Session::itemOf(node))
            items << item;
        collect(model, node, depth - 1, items);
    }
}
}

Session::Session(QObject *parent)
    : QObject(parent)
    , m_itemIcon(QStringLiteral(":/image/measure.png"))
{
    m_photos = new ItemPhotos(
        [this](const ItemData *item) {
            return m_link->knows(item) ? store()->loadPhotos(m_link->idOf(item)) : QList<StoredPhoto>();
        },
        [this](const ItemData *item, StoreChange::Kind kind, const StoredPhoto &photo) {
            if (m_link->knows(item))
                store()->changePhoto(m_link->idOf(item), kind, photo);
        },
        this);
    buildGroups();
}

// The items are not children of the model, so the session deletes them, at
// every depth of the tree.
Session::~Session()
{
    delete m_link;
    qDeleteAll(items());
}

ItemData *Session::itemOf(const QModelIndex &index)
{
    return index.data(TvItemModel::ItemDataRole).value<ItemData *>();
}

ItemData *Session::storeDataItem() const
{
    return itemOf(m_model->index(storeGroupRow, 0));
}

QList<ItemData *> Session::items(int depth) const
{
    QList<ItemData *> found;
    collect(m_model, QModelIndex(), depth, found);
    return found;
}

SessionStore *Session::store() const
{
    return m_link->store();
}

bool Session::canRecordInto(const ItemData *item) const
{
    return item && item->type() == ItemData::MeasureData && !m_link->isUnread(item);
}

bool Session::isUnread(const ItemData *item) const
{
    return m_link->isUnread(item);
}

// A measurement or imported item's node, last below "Live Data".
QStandardItem *Session::appendItemNode(ItemData *item)
{
    QStandardItem *node = newNode(m_itemIcon, item->name(), item);
    m_liveGroup->appendRow(node);
    return node;
}

QModelIndex Session::createItem(const QString &name, ItemData::DataType type, const InspectionSettings &inspection,
                                bool activate)
{
    if (name.isEmpty())
        return {};
    stopRecording(tr("new item \"%1\" was created.").arg(name));
    auto *item = new ItemData(name, type);
    item->setInspection(inspection);
    const QModelIndex index = appendItemNode(item)->index();
    m_link->created(item);
    if (!inspection.isEmpty())
        m_link->settingsChanged(item);
    if (activate)
        this->activate(index);
    return index;
}

void Session::activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    ItemData *item = itemOf(index);
    if (isGroup(item) || item == m_activeItem)
        return;
    stopRecording(tr("item \"%1\" was made active.").arg(item->name()));
    m_activeItem = item;
    m_activeItem->setUnit(QStringLiteral("um"));
    m_link->activated(m_activeItem);
    const QModelIndexList marked = m_model->match(m_model->index(0, 0), TvItemModel::ActiveRole, true, -1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex &node : marked)
        m_model->setData(node, false, TvItemModel::ActiveRole);
    m_model->setData(index, true, TvItemModel::ActiveRole);
    emit activeItemChanged(m_activeItem, index);
}

void Session::renameItem(const QModelIndex &index, const QString &name)
{
    ItemData *item = itemOf(index);
    const QString oldName = item->name();
    item->setName(name);
    m_model->itemRenamed(index);
    m_link->renamed(item);
    stopRecording(tr("item \"%1\" was renamed to \"%2\".").arg(oldName, name));
}

// Recording into no item would drop every later reading unseen, so it ends.
void Session::removeItem(const QModelIndex &index)
{
    ItemData *item = itemOf(index);
    const QString name = item->name();
    letGoOfActiveItem();
    m_link->deleted(item);
    delete item;
    m_model->removeRow(index.row(), index.parent());
    stopRecording(tr("item \"%1\" was deleted.").arg(name));
}

void Session::releaseItems(const QList<ItemData *> &items)
{
    if (items.contains(m_activeItem)) {
        letGoOfActiveItem();
        stopRecording();
    }
    qDeleteAll(items);
}

void Session::letGoOfActiveItem()
{
    m_activeItem = nullptr;
    emit activeItemReleased();
}

void Session::startRecording()
{
    if (!canRecordInto(m_activeItem))
        return;
    m_recording = true;
    emit recordingChanged(true);
}

void Session::stopRecording(const QString &reason)
{
    const bool wasRecording = m_recording;
    m_recording = false;
    emit recordingChanged(false);
    if (wasRecording && !reason.isEmpty())
        emit message(tr("Recording stopped: %1").arg(reason));
}

void Session::divertNextReading(bool divert)
{
    m_divertNext = divert;
}

bool Session::addLiveReading(DmmData *reading)
{
    if (m_divertNext) {
        m_divertNext = false;
        emit readingDiverted(reading);
        delete reading;
        return false;
    }
    loadPendingReadings();
    if (!m_recording || !canRecordInto(m_activeItem)) {
        delete reading;
        return false;
    }
    if (reading->unit() != m_activeItem->unit()) {
        m_activeItem->setUnit(reading->unit());
        emit readingsReplaced();
    }
    appendToActiveItem(reading);
    return true;
}

bool Session::addStoredReading(DmmData *reading, bool first)
{
    loadPendingReadings();
    if (!m_activeItem || m_activeItem->type() != ItemData::StoreData) {
        delete reading;
        return false;
    }
    if (first)
        clearStoreData();
    appendToActiveItem(reading);
    return true;
}

void Session::appendToActiveItem(DmmData *reading)
{
    const GaugeKey gauge = m_gauges->connectedKey();
    m_activeItem->appendData(reading, true, gauge);
    m_link->readingAppended(m_activeItem, reading, gauge);
    if (!m_statisticsStale) {
        m_statistics.add(reading);
        emit statisticsChanged();
    }
    emit readingAppended(reading);
}

// Stored readings are always shown in micrometres.
void Session::clearStoreData()
{
    m_activeItem->clearData();
    m_link->cleared(m_activeItem);
    m_activeItem->setUnit(QStringLiteral("um"));
    emit readingsReplaced();
}

int Session::finishLoadingActive()
{
    if (!m_link->isLoading(m_activeItem))
        return 0;
    const int shown = m_activeItem->dataList().size();
    loadReadings(m_activeItem, true);
    return m_activeItem->dataList().size() - shown;
}

bool Session::copyReadings(const QList<int> &rows, ItemData *target)
{
    const bool own = target && (target->type() == ItemData::MeasureData || target->type() == ItemData::ImportData);
    if (!m_activeItem || !own || target == m_activeItem || rows.isEmpty())
        return false;
    const int moved = finishLoadingActive();
    // The target's stored readings come first, so that the copies follow them.
    loadReadings(target, true);
    if (m_link->isUnread(target) || m_link->isUnloaded(target))
        return false;
    const QList<DmmData *> readings = m_activeItem->dataList();
    for (int row : rows) {
        if (row + moved < 0 || row + moved >= readings.size())
            return false;
    }
    for (int row : rows) {
        // Everything the store keeps of a reading, counted again.
        DmmData *copy = StoredReading::from(*readings.at(row + moved)).toData();
        const GaugeKey gauge = m_activeItem->gauges().at(row + moved);
        target->appendData(copy, true, gauge);
        m_link->readingAppended(target, copy, gauge);
    }
    emit message(rows.size() == 1 ? tr("1 reading copied into \"%1\".").arg(target->name())
                                   : tr("%1 readings copied into \"%2\".").arg(rows.size()).arg(target->name()));
    return true;
}

void Session::addImportedReadings(const QList<DmmData *> &readings, const QString &unit, const GaugeKey &gauge)
{
    // The item takes its unit first, so that its statistics are counted
    // once, slice by slice.
    if (!readings.isEmpty())
        m_activeItem->setUnit(unit);
    for (int i = 0; i < readings.size(); ++i) {
        m_activeItem->appendData(readings.at(i), false, gauge);
        if ((i + 1) % readingsPerSlice == 0) {
            m_activeItem->updateStatistics();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

// Excludes the active item's reading at `row` with a reason, or includes it
// again with none.
bool Session::setExclusion(int row, const QString &reason)
{
    // Stored readings still being read go in front first, and the row
    // moves down by as many.
    if (row >= 0)
        row += finishLoadingActive();
    if (!m_activeItem || !m_activeItem->setExclusion(row, reason))
        return false;
    m_link->exclusionChanged(m_activeItem, row, reason);
    if (!m_statisticsStale)
        m_statistics.exclusionChanged(m_activeItem->dataList(), row);
    emit readingChanged(row);
    if (!m_statisticsStale)
        emit statisticsChanged();
    return true;
}

void Session::setInspection(const InspectionSettings &settings)
{
    if (!m_activeItem)
        return;
    // Job details judge nothing: typing them needs no recount.
    InspectionSettings before = m_activeItem->inspection().convertedTo(m_activeItem->unit());
    before.job = settings.job;
    setItemInspection(m_activeItem, settings);
    if (before != settings) {
        recountStatistics();
    } else {
        m_statistics.setJob(settings.job);
    }
}

void Session::setItemInspection(ItemData *item, const InspectionSettings &settings)
{
    item->setInspection(settings);
    m_link->settingsChanged(item);
    emit settingsChanged(item);
}

// Counting every reading costs as much as filling the other views, so an
// item without requirements is counted only once someone wants its figures;
// until then live readings are not added either.
void Session::recountStatistics()
{
    const InspectionSettings settings =
        m_activeItem ? m_activeItem->inspection().convertedTo(m_activeItem->unit()) : InspectionSettings();
    m_statisticsStale = m_activeItem && !settings.hasRequirements() && !m_statisticsWanted;
    m_statistics = m_activeItem && !m_statisticsStale
                       ? InspectionStatistics::of(m_activeItem->dataList(), m_activeItem->unit(), settings)
                       : InspectionStatistics(settings);
    emit statisticsRecounted();
}

void Session::setStatisticsWanted(bool wanted)
{
    m_statisticsWanted = wanted;
    if (wanted && m_statisticsStale)
        recountStatistics();
}

void Session::loadReadings(ItemData *item, bool wait)
{
    m_link->load(item, wait);
}

// Reads the start-up item's readings if it is still waiting; anything that
// adds readings to the active item calls it first, so the stored ones stay
// in front. After an unclean end the store is checked first, on a thread of
// its own while the window goes on; the readings are read once it is known
// sound (or the store was moved aside and they are gone).
void Session::loadPendingReadings()
{
    SessionStore *sessionStore = store();
    if (sessionStore->mode() == SessionStore::Mode::Checking) {
        if (sessionStore->startCheck()) {
            auto *until = new QObject(this);
            emit busy(tr("Checking the session store, as Merido did not end cleanly last time..."), until);
            connect(sessionStore, &SessionStore::checked, until, [this, until] {
                delete until;
                loadPendingReadings();
                emit storeChecked();
            });
        }
        return;
    }
    ItemData *item = m_link->takePending();
    if (item && item == m_activeItem)
        loadReadings(item);
}

bool Session::isWindowShown() const
{
    return m_link->isWindowShown();
}

void Session::windowShown()
{
    if (m_link->isWindowShown())
        return;
    m_link->windowShown();
    loadPendingReadings();
}

bool Session::saveImportedReadings(ItemData *item, const QList<DmmData *> &readings, const SaveProgress &progress)
{
    SessionStore *sessionStore = store();
    const qint64 id = m_link->idOf(item);
    const int count = readings.size();
    // The readings are the item's last, each with its gauge beside it.
    const int first = item->dataList().size() - count;
    // Written before the first reading, and cleared after the last.
    sessionStore->expectReadings(id, count);
    int queued = 0;
    for (;;) {
        const SessionStore::Mode mode = sessionStore->mode();
        const bool writing = mode == SessionStore::Mode::Saving || mode == SessionStore::Mode::Checking;
        const bool allQueued = queued == count;
        for (; queued < count && (!writing || sessionStore->queuedChanges() < SessionStore::queueLimit); ++queued)
            m_link->readingAppended(item, readings.at(queued), item->gauges().at(first + queued));
        if (!allQueued && queued == count)
            sessionStore->expectReadings(id, 0);
        if (!writing)
            return mode == SessionStore::Mode::Off;
        if (sessionStore->queuedChanges() == 0)
            return true;
        const QEventLoop::ProcessEventsFlags input = progress(queued - sessionStore->unsavedReadings().value(id), count);
        QCoreApplication::processEvents(input | QEventLoop::WaitForMoreEvents);
    }
}

void Session::excludeImported(const QHash<int, QString> &reasons)
{
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it) {
        if (m_activeItem->setExclusion(it.key(), it.value()))
            m_link->exclusionChanged(m_activeItem, it.key(), it.value());
    }
}

void Session::refreshActiveItem()
{
    if (!m_recording && m_activeItem)
        emit readingsReplaced();
}
