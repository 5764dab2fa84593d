/*
 * Records simulated readings live under each rule set with NDFT 120 um, and checks that every text
 * the Inspection tab shows (verdict, statistics labels and rule table cells) matches a fresh page
 * fed with a recount of the same readings. Each row gets a new connected window in init, deleted
 * in cleanup. The gauge switches unit every 150 readings at a 2 ms interval.
 */
#include "app/widget.h"
#include "inspection/inspectionpage.h"
#include "inspection/inspectionstatistics.h"
#include "items/itemdata.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

// The simulated gauge's readings against NDFT 120 um under each rule set,
// recorded live across changes of unit: what the Inspection tab shows from
// its running counts equals what a recount of the item's readings shows.
class TestSimInspection : public QObject
{
    Q_OBJECT

    WindowDriver w;

    InspectionPage *page() { return w.window->findChild<InspectionPage *>(); }

    // Everything the page shows of the statistics and the verdict.
    static QStringList shown(InspectionPage *page)
    {
        // The verdict goes first, so live.first() below is the verdict.
        QStringList texts{page->findChild<QLabel *>("lblVerdict")->text()};
        for (const QLabel *label : page->findChild<QGroupBox *>("grpStatistics")->findChildren<QLabel *>())
            texts << label->text();
        const QTreeWidget *rules = page->findChild<QTreeWidget *>("twRules");
        for (int row = 0; row < rules->topLevelItemCount(); ++row) {
            // Every cell of every rule row, so a differing limit or result in any column fails the
            // comparison.
            for (int column = 0; column < rules->columnCount(); ++column)
                texts << rules->topLevelItem(row)->text(column);
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        qputenv("MERIDO_SIM_INTERVAL_MS", "2");
        qputenv("MERIDO_SIM_UNIT", "switch");
        qputenv("MERIDO_SIM_SWITCH_EVERY", "150");
    }

    void init()
    {
        w.window = new Widget;
        w.window->show();
        w.trigger("actionConnect");
    }

    void cleanup() { delete w.window; }

    void runningEqualsRecount_data()
    {
        QTest::addColumn<int>("ruleSet");
        QTest::newRow("limits only") << 0;
        QTest::newRow("ISO 19840") << 1;
        QTest::newRow("IMO PSPC") << 2;
        QTest::newRow("SSPC-PA 2") << 3;
    }

    void runningEqualsRecount()
    {
        QFETCH(int, ruleSet);
        page()->findChild<QComboBox *>("cbRuleSet")->setCurrentIndex(ruleSet);
        page()->findChild<QDoubleSpinBox *>("spnNdft")->setValue(120);
        // Index 0 is the limits-only set, which gets a 100 minimum to judge against.
        if (ruleSet == 0) {
            page()->findChild<QCheckBox *>("chkMinimum")->setChecked(true);
            page()->findChild<QDoubleSpinBox *>("spnMinimum")->setValue(100);
        }
        w.trigger("actionStart");
        ItemData *measure = w.item(w.node(1, 0));
        // At a switch every 150 readings, 400 readings pass two changes of unit, at 150 and 300.
        QTRY_VERIFY_WITH_TIMEOUT(measure->dataList().size() >= 400, 20000); // two changes of unit
        w.trigger("actionStop");
        QTest::qWait(100); // the last throttled refresh of the page

        const QStringList live = shown(page());
        QVERIFY(live.first() == "PASS" || live.first() == "FAIL");
        InspectionPage recounted;
        // Settings converted to the item's final unit, the same unit the recount's statistics are
        // taken in.
        recounted.setSettings(measure->inspection().convertedTo(measure->unit()));
        recounted.showResults(InspectionStatistics::of(measure->dataList(), measure->unit(), measure->inspection()));
        QCOMPARE(live, shown(&recounted));
    }
};

MERIDO_TEST_MAIN(TestSimInspection)
#include "tst_siminspection.moc"
