#include "app/widget.h"
#include "charts/dmmchart.h"
#include "device/dmmdata.h"
#include "inspection/inspectionpage.h"
#include "items/itemdata.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

// The "Inspection" tab of the main window with live readings from the fake
// gauge, and the marks requirements add to the table and the chart.
class TestInspectionPage : public QObject
{
    Q_OBJECT

    QObject *gauge = nullptr;
    WindowDriver w;

    InspectionPage *page() { return w.window->findChild<InspectionPage *>(); }
    template<typename T>
    T *field(const char *name) { return page()->findChild<T *>(QLatin1String(name)); }
    QString verdict() { return field<QLabel>("lblVerdict")->text(); }
    DMMChart *chart() { return w.window->findChild<DMMChart *>("chart"); }
    ItemData *measure1() { return w.item(w.node(1, 0)); }

    void record(const QList<double> &values, const QString &unit = "um")
    {
        for (double value : values)
            QVERIFY(QMetaObject::invokeMethod(gauge, "display", Q_ARG(const DmmData *, makeReading(value, unit))));
    }

    // As the user enters it on the page.
    void enterRequirements(int ruleSet, double ndft)
    {
        field<QComboBox>("cbRuleSet")->setCurrentIndex(ruleSet);
        field<QDoubleSpinBox>("spnNdft")->setValue(ndft);
    }

    void typeInto(const char *name, const QString &text)
    {
        auto *edit = field<QLineEdit>(name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End); // an edit by the user
        QTest::keyClicks(edit, text);
    }

    void newItem(const QString &name)
    {
        answerNextModal([name](QWidget *dialog) { typeIntoInputDialog(dialog, name); });
        w.trigger("actionItemNew");
    }

private slots:
    void initTestCase()
    {
        gauge = fakeGauge();
        QVERIFY(gauge);
    }

    void init()
    {
        w.openConnected();
        w.trigger("actionStart");
    }

    void cleanup() { delete w.window; }

