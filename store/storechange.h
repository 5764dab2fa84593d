#pragma once

#include "store/storedreading.h"

#include <QHash>
#include <QString>

// One change of the session's items, waiting to be written.
struct StoreChange
{
    enum Kind : quint8 { Create, Rename, Delete, Clear, Append, Activate, Settings };
    Kind kind;
    qint64 item;
    QString name; // Create and Rename; the JSON text for Settings
    int type = 0; // Create
    StoredReading reading; // Append
};
// Its members are all relocatable: a long queue moves by memmove.
Q_DECLARE_TYPEINFO(StoreChange, Q_MOVABLE_TYPE);

// What the written changes have handed out: the database ids of the
// session's items, and the next item id and reading order number.
struct StoreIds
{
    QHash<qint64, qint64> databaseIds;
    qint64 nextId = 1;
    qint64 nextSeq = 1;
};
