#pragma once

#include "items/itemdata.h"
#include "store/sessionstore.h"
#include "team/teamstore.h"

#include <QTemporaryDir>

#include <memory>

// A headless inspector: a session store in a data folder of its own and the
// team store that sends it, as the window sets them up.
struct TeamClient
{
    explicit TeamClient(const QString &connection, const QString &inspector, const QString &folder = QString());

    // Records `count` readings of `from`, `from` + 1 ... into the item and
    // writes them.
    void record(qint64 item, int count, double from = 100);
    // The other inspectors' item of that name, or none.
    const TeamItems::Item *teamItem(const QString &name) const;
    int teamReadings(const QString &name) const;

    QTemporaryDir dir;
    SessionStore store;
    std::unique_ptr<TeamStore> team;
};
