#pragma once

#include <QObject>

class QSplitter;
class QTreeView;

// Gives the item tree's side of the splitter the width its names need, up
// to two fifths of the splitter, whenever names come, change or take another
// font, and when the window's size changes: a name is not cut while the
// reading views have room to spare.
class TreeWidth : public QObject
{
    Q_OBJECT

public:
    TreeWidth(QSplitter *splitter, QTreeView *tree);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitSoon();
    void fit();

    QSplitter *splitter;
    QTreeView *tree;
    bool pending = false;
};
