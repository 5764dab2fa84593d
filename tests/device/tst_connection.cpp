/*
 * Drives the main window's Connect, Disconnect, Start and Stop actions against a fake gauge
 * plug-in, loaded once from the test binary directory. The plug-in object is steered through
 * dynamic properties: whether the port is present, whether opening succeeds, whether the gauge is
 * open, and how often open was called. Its signals are emitted by name through
 * QMetaObject::invokeMethod. init resets these properties before every test, since one plug-in
 * instance serves all of them. Each test builds a fresh Widget and compares the four actions'
 * enabled states as a four-character string.
 */
#include "app/widget.h"
#include "support/testsupport.h"

#include <QAction>
#include <QMessageBox>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

// The connection actions follow the gauge's signals and its port; the gauge
// is the fake one in this test's Lib, steered through its properties.
class TestConnection : public QObject
{
    Q_OBJECT

    QObject *gauge = nullptr;

    QAction *action(Widget &window, const char *name) { return window.findChild<QAction *>(name); }

    QString states(Widget &window)
    {
        QString s;
        // Characters follow the order Connect, Disconnect, Start, Stop, so "0110" means only
        // Disconnect and Start are enabled.
        for (const char *name : {"actionConnect", "actionDisconnect", "actionStart", "actionStop"})
            s += action(window, name)->isEnabled() ? '1' : '0';
        return s;
    }

    // A QVERIFY failure here returns only from this helper, but it still marks the running test as
    // failed.
    void emitSignal(const char *signal) { QVERIFY(QMetaObject::invokeMethod(gauge, signal)); }

private slots:
    void initTestCase()
    {
        // The plug-in must sit in Lib under the test binary directory; if loading fails, the
        // loader's error text is reported.
        QPluginLoader loader(testBinDir() + "/Lib/libfakegauge.so");
        gauge = loader.instance();
        QVERIFY2(gauge, qPrintable(loader.errorString()));
    }

    void init()
    {
        // Defaults: port present, opening succeeds, gauge closed, no open calls counted.
        gauge->setProperty("portPresent", true);
        gauge->setProperty("openSucceeds", true);
        gauge->setProperty("gaugeOpen", false);
        gauge->setProperty("openCalls", 0);
    }

    // Connect, Disconnect, Start, Stop enabled (1) or not (0) after each step,
    // and whether Connect's tooltip and the status bar say that no gauge is found.
    void actionStates_data()
    {
        QTest::addColumn<bool>("portAtStart");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("noGauge");

        QTest::newRow("start-up, port absent") << false << QStringList() << "0000" << true;
        QTest::newRow("start-up, port present") << true << QStringList() << "1000" << false;
        QTest::newRow("opened") << true << QStringList{"opened"} << "0110" << false;
        QTest::newRow("recording") << true << QStringList{"opened", "start"} << "0101" << false;
        QTest::newRow("stopped") << true << QStringList{"opened", "start", "stop"} << "0110" << false;
        QTest::newRow("closed while recording") << true << QStringList{"opened", "start", "closed"} << "1000" << false;
        // A port that appears is only noticed once usbRefreshed is emitted.
        QTest::newRow("port appears") << false << QStringList{"present", "usbRefreshed"} << "1000" << false;
        QTest::newRow("port goes while open") << true << QStringList{"opened", "absent", "usbRefreshed"} << "0110" << false;
        // While the gauge is open, a refresh that finds the port enables Connect alongside
        // Disconnect and Start.
        QTest::newRow("port back while open") << true << QStringList{"opened", "usbRefreshed"} << "1110" << false;
        // Without a refresh the window still takes the port as present after the close, so Connect
        // comes back.
        QTest::newRow("closed, port gone, no refresh") << true << QStringList{"opened", "absent", "closed"} << "1000" << false;
        // Connect offered again after a port change: the buttons still say recording.
        QTest::newRow("connect again while recording") << true << QStringList{"opened", "start", "usbRefreshed", "connect"} << "0101" << false;
        // Only a refresh after the close finds the port gone and shows the no-gauge state.
        QTest::newRow("closed, port gone, refresh") << true << QStringList{"opened", "absent", "closed", "usbRefreshed"} << "0000" << true;
    }

