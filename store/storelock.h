#pragma once

#include <QFile>
#include <QString>

// Keeps a session store to one window at a time: an advisory lock on a file
// in the store's folder, which the operating system lets go of when its
// holder ends, however it ends. So only a live holder of the same file
// counts, never a process that happens to have the id a dead holder had.
// The file names its holder (process id, application, host, as QLockFile
// writes them, so that an older Merido sees who holds it), and is removed
// when the holder lets go: a file found with contents was left by a holder
// that did not end cleanly.
class StoreLock
{
public:
    enum Result { Taken, Held, Failed };

    explicit StoreLock(const QString &path);
    ~StoreLock(); // lets go

    Result take();
    bool isTaken() const { return m_taken; }
    // Whether the holder before this one ended without letting go.
    bool wasLeftBehind() const { return m_leftBehind; }

private:
    bool lockHandle(bool *held);
    bool stillNamed() const;

    QFile m_file;
    bool m_taken = false;
    bool m_leftBehind = false;
};
