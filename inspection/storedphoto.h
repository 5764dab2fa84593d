#pragma once

#include <QByteArray>
#include <QString>

// One photo of an item as the session store keeps it: a JPEG with its
// caption and the time it was added, known by a key its creator chooses.
struct StoredPhoto
{
    QString key;
    qint64 addedMs = 0; // milliseconds since the epoch
    QString caption;
    QByteArray jpeg;
};
