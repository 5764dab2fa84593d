#pragma once

#include "store/storechange.h"
#include "store/storedreading.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// One change as the team store keeps it: made on a device (its id there is
// `id`), stamped by the server with `seq`, about the item `item` (a global
// id). The kinds are the session store's: Create (name in `text`, `type`),
// Rename (`text`), Settings (`text`, empty for none), Delete, Clear, Append
// (`reading`), and Exclusion (the reason in `text`; none includes it again).
// A reading is named by `readingId`, its order number on the device that
// recorded it: an Append carries it, an Exclusion names its reading by it.
// Exclusions written by older versions carry none and name the reading by
// its place among the item's readings in `type`.
struct TeamChange
{
    qint64 id = 0;
    qint64 seq = 0;
    StoreChange::Kind kind = StoreChange::Create;
    QString item;
    QString inspector;
    int type = 0;
    qint64 readingId = 0; // 0: none
    QString text;
    StoredReading reading;
    bool hasReading = false; // an Append with its reading's values
};

using TeamChanges = QVector<TeamChange>;
Q_DECLARE_METATYPE(TeamChanges)
