#include "device/dmmdata.h"
#include "inspection/gaugecheckdialog.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// The "Verify gauge…" dialog: the check it makes from its fields, judged
// before it is kept; a reading taken from the gauge fills the value read.
class TestGaugeCheckDialog : public QObject
{
    Q_OBJECT

    const RegisteredGauge registered{"Merido", "MG-1", "P-1", "C-1", {}, {}, {1, 2, "um"}};

private slots:
    void resultShowsBeforeTheCheckIsKept_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("stated");
        QTest::addColumn<double>("read");
        QTest::addColumn<QString>("result");

        QTest::newRow("at the edge") << "um" << 250.0 << 261.0 << "PASS: deviation 11.0 µm, tolerance 11.0 µm";
        QTest::newRow("just beyond") << "um" << 250.0 << 261.1 << "FAIL: deviation 11.1 µm, tolerance 11.0 µm";
        QTest::newRow("in mil, at the edge") << "mil" << 10.0 << 10.44 << "PASS: deviation 0.44 mil, tolerance 0.44 mil";
        QTest::newRow("in mil, beyond") << "mil" << 10.0 << 10.45 << "FAIL: deviation 0.45 mil, tolerance 0.44 mil";
    }

    void resultShowsBeforeTheCheckIsKept()
    {
        QFETCH(QString, unit);
        QFETCH(double, stated);
        QFETCH(double, read);
        QFETCH(QString, result);
        RegisteredGauge gauge = registered;
        gauge.accuracy = unit == "um" ? GaugeAccuracy{1, 2, "um"} : GaugeAccuracy{0.04, 2, "mil"};
        GaugeCheckDialog dialog({gauge}, {"Merido", "MG-1", "2.0", "P-1", {}}, unit);
        dialog.findChild<QDoubleSpinBox *>("checkStated")->setValue(stated);
        dialog.findChild<QDoubleSpinBox *>("checkTolerance")->setValue(2);
        dialog.findChild<QDoubleSpinBox *>("checkRead")->setValue(read);
        QCOMPARE(dialog.findChild<QLabel *>("checkResult")->text(), result);
        const GaugeCheck check = dialog.check();
        QCOMPARE(check.gauge, QString("MG-1"));
        QCOMPARE(check.accuracy.unit, unit);
        QCOMPARE(check.accuracy.fixed, gauge.accuracy.fixed);
    }

    // A gauge not in the register is offered when connected; with none, the
    // check cannot be kept. The uncoated substrate has a stated value of 0.
    void gaugeAndStandard()
    {
        GaugeCheckDialog none({}, {}, "um");
        auto *buttons = none.findChild<QDialogButtonBox *>();
        QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isEnabled());

        GaugeCheckDialog unregistered({registered}, {"Merido", "MG-9", "2.0", "", {}}, "mil");
        QCOMPARE(unregistered.check().gauge, QString("MG-9"));
        // A registered gauge's accuracy is taken in the unit of the check.
        auto *gauge = unregistered.findChild<QComboBox *>("checkGauge");
        gauge->setCurrentIndex(1);
        QCOMPARE(unregistered.check().accuracy.fixed, 0.04);
        unregistered.findChild<QComboBox *>("checkUnit")->setCurrentIndex(0);
        auto *kind = unregistered.findChild<QComboBox *>("checkKind");
        kind->setCurrentIndex(kind->findData("uncoated substrate"));
        unregistered.findChild<QDoubleSpinBox *>("checkRead")->setValue(2);
        QCOMPARE(unregistered.check().standard.stated, 0.0);
        QCOMPARE(unregistered.check().description(), QString("uncoated substrate read 2 µm"));
    }

    // "Take the next reading" asks for it, and the reading fills the value
    // read and the time; closing the dialog while waiting withdraws the ask.
    void readingFromTheGauge()
    {
        GaugeCheckDialog dialog({registered}, {}, "um");
        QSignalSpy wanted(&dialog, &GaugeCheckDialog::readingWanted);
        auto *take = dialog.findChild<QPushButton *>("checkTake");
        take->click();
        QCOMPARE(wanted.takeFirst().value(0).toBool(), true);
        std::unique_ptr<DmmData> reading(makeReading(252.5));
        dialog.takeReading(reading.get());
        QCOMPARE(dialog.check().read, 252.5);
        QCOMPARE(dialog.check().time, reading->time());
        QVERIFY(!take->isChecked());
        take->click();
        wanted.clear();
        dialog.reject();
        QCOMPARE(wanted.count(), 1);
        QCOMPARE(wanted.first().value(0).toBool(), false);
    }
};

MERIDO_TEST_MAIN(TestGaugeCheckDialog)
#include "tst_gaugecheckdialog.moc"
