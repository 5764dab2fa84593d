#pragma once

#include "device/autoreconnect.h"

#include <QObject>

class DmmData;
class IDmm;
class QAction;
class QStatusBar;
class SerialDeviceInf;
class SerialRS232VirInf;
class Session;

// The gauge's connection and its live readings: Connect and Disconnect, the
// gauge found or lost on its port (taken up again after a knocked cable),
// Start and Stop, and each live reading handed to the session.
class GaugeCommands : public QObject
{
    Q_OBJECT

public:
    struct Gauge
    {
        IDmm *dmm;
        SerialDeviceInf *serialDevice;
        SerialRS232VirInf *virtualPort;
    };
    struct Actions
    {
        QAction *connect, *disconnect, *start, *stop;
    };
    GaugeCommands(Session *session, const Gauge &gauge, const Actions &actions, QStatusBar *statusBar,
                  QObject *parent);

    bool isPortPresent() const;
    bool isOpen() const;
    void connectGauge();
    void disconnectGauge();
    void opened();
    void closed();
    void portsChanged();
    void start();
    void stop();
    void display(const DmmData *data);
    // Start and Stop always agree with the session's recording.
    void updateRecordingActions();

signals:
    void message(const QString &text);

private slots:
    // The gauge has said who it is, or the time for it is over.
    void identified();

private:
    Session *session;
    Gauge gauge;
    Actions actions;
    QStatusBar *statusBar;
    AutoReconnect reconnect;
};
