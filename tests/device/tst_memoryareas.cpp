#include "app/widget.h"
#include "device/dmmdata.h"
#include "inspection/inspectionstatistics.h"
#include "inspection/inspectionverdict.h"
#include "items/itemdata.h"
#include "session/session.h"
#include "store/sessionstore.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

// Gauge memory into areas, with the simulated gauge: a download into Store
// Data, then ranges of it copied into a new area of the job and after the
// readings of an existing one; a restart brings them back.
class TestMemoryAreas : public QObject
{
    Q_OBJECT

    QTemporaryDir storeFolder;
    WindowDriver w;

    Session *session() const { return w.window->findChild<Session *>(); }
    QTableView *table() const { return w.window->findChild<QTableView *>("tv"); }

    // What a reading was on the gauge: its value, text, basis and time.
    static QStringList gaugeTexts(const QList<DmmData *> &readings)
    {
        QStringList texts;
        for (const DmmData *reading : readings) {
            texts << QStringLiteral("%1 %2 %3 %4")
                         .arg(reading->valueUm())
                         .arg(reading->textUm(), reading->basis(), reading->time().toUTC().toString(Qt::ISODateWithMs));
        }
        return texts;
    }

    // The window as the user opens it, connected to the simulated gauge.
    void open()
    {
        w.window = new Widget;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.waitForStoredReadings();
        w.trigger("actionConnect");
    }

    ItemData *child(int row) const { return w.item(w.node(1, row)); }

    // Selects Store Data's rows first..last in the table and copies them
    // with the dialog, as `fill` sets it.
    void copyRows(int first, int last, const std::function<void(QWidget *)> &fill)
    {
        w.activate(w.node(0));
        table()->clearSelection();
        for (int row = first; row <= last; ++row)
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        answerNextModal([fill](QWidget *dialog) {
            fill(dialog);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(w.action("actionCopyToArea")->isEnabled());
        w.trigger("actionCopyToArea");
    }

    // The verdict the Inspection tab shows for the item at `row`, once its
    // stored readings are read and counted.
    QString shownVerdict(int row)
    {
        w.activate(w.node(1, row));
        QTest::qWait(200); // the page's throttled refresh
        return w.window->findChild<QLabel *>("lblVerdict")->text();
    }

    static QString recountedVerdict(const ItemData *item)
    {
        const InspectionStatistics counted = InspectionStatistics::of(item->dataList(), "um", item->inspection());
        return InspectionRules::judge(counted).outcomeText();
    }

private slots:
    void initTestCase()
    {
        qputenv("MERIDO_SIM_INTERVAL_MS", "10");
        qputenv("MERIDO_SIM_MEMORY", "30");
        qputenv("MERIDO_SIM_SEED", "11");
        qputenv("MERIDO_SIM_CLOCK", "2026-03-02T09:30:00");
        const QString folder = storeFolder.path();
        SessionStore::setFolderProvider([folder] { return folder; });
    }

    void cleanupTestCase() { delete w.window; }

    void downloadIntoAreas()
    {
        open();
        // Measure1 is the job's first area, with requirements and a few
        // readings of its own.
        InspectionSettings tank;
        tank.job.project = "Tank 3";
        tank.job.area = "Shell";
        tank.ndft = 120;
        tank.hasMinimum = true;
        tank.minimum = 80;
        tank.ruleSet = RuleSet::Iso19840;
        session()->setInspection(tank);
        w.trigger("actionStart");
        QTRY_VERIFY_WITH_TIMEOUT(child(0)->dataList().size() >= 3, 5000);
        w.trigger("actionStop");
        const QStringList ownReadings = gaugeTexts(child(0)->dataList());

        w.tree()->setCurrentIndex(w.node(0));
        answerNextModal([](QWidget *) {}); // the download dialog closes by itself
        w.trigger("actionItemDownload");
        ItemData *memory = w.item(w.node(0));
        QCOMPARE(memory->dataList().size(), 30);
        const QStringList downloaded = gaugeTexts(memory->dataList());
        // The table's context menu holds the command.
        QStringList menu;
        answerNextPopup([&menu](QWidget *popup) {
            for (const QAction *entry : popup->actions())
                menu << entry->text();
            popup->close();
        });
        emit table()->customContextMenuRequested(table()->visualRect(table()->model()->index(3, 2)).center());
        QCOMPARE(menu, QStringList{"Copy to area…"});

        copyRows(0, 11, [](QWidget *dialog) {
            QVERIFY(dialog->findChild<QRadioButton *>("rbNewArea")->isChecked());
            QCOMPARE(dialog->findChild<QComboBox *>("cbJob")->currentText(), QString("Tank 3"));
            dialog->findChild<QLineEdit *>("leAreaName")->setText("Roof");
        });
        copyRows(20, 24, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>("rbExisting")->setChecked(true);
            auto *items = dialog->findChild<QComboBox *>("cbItem");
            QCOMPARE(items->itemText(0), QString("Measure1 (Tank 3)"));
            items->setCurrentIndex(0);
        });

        // Store Data keeps every reading and stays active.
        QCOMPARE(gaugeTexts(memory->dataList()), downloaded);
        QCOMPARE(session()->activeItem(), memory);
        QVERIFY2(w.lastMessage().endsWith("5 readings copied into \"Measure1\"."), qPrintable(w.lastMessage()));
        ItemData *roof = child(1);
        QCOMPARE(roof->name(), QString("Roof"));
        QCOMPARE(gaugeTexts(roof->dataList()), downloaded.mid(0, 12));
        // The copies name the gauge that took them.
        const QString gauge = memory->gauges().text();
        QVERIFY(!gauge.isEmpty());
        QCOMPARE(roof->gauges().text(), gauge);
        // The new area takes the job's requirements, not the other area's place.
        QCOMPARE(roof->inspection().job.project, QString("Tank 3"));
        QCOMPARE(roof->inspection().job.area, QString());
        QCOMPARE(roof->inspection().ndft, 120.0);
        QCOMPARE(roof->inspection().ruleSet, RuleSet::Iso19840);
        QCOMPARE(gaugeTexts(child(0)->dataList()), ownReadings + downloaded.mid(20, 5));

        const QString roofVerdict = shownVerdict(1);
        QVERIFY(!roofVerdict.isEmpty());
        QCOMPARE(roofVerdict, recountedVerdict(roof));
        const QString shellVerdict = shownVerdict(0);
        QCOMPARE(shellVerdict, recountedVerdict(child(0)));

        // The same after a restart, from the store.
        w.closeWindow();
        open();
        QCOMPARE(child(1)->name(), QString("Roof"));
        QCOMPARE(child(1)->inspection().ndft, 120.0);
        QCOMPARE(shownVerdict(1), roofVerdict);
        QCOMPARE(gaugeTexts(child(1)->dataList()), downloaded.mid(0, 12));
        QCOMPARE(child(1)->gauges().text(), gauge);
        QCOMPARE(shownVerdict(0), shellVerdict);
        QCOMPARE(gaugeTexts(child(0)->dataList()), ownReadings + downloaded.mid(20, 5));
    }
};

MERIDO_TEST_MAIN(TestMemoryAreas)
#include "tst_memoryareas.moc"
