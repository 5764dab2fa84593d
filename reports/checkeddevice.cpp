/*
 * Forwards writes to the target; the first short write is recorded, and every later write returns
 * -1.
 */
#include "checkeddevice.h"

#include <cerrno>
#include <cstring>

CheckedDevice::CheckedDevice(QIODevice *target)
    : target(target)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CheckedDevice::writeData(const char *data, qint64 length)
{
    if (shortWrite)
        return -1;
    // Cleared so that a stale errno is not blamed for this write.
    errno = 0;
    if (target->write(data, length) != length) {
        const int code = errno;
        shortWrite = true;
        reason = code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : target->errorString();
        return -1;
    }
    return length;
}
