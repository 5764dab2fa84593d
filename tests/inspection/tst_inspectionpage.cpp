#include "app/widget.h"
#include "charts/dmmchart.h"
#include "device/dmmdata.h"
#include "inspection/inspectionpage.h"
#include "items/itemdata.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
        for (double value : values) {
            DmmData *reading = std::isinf(value) ? makeOverRangeReading(value > 0 ? 1 : -1) : makeReading(value, unit);
            QVERIFY(QMetaObject::invokeMethod(gauge, "display", Q_ARG(const DmmData *, reading)));
        }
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

    // Tab visits every field of the page once, in reading order: the
    // requirements, the job details, the report button, the rules; Tab in
    // the notes moves on rather than typing a tab.
    void tabVisitsEveryField()
    {
        auto *tabs = w.window->findChild<QTabWidget *>("tabWidget");
        tabs->setCurrentIndex(3);
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        field<QCheckBox>("chkMinimum")->setChecked(true);
        field<QCheckBox>("chkMaximum")->setChecked(true);
        field<QComboBox>("cbRuleSet")->setFocus();
        // Fields the rule set does not use are disabled, and skipped.
        QStringList expected;
        for (const char *name : {"cbRuleSet", "spnNdft", "chkMinimum", "spnMinimum", "chkMaximum", "spnMaximum",
                                 "cbRoughness", "spnRoughness", "spnSpotSize", "spnAreaSize", "spnRequiredReadings",
                                 "edtCoat", "edtProject", "edtStructure", "edtArea", "edtInspector", "edtGauge",
                                 "edtNotes", "btnReport", "btnJobReport", "twRules"}) {
            auto *widget = field<QWidget>(name);
            if (widget->isEnabled() && widget->isVisible())
                expected << name;
        }
        QVERIFY(expected.size() >= 12);
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // A spin box's focus sits in its line edit.
            visited << (focus->objectName().isEmpty() ? focus->parentWidget()->objectName() : focus->objectName());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        QVERIFY(field<QPlainTextEdit>("edtNotes")->toPlainText().isEmpty());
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

    // The area keeps the unit it was entered in: a reading in mils switches
    // the item's unit, not its sampling plan. An area entered while the item
    // is shown in mils is in ft².
    void areaKeepsItsUnit()
    {
        enterRequirements(3, 120); // SSPC-PA 2
        field<QDoubleSpinBox>("spnAreaSize")->setValue(100); // three areas of 5 spots, 45 readings
        record({125});
        QTRY_COMPARE(field<QLabel>("lblPlan")->text(), QString("1 of 45 readings, 0 of 5 spots in area 1 of 3"));
        record({125}, "mil");
        QTRY_COMPARE(field<QLabel>("lblPlan")->text(), QString("2 of 45 readings, 0 of 5 spots in area 1 of 3"));
        QCOMPARE(measure1()->unit(), QString("mil"));
        QCOMPARE(field<QDoubleSpinBox>("spnAreaSize")->suffix(), QString(" m²"));
        QCOMPARE(field<QDoubleSpinBox>("spnAreaSize")->value(), 100.0);

        field<QDoubleSpinBox>("spnAreaSize")->setValue(0);
        field<QDoubleSpinBox>("spnAreaSize")->setValue(1001); // more than 1000 ft²: four areas
        QCOMPARE(field<QDoubleSpinBox>("spnAreaSize")->suffix(), QString(" ft²"));
        QCOMPARE(measure1()->inspection().areaUnit, QString("ft²"));
        QCOMPARE(field<QLabel>("lblPlan")->text(), QString("2 of 60 readings, 0 of 5 spots in area 1 of 4"));
    }

    // "Readings required" follows the ISO 19840 table for the area size; a
    // count the inspector enters overrides it, shown as such, and is offered
    // again on the next item that takes the same rule set.
    void requiredReadingsFollowTheTable()
    {
        newItem("Measure2");
        w.activate(w.node(1, 0));
        enterRequirements(1, 100); // ISO 19840
        auto *count = field<QSpinBox>("spnRequiredReadings");
        field<QDoubleSpinBox>("spnAreaSize")->setValue(60);
        QCOMPARE(count->value(), 30);
        QCOMPARE(count->suffix(), QString(" (table)"));
        QCOMPARE(field<QLabel>("lblPlan")->text(), QString("0 of 30 readings"));
        count->setValue(12);
        QCOMPARE(count->suffix(), QString(" (entered)"));
        QCOMPARE(field<QLabel>("lblPlan")->text(), QString("0 of 12 readings (entered; the ISO 19840 table asks for 30)"));
        field<QDoubleSpinBox>("spnAreaSize")->setValue(120);
        QCOMPARE(count->value(), 12);

        w.activate(w.node(1, 1));
        QCOMPARE(count->value(), 0);
        QVERIFY(!count->isEnabled());
        enterRequirements(1, 100);
        QCOMPARE(count->value(), 12);
        QCOMPARE(w.item(w.node(1, 1))->inspection().requiredReadings, 12);
        QVERIFY(count->isEnabled());

        // The table's own count follows the table again.
        w.activate(w.node(1, 0));
        count->setValue(40);
        QCOMPARE(measure1()->inspection().requiredReadings, 0);
        QCOMPARE(count->suffix(), QString(" (table)"));
        field<QDoubleSpinBox>("spnAreaSize")->setValue(250);
        QCOMPARE(count->value(), 50);
        QCOMPARE(field<QLabel>("lblPlan")->text(), QString("0 of 50 readings"));
    }

    // The job's commands and its tab come as soon as a project is typed, and
    // go with it.
    void jobCommandsFollowTheProject()
    {
        auto *tabs = w.window->findChild<QTabWidget *>("tabWidget");
        tabs->setCurrentIndex(3);
        const QStringList commands{"btnJobReport", "btnJobExport", "btnJobDetails"};
        const auto shown = [&] {
            QList<bool> visible;
            for (const QString &name : commands)
                visible << field<QPushButton>(qPrintable(name))->isVisibleTo(page());
            return visible;
        };
        QCOMPARE(shown(), QList<bool>({false, false, false}));
        QCOMPARE(tabs->count(), 4);
        typeInto("edtProject", "Bridge 7");
        QCOMPARE(shown(), QList<bool>({true, true, true}));
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->tabText(4), QString("Job"));
        field<QLineEdit>("edtProject")->selectAll();
        QTest::keyClick(field<QLineEdit>("edtProject"), Qt::Key_Delete);
        QCOMPARE(shown(), QList<bool>({false, false, false}));
        QCOMPARE(tabs->count(), 4);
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

    // The wheel over a field without focus scrolls the page and leaves the
    // requirement alone; in the field being edited it steps the value.
    void wheelChangesOnlyTheFocusedField()
    {
        enterRequirements(1, 110);
        w.window->resize(600, 300);
        w.window->show();
        QApplication::setActiveWindow(w.window);
        auto *scroll = w.window->findChild<QScrollArea *>("inspectionScroll");
        w.window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(scroll);
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        auto *ndft = field<QDoubleSpinBox>("spnNdft");
        auto *rules = field<QComboBox>("cbRuleSet");
        auto wheel = [](QWidget *target) {
            const QPoint at = target->rect().center();
            QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        };
        const int top = scroll->verticalScrollBar()->value();
        for (QWidget *target : std::initializer_list<QWidget *>{ndft, rules})
            wheel(target);
        QCOMPARE(ndft->value(), 110.0);
        QCOMPARE(rules->currentIndex(), 1);
        QCOMPARE(measure1()->inspection().ndft, 110.0);
        QVERIFY(scroll->verticalScrollBar()->value() > top);

        ndft->setFocus();
        QTRY_VERIFY(ndft->hasFocus());
        wheel(ndft);
        QCOMPARE(ndft->value(), 109.0);
    }

    void requirementsNote_data()
    {
        QTest::addColumn<int>("ruleSet");
        QTest::addColumn<double>("ndft");
        QTest::addColumn<double>("minimum"); // 0 for none
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("note");

        QTest::newRow("ISO, NDFT 40") << 1 << 40.0 << 0.0 << 0.0 << "";
        QTest::newRow("ISO, NDFT 39.9") << 1 << 39.9 << 0.0 << 0.0
                                        << "An NDFT below 40 µm is outside the scope of ISO 19840.";
        QTest::newRow("IMO, NDFT 39.9") << 2 << 39.9 << 0.0 << 0.0 << "";
        QTest::newRow("minimum equal to the maximum") << 0 << 0.0 << 150.0 << 150.0 << "";
        QTest::newRow("minimum above the maximum") << 3 << 0.0 << 150.1 << 150.0
                                                   << "The minimum is above the maximum: no reading can pass.";
    }

    void requirementsNote()
    {
        QFETCH(int, ruleSet);
        QFETCH(double, ndft);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, note);
        enterRequirements(ruleSet, ndft);
        field<QCheckBox>("chkMinimum")->setChecked(minimum > 0);
        field<QDoubleSpinBox>("spnMinimum")->setValue(minimum);
        field<QCheckBox>("chkMaximum")->setChecked(maximum > 0);
        field<QDoubleSpinBox>("spnMaximum")->setValue(maximum);
        QCOMPARE(field<QLabel>("lblRequirementsNote")->text(), note);
        QCOMPARE(field<QLabel>("lblRequirementsNote")->isVisibleTo(page()), !note.isEmpty());
        QCOMPARE(field<QSpinBox>("spnSpotSize")->minimum(), 3);
    }

    // "Limits only" with nothing but an NDFT says what it needs.
    void limitsOnlyNeedsALimit()
    {
        record({120});
        enterRequirements(0, 120);
        QTRY_COMPARE(verdict(), QString("—"));
        QCOMPARE(field<QLabel>("lblVerdictNote")->text(),
                 QString("Limits only judges a minimum and a maximum: set one of them."));
    }
    // ISO 19840 and IMO PSPC judge no upper end without a maximum: the tab
    // says so until one is set; the other rule sets do not.
    void noMaximumSpecified_data()
    {
        QTest::addColumn<int>("ruleSet");
        QTest::addColumn<bool>("said");
        QTest::newRow("ISO 19840") << 1 << true;
        QTest::newRow("IMO PSPC") << 2 << true;
        QTest::newRow("SSPC-PA 2") << 3 << false;
    }

    void noMaximumSpecified()
    {
        QFETCH(int, ruleSet);
        QFETCH(bool, said);
        record({130, 131, 132});
        enterRequirements(ruleSet, 120);
        auto note = [this] { return field<QLabel>("lblVerdictNote")->text(); };
        QTRY_COMPARE(note().contains("No maximum specified"), said);
        field<QCheckBox>("chkMaximum")->setChecked(true);
        field<QDoubleSpinBox>("spnMaximum")->setValue(200);
        QVERIFY2(!note().contains("No maximum specified"), qPrintable(note()));
    }

    // The table marks exactly the readings the verdict fails, on the basis
    // it judges, and the chart's lines lie where a raw reading meets them.
    void marksAgreeWithTheVerdict_data()
    {
        QTest::addColumn<int>("ruleSet");
        QTest::addColumn<double>("minimum"); // 0 for none
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("profile"); // roughness: 0 none, 2 medium (25 µm)
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QList<double>>("lines");

        const double ol = std::numeric_limits<double>::infinity();
        // NDFT 120 throughout.
        QTest::newRow("ISO: 80 % and the minimum") << 1 << 100.0 << 0.0 << 0 << QList<double>{100, 99.9, 130, 95.9}
                                                   << QList<int>{1, 3} << QList<double>{120, 100};
        QTest::newRow("ISO, roughness 25: every limit raised")
            << 1 << 0.0 << 200.0 << 2 << QList<double>{121, 120.9, 225, 225.1} << QList<int>{1, 3}
            << QList<double>{145, 225};
        QTest::newRow("IMO: OL above the maximum, -OL below 90 %")
            << 2 << 0.0 << 200.0 << 0 << QList<double>{108, 107.9, ol, -ol} << QList<int>{1, 2, 3}
            << QList<double>{120, 200};
        QTest::newRow("SSPC: no single reading marked") << 3 << 100.0 << 150.0 << 0 << QList<double>{10, 500, ol}
                                                        << QList<int>{} << QList<double>{120, 100, 150};
    }

    void marksAgreeWithTheVerdict()
    {
        QFETCH(int, ruleSet);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, profile);
        QFETCH(QList<double>, values);
        record(values);
        enterRequirements(ruleSet, 120);
        field<QCheckBox>("chkMinimum")->setChecked(minimum > 0);
        field<QDoubleSpinBox>("spnMinimum")->setValue(minimum);
        field<QCheckBox>("chkMaximum")->setChecked(maximum > 0);
        field<QDoubleSpinBox>("spnMaximum")->setValue(maximum);
        emit field<QComboBox>("cbRoughness")->activated(profile);
        QList<int> marked;
        for (int row = 0; row < values.size(); ++row) {
            if (w.table()->index(row, 2).data(Qt::BackgroundRole).isValid())
                marked << row;
        }
        QTEST(marked, "marked");
        QList<double> lines;
        for (const ChartReference &line : chart()->referenceLines())
            lines << line.value;
        QTEST(lines, "lines");
    }
};

MERIDO_TEST_MAIN(TestInspectionPage)
#include "tst_inspectionpage.moc"
