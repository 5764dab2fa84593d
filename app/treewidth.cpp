#include "treewidth.h"

#include <QEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {
// The tree's side never takes more of the splitter than this.
const double widestShare = 0.4;
}

TreeWidth::TreeWidth(QSplitter *splitter, QTreeView *tree)
    : QObject(tree)
    , splitter(splitter)
    , tree(tree)
{
    QAbstractItemModel *model = tree->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &TreeWidth::fitSoon);
    connect(model, &QAbstractItemModel::dataChanged, this, &TreeWidth::fitSoon);
    connect(model, &QAbstractItemModel::modelReset, this, &TreeWidth::fitSoon);
    connect(tree, &QTreeView::expanded, this, &TreeWidth::fitSoon);
    tree->installEventFilter(this);
    splitter->installEventFilter(this);
    fitSoon();
}

bool TreeWidth::eventFilter(QObject *watched, QEvent *event)
{
    const bool fontChanged = watched == tree && event->type() == QEvent::FontChange;
    const bool resized = watched == splitter && event->type() == QEvent::Resize;
    if (fontChanged || resized)
        fitSoon();
    return QObject::eventFilter(watched, event);
}

// Once the tree has laid out the change.
void TreeWidth::fitSoon()
{
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, this, [this] {
        pending = false;
        fit();
    });
}

void TreeWidth::fit()
{
    // The splitter's side that holds the tree.
    QWidget *holder = tree;
    while (holder && holder->parentWidget() != splitter)
        holder = holder->parentWidget();
    QList<int> sizes = splitter->sizes();
    const int side = holder ? splitter->indexOf(holder) : -1;
    if (side < 0 || sizes.size() != 2 || !splitter->isVisible())
        return;
    const int total = sizes.at(0) + sizes.at(1);
    // The names' column, the frame, and a scroll bar that may come.
    const int names = static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(0);
    const int treeNeeds = names + 2 * tree->frameWidth() + tree->verticalScrollBar()->sizeHint().width();
    // The rest of the side: the layout's margins around the tree.
    const int needed = treeNeeds + (sizes.at(side) - tree->width());
    const int wanted = std::min(needed, int(total * widestShare));
    if (sizes.at(side) >= wanted)
        return;
    sizes[side] = wanted;
    sizes[1 - side] = total - wanted;
    splitter->setSizes(sizes);
}
