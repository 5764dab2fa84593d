#pragma once

#include <QObject>

class InspectionPage;
class QLabel;
class QPushButton;
class QStatusBar;
class Session;
struct GaugeIdentity;
struct RegisteredGauge;

// The gauges' register and their verification: "Verify gauge…" and "Gauge
// register…" beside the Inspection tab's other commands, and in the status
// bar, with nothing modal on connect, the offer to register a gauge that
// named itself and is not registered, and the warning when the calibration
// of the gauge connected is overdue.
class GaugeCheckCommands : public QObject
{
    Q_OBJECT

public:
    GaugeCheckCommands(Session *session, InspectionPage *page, QStatusBar *statusBar);

    void verify();
    // The register; with an entry, the form holds it to be completed.
    void openRegister();
    void openRegisterWith(const RegisteredGauge &entry);

signals:
    void message(const QString &text);

private:
    // The status bar's offer and warning for the gauge connected.
    void showConnected();

    Session *session;
    QStatusBar *statusBar;
    QPushButton *offer;
    QLabel *overdue;
};
