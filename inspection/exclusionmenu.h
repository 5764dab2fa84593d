#pragma once

#include <QObject>

class QPoint;
class QTableView;
class Session;

// Excluded readings: the reading table's context menu and Ctrl+D set a
// reading of an item with requirements aside with a reason, or include it
// again; the session keeps it and every view follows.
class ExclusionMenu : public QObject
{
    Q_OBJECT

public:
    ExclusionMenu(Session *session, QTableView *table);

private:
    void show(int row, const QPoint &at);

    Session *session;
    QTableView *table;
};
