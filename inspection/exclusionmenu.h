#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPoint;
class QTableView;
class Session;

// Excluded readings: the reading table's context menu and Ctrl+D set a
// reading of an item with requirements aside with a reason, or include it
// again; the session keeps it and every view follows. The context menu
// then holds the table's other commands that can be used now.
class ExclusionMenu : public QObject
{
    Q_OBJECT

public:
    ExclusionMenu(Session *session, QTableView *table);

private:
    void show(int row, const QPoint &at, bool withTableCommands);
    void addExclusion(QMenu &menu, int row);

    Session *session;
    QTableView *table;
    QAction *key;
};
