/*
 * Keeps a group node of the item model in step with the pulled team items: the group, then a node
 * per inspector, then a node per item found by its gid. update removes deleted gids before showing
 * changed ones, nodeFor makes missing nodes on demand, and show appends only readings past the
 * count kept in m_shown. remove prunes inspector nodes and the group once they are empty, so the
 * next new item rebuilds them.
 */
#include "teamtree.h"

#include "device/dmmdata.h"
#include "inspection/inspectionsettings.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"

#include <QStandardItem>

namespace {
ItemData *itemOf(const QStandardItem *node)
{
    return node->data(TvItemModel::ItemDataRole).value<ItemData *>();
}

QStandardItem *newNode(const QIcon &icon, ItemData *item)
{
    auto *node = new QStandardItem(icon, item->name());
    node->setData(QVariant::fromValue(item), TvItemModel::ItemDataRole);
    node->setEditable(false);
    return node;
}
}

TeamTree::TeamTree(TvItemModel *model, const QIcon &itemIcon, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_itemIcon(itemIcon)
{
}

TeamTree::Update TeamTree::update(const TeamItems &items, const TeamItems::Applied &applied)
{
    Update update;
    for (const QString &gid : applied.deleted)
        remove(gid, update);
    for (const QString &gid : applied.changed) {
        // A changed gid that the items no longer hold is skipped.
        if (!items.contains(gid))
            continue;
        const TeamItems::Item &item = items.item(gid);
        QStandardItem *node = nodeFor(gid, item);
        show(node, gid, item, applied.cleared.contains(gid), applied.exclusions.value(gid));
        update.changed << itemOf(node);
    }
    return update;
}

TeamTree::Update TeamTree::clear()
{
    Update update;
    // Keys are copied first because remove takes entries out of m_nodes while the loop runs.
    const QStringList gids = m_nodes.keys();
    for (const QString &gid : gids)
        remove(gid, update);
    return update;
}

bool TeamTree::contains(const ItemData *item) const
{
    // Only item nodes are searched, by pointer; the group's and inspectors' data never match.
    for (const QStandardItem *node : m_nodes) {
        if (itemOf(node) == item)
            return true;
    }
    return false;
}

// The item's node, made with its inspector's node (and the group) when new.
QStandardItem *TeamTree::nodeFor(const QString &gid, const TeamItems::Item &item)
{
    // An existing node is returned as is, under the inspector it was made with.
    if (QStandardItem *node = m_nodes.value(gid))
        return node;
    if (!m_group) {
        m_group = newNode(QIcon(QStringLiteral(":/image/live.png")), new ItemData(tr("Team"), ItemData::LiveData));
        m_model->appendRow(m_group);
    }
    // operator[] adds an empty entry for a new inspector, which is then filled through the
    // reference.
    QStandardItem *&inspector = m_inspectors[item.inspector];
    if (!inspector) {
        inspector = newNode(QIcon(QStringLiteral(":/image/live.png")), new ItemData(item.inspector, ItemData::LiveData));
        m_group->appendRow(inspector);
    }
    QStandardItem *node = newNode(m_itemIcon, new ItemData(item.name, ItemData::TeamData));
    inspector->appendRow(node);
    m_nodes.insert(gid, node);
    return node;
}

// New readings are appended with their exclusions; those already shown
// take theirs as they change.
void TeamTree::show(QStandardItem *node, const QString &gid, const TeamItems::Item &item, bool cleared,
                    const QSet<qint64> &exclusions)
{
    ItemData *data = itemOf(node);
    if (data->name() != item.name) {
        data->setName(item.name);
        m_model->itemRenamed(node->index());
    }
    data->setInspection(InspectionSettings::fromJson(item.settings));
    int &shown = m_shown[gid];
    // Fewer readings than already shown starts over: for example 5 shown and 3 now held clears the
    // data and appends all 3.
    if (cleared || shown > item.readings.size()) {
        data->clearData();
        shown = 0;
    }
    const int before = shown;
    for (qint64 id : exclusions) {
        const int place = item.readingIds.indexOf(id);
        // Only readings already shown are updated here; new ones get their exclusion as they are
        // appended below.
        if (place >= 0 && place < before)
            data->setExclusion(place, item.excluded.value(id));
    }
    for (; shown < item.readings.size(); ++shown) {
        DmmData *reading = item.readings.at(shown).toData();
        reading->setExclusion(item.excluded.value(item.readingIds.at(shown)));
        data->appendData(reading, false);
    }
    data->updateStatistics();
}

void TeamTree::remove(const QString &gid, Update &update)
{
    // m_shown is dropped even for a gid that has no node.
    QStandardItem *node = m_nodes.take(gid);
    m_shown.remove(gid);
    if (!node)
        return;
    // The node's ItemData is only handed back in the update, not deleted here.
    update.removed << itemOf(node);
    QStandardItem *inspector = node->parent();
    inspector->removeRow(node->row());
    if (inspector->hasChildren())
        return;
    // A node's item goes after its row: the view reads it until then.
    m_inspectors.remove(m_inspectors.key(inspector));
    ItemData *inspectorItem = itemOf(inspector);
    // removeRow destroys the QStandardItem, so its ItemData pointer is read before the row goes.
    m_group->removeRow(inspector->row());
    delete inspectorItem;
    if (m_group->hasChildren())
        return;
    ItemData *groupItem = itemOf(m_group);
    m_model->removeRow(m_group->row());
    delete groupItem;
    // Reset so nodeFor makes a new group, appended after the model's other rows.
    m_group = nullptr;
}
