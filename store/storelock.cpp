#include "storelock.h"

#include <QCoreApplication>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#endif

StoreLock::StoreLock(const QString &path)
    : m_file(path)
{
}

StoreLock::~StoreLock()
{
    if (!m_taken)
        return;
    // Removed while still held, so that no one else takes a file about to go.
    m_file.remove();
    m_file.close();
}

StoreLock::Result StoreLock::take()
{
    if (m_taken)
        return Taken;
    // The last holder may remove the file between its opening here and its
    // locking: the lock then holds a file no one else sees, so it is tried
    // again on the file now there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!m_file.open(QIODevice::ReadWrite))
            return Failed;
        bool held = false;
        if (!lockHandle(&held)) {
            m_file.close();
            return held ? Held : Failed;
        }
        if (!stillNamed()) {
            m_file.close();
            continue;
        }
        m_leftBehind = m_file.size() > 0;
        const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
            + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
        m_file.resize(0);
        m_file.write(holder);
        m_file.flush();
        m_taken = true;
        return Taken;
    }
    return Failed;
}

// Locks the open file without waiting; *held tells a lock someone else
// holds from a failure.
bool StoreLock::lockHandle(bool *held)
{
#ifdef Q_OS_WIN
    OVERLAPPED whole = {};
    if (LockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(m_file.handle())),
                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
        return true;
    *held = GetLastError() == ERROR_LOCK_VIOLATION;
#else
    // flock, not fcntl: a second store of the same process is refused too.
    if (flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0)
        return true;
    *held = errno == EWOULDBLOCK;
#endif
    return false;
}

bool StoreLock::stillNamed() const
{
#ifdef Q_OS_WIN
    // A file held open here cannot be removed by another process.
    return true;
#else
    struct stat held, named;
    return fstat(m_file.handle(), &held) == 0 && stat(QFile::encodeName(m_file.fileName()).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
#endif
}
