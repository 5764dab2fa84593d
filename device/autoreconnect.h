#pragma once

#include <QObject>

#include <QPointer>
#include <QtGlobal>

// Follows whether the user wants the gauge connected, so that a connection
// lost without the user's doing (a knocked cable) can be taken up again when
// the port returns soon enough. Times are milliseconds of a monotonic clock.
class AutoReconnect
{
public:
    static constexpr qint64 windowMs = 60000; // how long a lost gauge is waited for

    // The user's Connect succeeded; a later loss is to be taken up again.
    void connectedByUser();
    // The user's Disconnect or Close: never undone.
    void disconnectedByUser();
    // The gauge closed. When the user still wants it, remember when, and the
    // item that was recording (nullptr when none).
    void closed(QObject *recordingItem, qint64 now);
    // The port is present again: true when the gauge should be opened now.
    // After the window has passed, the loss is forgotten.
    bool reconnectDue(qint64 now);

    // Outcome of an opened gauge: whether it was a reconnection, and the item
    // whose recording should resume (nullptr when none, or when it is gone).
    struct Resume
    {
        bool reconnected = false;
        QObject *item = nullptr;
    };
    // Call right before opening the gauge for a due reconnection; the
    // opened() that follows is then answered by opened().
    void reconnecting() { attempt = true; }
    // The open call returned: a failed attempt stays due within the window.
    void attemptDone() { attempt = false; }
    Resume opened();

private:
    bool wanted = false;
    bool lost = false;
    bool attempt = false;
    qint64 lostAt = 0;
    QPointer<QObject> recording;
};
