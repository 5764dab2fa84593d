#pragma once

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "store/sessionstore.h"
#include "team/teamstore.h"

#include <QTemporaryDir>

#include <memory>

// An inspector without a window: a session store in a data folder of its
// own (a temporary one unless given) and the team store that sends it, set
// up as the window sets them up.
struct HeadlessInspector
{
    explicit HeadlessInspector(const QString &connection, const QString &inspector, const QString &folder = QString());

    // Makes `reading` one of `um` micrometres as the gauge gives it, with
    // both units' values and texts.
    static void fill(DmmData &reading, double um, const QDateTime &time);
    // Records `count` readings of `from`, `from` + 1 ... micrometres into the
    // item, stamped `time`, and writes them; returns the order numbers that
    // name them in the store.
    QVector<qint64> record(qint64 item, int count, double from = 100,
                const QDateTime &time = QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    // The other inspectors' item of that name, or none.
    const TeamItems::Item *teamItem(const QString &name) const;
    // Its readings, or -1 while there is no such item.
    int teamReadings(const QString &name) const;

    QTemporaryDir dir;
    SessionStore store;
    std::unique_ptr<TeamStore> team;
};
