/*
 * Starting the window with two meter plug-ins in Lib must log exactly one line, naming b-meter as
 * used and a-gauge as passed over, and the same line must be shown in the status bar.
 */
#include "app/widget.h"
#include "support/testsupport.h"

#include <QListWidget>
#include <QStatusBar>

// This test's Lib holds two plug-ins that both offer the meter interfaces.
class TestTwoPlugins : public QObject
{
    Q_OBJECT

private slots:
    void namesTheFileUsedAndTheOnePassedOver()
    {
        Widget window;
        auto *log = window.findChild<QListWidget *>("listWidget");
        QCOMPARE(log->count(), 1);
        const QString line = log->item(0)->text();
        // Names stop at the dot, since the library suffix is the platform's.
        const QString lib = testBinDir() + "/Lib/";
        // b-meter wins, being later in name order.
        QVERIFY2(line.contains("using " + lib + "b-meter."), qPrintable(line));
        QVERIFY2(line.contains("passing over " + lib + "a-gauge."), qPrintable(line));
        QCOMPARE(window.findChild<QStatusBar *>("statusBar")->currentMessage(), line);
    }
};

MERIDO_TEST_MAIN(TestTwoPlugins)
#include "tst_twoplugins.moc"
