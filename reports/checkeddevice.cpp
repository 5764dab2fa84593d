#include "checkeddevice.h"

CheckedDevice::CheckedDevice(QIODevice *target)
    : target(target)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CheckedDevice::writeData(const char *data, qint64 length)
{
    if (shortWrite)
        return -1;
    if (target->write(data, length) != length) {
        shortWrite = true;
        return -1;
    }
    return length;
}
