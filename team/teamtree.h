#pragma once

#include "team/teamitems.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>

class ItemData;
class QStandardItem;
class TvItemModel;

// The "Team" group of the item tree: the other inspectors' items, below a
// node per inspector, each with its readings and settings as pulled. The
// group is added after the tree's other groups when the first item comes.
// As for every node of the tree, the window deletes the items' ItemData.
class TeamTree : public QObject
{
    Q_OBJECT

public:
    struct Update
    {
        QList<ItemData *> changed;
        // Taken out of the tree but not deleted: the caller lets go of them.
        QList<ItemData *> removed;
    };

    TeamTree(TvItemModel *model, const QIcon &itemIcon, QObject *parent = nullptr);

    Update update(const TeamItems &items, const TeamItems::Applied &applied);
    // Takes the whole group out; its items are returned as removed.
    Update clear();
    bool contains(const ItemData *item) const;

private:
    QStandardItem *nodeFor(const QString &gid, const TeamItems::Item &item);
    void show(QStandardItem *node, const QString &gid, const TeamItems::Item &item, bool cleared,
              const QSet<qint64> &exclusions);
    void remove(const QString &gid, Update &update);

    TvItemModel *m_model;
    QIcon m_itemIcon;
    QStandardItem *m_group = nullptr;
    QHash<QString, QStandardItem *> m_inspectors;
    QHash<QString, QStandardItem *> m_nodes;
    // The readings of each item already shown: new ones are appended.
    QHash<QString, int> m_shown;
};