    void fourthTab()
    {
        auto *tabs = w.window->findChild<QTabWidget *>("tabWidget");
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(2), QString("Chart"));
        QCOMPARE(tabs->tabText(3), QString("Inspection"));
        QVERIFY(tabs->widget(3)->isAncestorOf(page()));
        QVERIFY(!tabs->tabIcon(3).isNull());
        // The page scrolls rather than widen the window beyond its start size.
        QVERIFY(page()->minimumSizeHint().width() < 760);
    }

    void withoutRequirementsNothingChanges()
    {
        record({10, 2000});
        QTRY_COMPARE(field<QTreeWidget>("twRules")->topLevelItemCount(), 0);
        QCOMPARE(verdict(), QString("—"));
        for (int row = 0; row < 2; ++row) {
            for (int role : {Qt::ForegroundRole, Qt::BackgroundRole})
                QVERIFY(!w.table()->index(row, 2).data(role).isValid());
        }
        QVERIFY(chart()->referenceLines().isEmpty());
        QVERIFY(measure1()->inspection().isEmpty());
    }

    // Without requirements the readings are counted when the tab is
    // first shown, and from then on one by one as they arrive.
    void countedWhenItsTabIsShown()
    {
        auto *tabs = w.window->findChild<QTabWidget *>("tabWidget");
        tabs->setCurrentIndex(0);
        record({100, 110});
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        w.trigger("actionStart");
        record({120});
        auto *grid = static_cast<QGridLayout *>(field<QGroupBox>("grpStatistics")->layout());
        auto *count = qobject_cast<QLabel *>(grid->itemAtPosition(0, 1)->widget());
        tabs->setCurrentIndex(3);
        QTRY_COMPARE(count->text(), QString("3"));
        record({130});
        QTRY_COMPARE(count->text(), QString("4"));
    }

    void liveVerdict_data()
    {
        QTest::addColumn<int>("ruleSet");
        QTest::addColumn<QList<double>>("first");
        QTest::addColumn<QString>("afterFirst");
        QTest::addColumn<QList<double>>("then");
        QTest::addColumn<QString>("afterThen");

        // NDFT 120 throughout.
        QTest::newRow("ISO 19840: one in six from 80 % to NDFT") << 1 << QList<double>{130, 130, 130, 130, 130, 96} << "PASS" << QList<double>{95}
                                   << "FAIL";
        QTest::newRow("IMO PSPC") << 2 << QList<double>{130, 125, 121} << "PASS" << QList<double>{100} << "FAIL";
        QTest::newRow("SSPC-PA 2") << 3 << QList<double>{96, 144, 120} << "PASS" << QList<double>{90, 90, 90}
                                   << "FAIL";
    }

    void liveVerdict()
    {
        QFETCH(int, ruleSet);
        QFETCH(QList<double>, first);
        QFETCH(QList<double>, then);
        QFETCH(QString, afterFirst);
        QFETCH(QString, afterThen);
        enterRequirements(ruleSet, 120);
        record(first);
        QTRY_COMPARE(verdict(), afterFirst);
        record(then);
        QTRY_COMPARE(verdict(), afterThen);
        QVERIFY(field<QTreeWidget>("twRules")->topLevelItemCount() >= 2);
        QCOMPARE(measure1()->inspection().ndft, 120.0);
    }

    void requirementsMarkTableAndChart()
    {
        record({150, 60, 130});
        field<QComboBox>("cbRuleSet")->setCurrentIndex(1); // ISO: below 80 % of NDFT is out of limit
        field<QDoubleSpinBox>("spnNdft")->setValue(120);
        QVERIFY(w.table()->index(1, 2).data(Qt::BackgroundRole).isValid());
        QVERIFY(!w.table()->index(0, 2).data(Qt::BackgroundRole).isValid());
        QCOMPARE(chart()->referenceLines().size(), 1);
        QCOMPARE(chart()->referenceLines().first().label, QString("NDFT 120.0"));
        QTRY_COMPARE(verdict(), QString("FAIL"));
    }

    void unitChangeConverts()
    {
        enterRequirements(1, 254);
        record({300, 300});
        record({11.0}, "mil"); // 279.4 um
        auto *ndft = field<QDoubleSpinBox>("spnNdft");
        QCOMPARE(ndft->suffix(), QString(" mil"));
        QCOMPARE(ndft->value(), 10.0);
        QCOMPARE(measure1()->inspection().ndft, 254.0); // kept as entered
        QCOMPARE(chart()->referenceLines().first().label, QString("NDFT 10.00"));
        QTRY_COMPARE(verdict(), QString("PASS"));

        // A blast profile chosen now is kept exactly in mils, not as shown.
        emit field<QComboBox>("cbRoughness")->activated(2);
        QCOMPARE(measure1()->inspection().unit, QString("mil"));
        QCOMPARE(measure1()->inspection().roughness, 25 / 25.4);
        QCOMPARE(field<QDoubleSpinBox>("spnRoughness")->value(), 0.98);
    }

    // The readings the rule set asks for, counted as they arrive; the
    // verdict waits for them.
    void samplingPlanProgress()
    {
        QVERIFY(field<QLabel>("lblPlan")->isHidden());
        enterRequirements(3, 120); // SSPC-PA 2, spots of 3
        field<QDoubleSpinBox>("spnAreaSize")->setValue(40); // three areas of 5 spots
        QCOMPARE(measure1()->inspection().areaSize, 40.0);
        QCOMPARE(field<QDoubleSpinBox>("spnAreaSize")->suffix(), QString(" m²"));
        record(QVector<double>(7, 125).toList());
        QTRY_COMPARE(field<QLabel>("lblPlan")->text(), QString("7 of 45 readings, 2 of 5 spots in area 1 of 3"));
        QCOMPARE(verdict(), QString("INCOMPLETE"));
        QVERIFY(field<QLabel>("lblVerdictNote")->text().startsWith("38 readings, 13 spots missing"));
        QVERIFY(field<QTreeWidget>("twRules")->topLevelItemCount() > 0); // the rules so far

        field<QDoubleSpinBox>("spnAreaSize")->setValue(0);
        QCOMPARE(verdict(), QString("PASS"));
        QVERIFY(field<QLabel>("lblPlan")->isHidden());
    }

    // The count an inspector enters for ISO 19840 is offered again on the
    // next item that takes the same rule set.
    void enteredCountIsOffered()
    {
        newItem("Measure2");
        w.activate(w.node(1, 0));
        enterRequirements(1, 100); // ISO 19840
        field<QDoubleSpinBox>("spnAreaSize")->setValue(60);
        QVERIFY(field<QLabel>("lblPlan")->text().contains("enter the number"));
        field<QSpinBox>("spnRequiredReadings")->setValue(12);
        QCOMPARE(field<QLabel>("lblPlan")->text(), QString("0 of 12 readings (the number entered for ISO 19840)"));

        w.activate(w.node(1, 1));
        QCOMPARE(field<QSpinBox>("spnRequiredReadings")->value(), 0);
        QVERIFY(!field<QSpinBox>("spnRequiredReadings")->isEnabled());
        enterRequirements(1, 100);
        QCOMPARE(field<QSpinBox>("spnRequiredReadings")->value(), 12);
        QCOMPARE(w.item(w.node(1, 1))->inspection().requiredReadings, 12);
        QVERIFY(field<QSpinBox>("spnRequiredReadings")->isEnabled());
    }

    // New on an item with requirements starts the next area of the same job;
    // each item keeps its own settings from then on.
    void newAreaInheritsTheJob()
    {
        enterRequirements(2, 120);
        field<QDoubleSpinBox>("spnAreaSize")->setValue(40);
        typeInto("edtProject", "Bridge 7");
        typeInto("edtArea", "North span");
        typeInto("edtCoat", "total system");
        QCOMPARE(measure1()->inspection().job.project, QString("Bridge 7"));

        newItem("Measure2");
        ItemData *second = w.item(w.node(1, 1));
        InspectionSettings expected = measure1()->inspection();
        expected.job.area.clear();
        QCOMPARE(second->inspection(), expected);
        QCOMPARE(field<QLineEdit>("edtProject")->text(), QString("Bridge 7"));
        QCOMPARE(field<QLineEdit>("edtArea")->text(), QString());
        QCOMPARE(field<QLineEdit>("edtCoat")->text(), QString("total system"));
        QCOMPARE(chart()->referenceLines().size(), 1);

        field<QDoubleSpinBox>("spnNdft")->setValue(150);
        w.activate(w.node(1, 0));
        QCOMPARE(field<QDoubleSpinBox>("spnNdft")->value(), 120.0);
        QCOMPARE(field<QLineEdit>("edtArea")->text(), QString("North span"));
        QCOMPARE(field<QComboBox>("cbRuleSet")->currentIndex(), 2);
    }

    // Job details alone are no requirements: the new item starts empty, as
    // New always made it.
    void newItemAfterOneWithoutRequirements()
    {
        typeInto("edtProject", "Bridge 7");
        newItem("Measure2");
        QVERIFY(w.item(w.node(1, 1))->inspection().isEmpty());
        QCOMPARE(field<QLineEdit>("edtProject")->text(), QString());
        QVERIFY(chart()->referenceLines().isEmpty());
    }
};

MERIDO_TEST_MAIN(TestInspectionPage)
#include "tst_inspectionpage.moc"
