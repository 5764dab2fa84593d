#include "itemcommands.h"

#include "itemdata.h"
#include "jobareas.h"
#include "tvitemmodel.h"

#include "inspection/areatemplate.h"
#include "session/session.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeView>

namespace {
const int storeGroupRow = 0;
const int liveGroupRow = 1;
}

ItemCommands::ItemCommands(Session *session, QTreeView *tree, QToolBar *toolBar, const Actions &actions)
    : QObject(tree)
    , session(session)
    , tree(tree)
    , toolBar(toolBar)
    , actions(actions)
{
    tree->setHeaderHidden(true);
    tree->setAnimated(true);
    tree->header()->setStretchLastSection(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setModel(session->itemModel());
    tree->expandAll();
    connect(session, &Session::activeItemChanged, this, &ItemCommands::select);
}

// The item made active is the tree's current node, with its commands.
void ItemCommands::select(ItemData *, const QModelIndex &index)
{
    tree->setCurrentIndex(index);
    currentRowChanged(index);
}

// The team store's nodes: another inspector's item, or the "Team" group or
// an inspector's node (groups other than "Live Data"). None of them is
// renamed or deleted here.
bool ItemCommands::isTeamNode(const QModelIndex &index) const
{
    const ItemData *item = Session::itemOf(index);
    const bool group = !item || item->type() == ItemData::LiveData;
    return item && (item->type() == ItemData::TeamData || (group && index != session->liveGroup()->index()));
}

void ItemCommands::newItem()
{
    // The next area of a job starts with the requirements of the active item.
    const ItemData *active = session->activeItem();
    const InspectionSettings inspection = active ? nextAreaSettings(active->inspection()) : InspectionSettings();
    const QString name = QInputDialog::getText(tree->window(), QString(), tr("Name:"), QLineEdit::Normal,
                                               nextItemName(session->items(2), QStringLiteral("Measure")))
                             .trimmed();
    if (!name.isEmpty())
        session->createItem(name, ItemData::MeasureData, inspection);
}

void ItemCommands::renameItem()
{
    const QModelIndex index = tree->currentIndex();
    if (!index.isValid() || index == session->itemModel()->index(storeGroupRow, 0) || isTeamNode(index))
        return;
    const QString name = QInputDialog::getText(tree->window(), QString(), tr("New name:"), QLineEdit::Normal,
                                               index.data().toString())
                             .trimmed();
    if (!name.isEmpty())
        session->renameItem(index, name);
}

// Only measurement items can go: deleting a group node would leave the items
// below it, and the tree's "Live Data", dangling.
void ItemCommands::deleteItem()
{
    const QModelIndex index = tree->currentIndex();
    if (!index.isValid() || !index.parent().isValid() || isTeamNode(index))
        return;
    if (QMessageBox::question(tree->window(), QString(), tr("Are you sure delete this item?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const bool wasActive = Session::itemOf(index) == session->activeItem();
    session->removeItem(index);
    if (wasActive)
        session->activate(tree->currentIndex());
}

QList<QAction *> ItemCommands::actionsFor(const QModelIndex &index) const
{
    if (isTeamNode(index))
        return Session::itemOf(index)->type() == ItemData::TeamData ? QList<QAction *>{actions.setToActive}
                                                                    : QList<QAction *>{};
    if (index.parent().isValid())
        return {actions.setToActive, actions.rename, actions.newItem, actions.remove};
    if (index.row() == storeGroupRow)
        return {actions.setToActive, actions.download, actions.copyToArea};
    if (index.row() == liveGroupRow)
        return {actions.newItem};
    return {};
}

void ItemCommands::currentRowChanged(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    toolBar->clear();
    toolBar->addActions(actionsFor(current));
}
