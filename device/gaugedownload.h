#pragma once

#include "device/downloadtally.h"

#include <QObject>

class DmmData;
class GaugeCommands;
class IMyDmm;
class QWidget;
class Session;

// The download of the gauge's stored readings into the "Store Data" item:
// the first reading that arrives replaces what the item held, and a
// download that fell short says what it delivered.
class GaugeDownload : public QObject
{
    Q_OBJECT

public:
    GaugeDownload(Session *session, GaugeCommands *gauge, IMyDmm *myDmm, QWidget *window);

    void download();
    void storeCount(int total, int num);
    void displayStore(const DmmData *data);

signals:
    void progress(int total, int pos);
    void message(const QString &text);

private:
    void report();

    Session *session;
    GaugeCommands *gauge;
    IMyDmm *myDmm;
    QWidget *window;
    DownloadTally tally;
};