    void actionStates()
    {
        QFETCH(bool, portAtStart);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        QFETCH(bool, noGauge);

        // The port is set before the window is built, because the start-up rows expect the state
        // the window reads when it is created.
        gauge->setProperty("portPresent", portAtStart);
        Widget window;
        for (const QString &step : steps) {
            if (step == "start")
                action(window, "actionStart")->trigger();
            else if (step == "stop")
                action(window, "actionStop")->trigger();
            else if (step == "connect")
                action(window, "actionConnect")->trigger();
            else if (step == "present" || step == "absent")
                gauge->setProperty("portPresent", step == "present");
            else if (step == "opened" || step == "closed")
                gauge->setProperty("gaugeOpen", step == "opened"), emitSignal(qPrintable(step));
            else
                emitSignal(qPrintable(step));
        }
        QCOMPARE(states(window), expected);
        const QString tip = action(window, "actionConnect")->toolTip();
        QCOMPARE(tip.startsWith("No gauge found"), noGauge);
        // Told why while absent; its own tooltip, with the shortcut, otherwise.
        QVERIFY2(noGauge ? tip.contains("plug the gauge in") : tip.startsWith("Connect ("), qPrintable(tip));
        // The status bar's line says what to do too, its tooltip all of it.
        const QString line = window.statusBar()->currentMessage();
        QCOMPARE(line.startsWith("No gauge found"), noGauge);
        QVERIFY(!noGauge || (line.contains("plug it in") && line.contains("merido-demo")));
        // The status bar's tooltip copies Connect's tooltip only in the no-gauge state.
        QCOMPARE(window.statusBar()->toolTip() == tip, noGauge);
    }

    void connectAndDisconnect()
    {
        Widget window;
        action(window, "actionConnect")->trigger();
        // A single trigger calls open exactly once and enables Disconnect and Start.
        QCOMPARE(gauge->property("openCalls").toInt(), 1);
        QCOMPARE(states(window), QString("0110"));
        action(window, "actionDisconnect")->trigger();
        QCOMPARE(states(window), QString("1000"));
    }

    void failedOpenSaysSoAndChangesNothing()
    {
        gauge->setProperty("openSucceeds", false);
        Widget window;
        QString text;
        // The answer is set up before the trigger, because the message box is modal and the
        // trigger only returns once it closes.
        answerNextModal(clickMessageBox(QMessageBox::Ok, &text));
        action(window, "actionConnect")->trigger();
        QCOMPARE(text, QString("Failed to open device."));
        QCOMPARE(states(window), QString("1000"));
    }

    void startRefusedWhileStoreDataActive()
    {
        Widget window;
        gauge->setProperty("gaugeOpen", true);
        emitSignal("opened");
        // The slot is invoked by name with the tree's first top-level item. With that item active,
        // only Disconnect stays enabled.
        QVERIFY(QMetaObject::invokeMethod(&window, "itemSetToActive",
                                          Q_ARG(QModelIndex, window.findChild<QTreeView *>("tvItems")->model()->index(0, 0))));
        QCOMPARE(states(window), QString("0100"));
        // A second opened signal and a direct call of the Start slot both leave Start off.
        emitSignal("opened");
        QCOMPARE(states(window), QString("0100"));
        QVERIFY(QMetaObject::invokeMethod(&window, "on_actionStart_triggered"));
        QCOMPARE(states(window), QString("0100"));
    }

    void optionsDialog()
    {
        Widget window;
        for (const char *button : {"Ok", "Cancel"}) {
            QString field;
            // The handler reads the field, types over it and presses the button whose text
            // matches: Ok in the first round, Cancel in the second.
            answerNextModal([&](QWidget *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>();
                field = edit->text();
                edit->setText("edited");
                for (auto *push : dialog->findChildren<QPushButton *>())
                    if (push->text() == button)
                        push->click();
            });
            action(window, "actionOption")->trigger();
            // Both openings are expected to show the same initial text, including the one after
            // Ok.
            QCOMPARE(field, QString("Defaule Name"));
        }
    }
};

MERIDO_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
