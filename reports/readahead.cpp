/*
 * A worker thread, started in the constructor, calls the source for pieces of up to 64 KiB and
 * queues at most four; read() copies from the piece in hand and takes the next one off the queue.
 * One mutex guards the queue and the ended, failed and stopping flags, and one condition wakes
 * either side.
 */
#include "readahead.h"

#include <QMutexLocker>
#include <QThread>

#include <cstring>

namespace {
const int pieceSize = 64 * 1024;
const int piecesAhead = 4;
}

ReadAhead::ReadAhead(Source source)
    : source(std::move(source))
{
    thread.reset(QThread::create([this] { run(); }));
    thread->start();
}

ReadAhead::~ReadAhead()
{
    {
        const QMutexLocker locker(&mutex);
        stopping = true;
        changed.wakeAll();
    }
    // The source is called outside the lock, so this waits for any call in progress to return.
    thread->wait();
}

void ReadAhead::run()
{
    for (;;) {
        QByteArray piece(pieceSize, Qt::Uninitialized);
        const qint64 n = source(piece.data(), piece.size());
        const QMutexLocker locker(&mutex);
        if (n <= 0) {
            failed = n < 0;
            ended = true;
            changed.wakeAll();
            return;
        }
        piece.truncate(int(n));
        while (pieces.size() >= piecesAhead && !stopping)
            changed.wait(&mutex);
        if (stopping)
            return;
        pieces.enqueue(piece);
        changed.wakeAll();
    }
}

qint64 ReadAhead::read(char *data, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        if (currentAt == current.size()) {
            const QMutexLocker locker(&mutex);
            // Hand over what is at hand rather than wait for more.
            if (pieces.isEmpty() && done > 0)
                break;
            while (pieces.isEmpty() && !ended)
                changed.wait(&mutex);
            if (pieces.isEmpty())
                return failed && done == 0 ? -1 : done;
            current = pieces.dequeue();
            currentAt = 0;
            changed.wakeAll();
        }
        const qint64 n = qMin(length - done, qint64(current.size() - currentAt));
        std::memcpy(data + done, current.constData() + currentAt, size_t(n));
        currentAt += int(n);
        done += n;
    }
    return done;
}
