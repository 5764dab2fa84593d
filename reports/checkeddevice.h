#pragma once

#include <QIODevice>

// A write-only device that passes every write on to another device and
// remembers when one fell short. A file on a full disk may take part of a
// write and report no error, and writers such as QPdfWriter or QImageWriter
// do not look at what a write returns; this device does.
class CheckedDevice : public QIODevice
{
public:
    // The target must be open for writing and outlive this device, which
    // opens itself.
    explicit CheckedDevice(QIODevice *target);

    bool failed() const { return shortWrite; }
    // What the target or the system said when the first write fell short.
    QString failure() const { return reason; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    QIODevice *target;
    bool shortWrite = false;
    QString reason;
};
