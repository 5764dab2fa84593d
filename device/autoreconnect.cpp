/*
 * A small state machine: closed records a loss only while the user wants the gauge, reconnectDue
 * keeps that loss due for windowMs, and opened reports a reconnection only after reconnecting.
 */
#include "autoreconnect.h"

void AutoReconnect::connectedByUser()
{
    wanted = true;
    lost = false;
    recording.clear();
}

void AutoReconnect::disconnectedByUser()
{
    wanted = false;
    lost = false;
    recording.clear();
}

void AutoReconnect::closed(QObject *recordingItem, qint64 now)
{
    // A repeated close keeps the first loss time, so the window is not extended.
    if (!wanted || lost)
        return;
    lost = true;
    lostAt = now;
    recording = recordingItem;
}

bool AutoReconnect::reconnectDue(qint64 now)
{
    if (lost && now - lostAt > windowMs) {
        lost = false;
        recording.clear();
    }
    return lost;
}

AutoReconnect::Resume AutoReconnect::opened()
{
    Resume resume;
    if (!attempt)
        return resume;
    attempt = false;
    lost = false;
    resume.reconnected = true;
    resume.item = recording.data();
    recording.clear();
    return resume;
}
