#pragma once

#include <QList>
#include <QModelIndex>
#include <QObject>

class ItemData;
class QAction;
class QToolBar;
class QTreeView;
class Session;

// The item tree and its commands: New, Rename, Delete, Set to active, and
// the item tool bar, which holds the commands of the selected node.
class ItemCommands : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        QAction *setToActive, *rename, *newItem, *remove, *download, *copyToArea;
    };
    ItemCommands(Session *session, QTreeView *tree, QToolBar *toolBar, const Actions &actions);

    void newItem();
    void renameItem();
    void deleteItem();
    void currentRowChanged(const QModelIndex &current);

    // The commands of a node: its tool bar and context menu.
    QList<QAction *> actionsFor(const QModelIndex &index) const;

private:
    bool isTeamNode(const QModelIndex &index) const;
    void select(ItemData *item, const QModelIndex &index);

    Session *session;
    QTreeView *tree;
    QToolBar *toolBar;
    Actions actions;
};
