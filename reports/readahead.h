#pragma once

#include <QByteArray>
#include <QMutex>
#include <QQueue>
#include <QWaitCondition>

#include <functional>
#include <memory>

class QThread;

// Reads a stream on a thread of its own, a few pieces ahead of its reader,
// so that inflating a large zip member and scanning what it yields each take
// a processor. Both sides wait only when the other falls behind, and never
// more than a few pieces are held.
class ReadAhead
{
public:
    // Fills data with up to length bytes; returns how many, 0 at the end,
    // -1 on an error.
    using Source = std::function<qint64(char *data, qint64 length)>;

    // The source is read on the thread until it ends, fails, or this is
    // destroyed; nothing else may touch what it reads meanwhile.
    explicit ReadAhead(Source source);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // As the source would: up to length bytes, 0 at the end, -1 once the
    // source failed.
    qint64 read(char *data, qint64 length);

private:
    void run();

    Source source;
    QMutex mutex;
    QWaitCondition changed;
    QQueue<QByteArray> pieces;
    bool ended = false;
    bool failed = false;
    bool stopping = false;
    // The piece being read, taken off the queue.
    QByteArray current;
    int currentAt = 0;
    std::unique_ptr<QThread> thread;
};
