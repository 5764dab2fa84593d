#pragma once

#include <QList>
#include <QObject>

class QAction;
class QTableView;
class Session;

// Gauge memory into areas: "Copy to area…" copies the readings selected in
// the table of Store Data (all of them when none is selected) into a new
// area of a job, or after the readings of an existing item. Store Data
// keeps them. The command sits in the table's context menu and among
// Store Data's commands.
class AreaCopyCommands : public QObject
{
    Q_OBJECT

public:
    AreaCopyCommands(Session *session, QTableView *table);

    QAction *action() const { return copy; }

private:
    void updateAction();
    void run();
    QList<int> chosenRows() const;

    Session *session;
    QTableView *table;
    QAction *copy;
};
