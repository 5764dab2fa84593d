#pragma once

#include "inspection/gaugeregister.h"
#include "inspection/storedphoto.h"
#include "store/storedreading.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// One change of the session's items, waiting to be written.
struct StoreChange
{
    enum Kind : quint8 { Create, Rename, Delete, Clear, Append, Activate, Settings, AddPhoto, RemovePhoto, PhotoCaption, Sent, Exclusion, Expect, Resend, Gauge, ForgetGauge, Check };
    Kind kind;
    qint64 item; // for Sent: the last outbox row the team store holds
    QString name; // Create and Rename; the JSON text for Settings and Check; the reason for Exclusion; the global id for Resend
    int type = 0; // Create; for Expect, the readings an import is writing (0: done)
    StoredReading reading; // Append
    StoredPhoto photo = {}; // AddPhoto; the key alone for RemovePhoto, key and caption for PhotoCaption
    // Append and Exclusion: the reading's order number, which names it in
    // the store; below zero while the store's numbers are not known yet. An
    // Exclusion with an empty reason includes the reading again.
    qint64 readingSeq = 0;
    // Gauge: the register's entry to keep, replacing the one of the same
    // gauge and probe; ForgetGauge: the serial and probe of the one to drop.
    RegisteredGauge gauge = {};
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
