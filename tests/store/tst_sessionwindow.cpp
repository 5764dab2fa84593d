#include "app/widget.h"
#include "device/dmmdata.h"
#include "inspection/inspectionpage.h"
#include "inspection/inspectionsettings.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "store/readingsloader.h"
#include "store/sessionstore.h"
#include "store/storeschema.h"
#include "reports/workbookwriter.h"
#include "support/storefiles.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <memory>

// The window between runs: what one window recorded, the next one built on
// the same store shows again, after a close and after a kill.
class TestSessionWindow : public QObject
{
    Q_OBJECT

    QObject *gauge = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
    WindowDriver w;

    QString folder() const { return dir->path() + "/merido"; }

    void reopen()
    {
        if (w.window)
            w.closeWindow();
        w.openConnected();
    }
    void live(double um, const QDateTime &time = QDateTime(QDate(2026, 3, 1), QTime(9, 30)))
    {
        QMetaObject::invokeMethod(gauge, "display", Q_ARG(const DmmData *, makeReading(um, "um", "Fe", time)));
    }
    void stored(double um) { QMetaObject::invokeMethod(gauge, "displayStore", Q_ARG(const DmmData *, makeReading(um))); }
    QStringList children() const
    {
        QStringList names;
        for (int row = 0; row < w.tree()->model()->rowCount(w.node(1)); ++row)
            names << w.node(1, row).data().toString();
        return names;
    }
    bool isActive(const QModelIndex &node) const { return node.data(TvItemModel::ActiveRole).toBool(); }
    // A stored item "Big" of `count` readings below Measure1, which the
    // window shows as a restored item, its readings not read yet.
    void addLargeItem(int count)
    {
        w.closeWindow();
        {
            SessionStore store;
            store.open(folder());
            const qint64 item = store.createItem("Big", ItemData::MeasureData);
            for (int i = 0; i < count; ++i)
                store.appendReading(item, *std::unique_ptr<DmmData>(makeReading(100 + i % 50)));
        }
        w.openConnected();
        QCOMPARE(children(), QStringList({"Measure1", "Big"}));
    }
    // Activates as the tree view does, without waiting for the readings.
    void startActivating(const QModelIndex &node)
    {
        QMetaObject::invokeMethod(w.window, "on_tvItems_activated", Q_ARG(QModelIndex, node));
    }
    void select(const QModelIndex &node) const { w.tree()->setCurrentIndex(node); }

    // Opens the reading table's context menu on a row, or its menu from the
    // keyboard, and chooses the entry named `choose`, if any; the entries it
    // offered.
    QStringList tableMenu(int row, const QString &choose = QString(), bool byKey = false)
    {
        auto *table = w.window->findChild<QTableView *>("tv");
        const QModelIndex cell = table->model()->index(row, 0);
        table->setCurrentIndex(cell);
        QStringList texts;
        QPointer<QTimer> poll = answerNextPopup([&](QWidget *popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                texts << action->text();
                if (action->text() == choose)
                    chosen = action;
            }
            if (chosen)
                menu->setActiveAction(chosen), QTest::keyClick(menu, Qt::Key_Return);
            else
                menu->close();
        });
        const QPoint at = table->visualRect(cell).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        if (byKey) {
            const QList<QAction *> keys = table->actions();
            const auto key = std::find_if(keys.cbegin(), keys.cend(), [](QAction *action) {
                return action->shortcut() == QKeySequence(Qt::CTRL + Qt::Key_D);
            });
            if (key != keys.cend())
                (*key)->trigger();
        } else {
            QApplication::sendEvent(table->viewport(), &event);
        }
        delete poll; // still polling when no menu opened
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Times come back in local time, also across a change to summer time.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        gauge = fakeGauge();
        QVERIFY(gauge);
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        const QString path = folder();
        SessionStore::setFolderProvider([path] { return path; });
        w.openConnected();
    }

    void cleanup()
    {
        delete w.window;
        w.window = nullptr;
    }

    void everythingComesBackAfterClose()
    {
        w.trigger("actionStart");
        live(110);
        live(120);
        answerNextModal([](QWidget *d) { typeIntoInputDialog(d, "Coat A"); });
        w.trigger("actionItemNew");
        w.trigger("actionStart");
        live(210);
        live(220, QDateTime(QDate(2026, 7, 1), QTime(12, 0)));
        live(230);
        w.activate(w.node(0));
        stored(300);
        stored(310);
        answerNextModal([](QWidget *d) { typeIntoInputDialog(d, "Gone"); });
        w.trigger("actionItemNew");
        answerNextModal(clickMessageBox(QMessageBox::Yes));
        w.trigger("actionItemDelete");
        select(w.node(1, 0));
        answerNextModal([](QWidget *d) { typeIntoInputDialog(d, "Base"); });
        w.trigger("actionItemRename");
        w.activate(w.node(1, 1));

        reopen();
        QCOMPARE(children(), QStringList({"Base", "Coat A"}));
        QVERIFY(isActive(w.node(1, 1)));
        QCOMPARE(w.tree()->currentIndex(), w.node(1, 1));
        QCOMPARE(w.column(2), QStringList({"210", "220", "230"}));
        QCOMPARE(w.column(1), QStringList({"2026-03-01 09:30:00", "2026-07-01 12:00:00", "2026-03-01 09:30:00"}));
        QCOMPARE(w.label("lcdNum"), QString("Num:3"));
        // Other items read their readings when they are first activated.
        QVERIFY(w.item(w.node(1, 0))->dataList().isEmpty());
        w.activate(w.node(1, 0));
        QCOMPARE(w.column(2), QStringList({"110", "120"}));
        w.activate(w.node(0));
        QCOMPARE(w.column(2), QStringList({"300", "310"}));

        // Readings recorded after the restart follow the restored ones.
        w.activate(w.node(1, 1));
        w.trigger("actionStart");
        live(240);
        reopen();
        QCOMPARE(w.column(2), QStringList({"210", "220", "230", "240"}));
    }

    // Inspection settings are kept with their item, and an item without
    // them comes back without them.
    void inspectionSettingsComeBack()
    {
        answerNextModal([](QWidget *d) { typeIntoInputDialog(d, "Plain"); });
        w.trigger("actionItemNew");
        w.activate(w.node(1, 0));
        auto *page = w.window->findChild<InspectionPage *>();
        page->findChild<QComboBox *>("cbRuleSet")->setCurrentIndex(1);
        page->findChild<QDoubleSpinBox *>("spnNdft")->setValue(120);
        page->findChild<QDoubleSpinBox *>("spnAreaSize")->setValue(35.5);
        page->findChild<QSpinBox *>("spnRequiredReadings")->setValue(20);
        const InspectionSettings entered = w.item(w.node(1, 0))->inspection();
        QVERIFY(entered.hasRequirements());
        // The next area starts with the same settings.
        answerNextModal([](QWidget *d) { typeIntoInputDialog(d, "Next"); });
        w.trigger("actionItemNew");

        reopen();
        QCOMPARE(w.item(w.node(1, 0))->inspection(), entered);
        QVERIFY(w.item(w.node(1, 1))->inspection().isEmpty());
        QCOMPARE(w.item(w.node(1, 2))->inspection(), entered);
        w.activate(w.node(1, 0));
        QCOMPARE(w.window->findChild<InspectionPage *>()->findChild<QDoubleSpinBox *>("spnNdft")->value(), 120.0);
    }

    // A reading set aside stays in its row, struck through, and counts
    // nowhere; so it comes back after a restart, and so it is included again.
    void exclusionComesBack()
    {
        w.trigger("actionStart");
        for (double um : {110.0, 120.0, 900.0, 130.0})
            live(um);
        w.trigger("actionStop");
        // Without requirements every reading counts as it always has.
        QVERIFY(tableMenu(2).isEmpty());
        auto *page = w.window->findChild<InspectionPage *>();
        page->findChild<QComboBox *>("cbRuleSet")->setCurrentIndex(1);
        page->findChild<QDoubleSpinBox *>("spnNdft")->setValue(100);
        QCOMPARE(tableMenu(2, "Probe misplaced"),
                 QStringList({"On a weld or edge", "Probe misplaced", "Repeat reading", "Other…"}));
        const auto checkExcluded = [this] {
            QCOMPARE(w.column(0), QStringList({"1", "2", "3", "4"}));
            QCOMPARE(w.table()->index(2, 2).data(Qt::FontRole).value<QFont>().strikeOut(), true);
            QCOMPARE(w.table()->index(2, 2).data(Qt::ToolTipRole).toString(), QString("Excluded: Probe misplaced"));
            QVERIFY(!w.table()->index(1, 2).data(Qt::FontRole).isValid());
            QCOMPARE(w.label("lcdNum"), QString("Num:3"));
            QCOMPARE(w.label("lcdMax"), QString("Max:130.0"));
            QCOMPARE(w.label("lcdAvg"), QString("Avg:120.0"));
        };
        checkExcluded();

        reopen();
        checkExcluded();
        QCOMPARE(tableMenu(2, "Include reading 3 again"), QStringList({"Include reading 3 again"}));
        QCOMPARE(w.label("lcdNum"), QString("Num:4"));
        reopen();
        QCOMPARE(w.label("lcdMax"), QString("Max:900.0"));
        QVERIFY(!w.table()->index(2, 2).data(Qt::FontRole).isValid());
        // Ctrl+D offers the same choice for the selected row.
        QCOMPARE(tableMenu(0, "Repeat reading", true).size(), 4);
        QCOMPARE(w.label("lcdMin"), QString("Min:120.0"));
        QCOMPARE(w.table()->index(0, 2).data(Qt::ToolTipRole).toString(), QString("Excluded: Repeat reading"));
    }

    // The active item's readings are read after the first frame; readings
    // that arrive before that still follow the restored ones, once each.
    void readingsBeforeTheFirstFrameFollowTheRestoredOnes()
    {
        w.trigger("actionStart");
        live(110);
        live(120);
        w.closeWindow();

        gauge->setProperty("gaugeOpen", false);
        w.window = new Widget;
        QVERIFY(w.item(w.node(1, 0))->dataList().isEmpty());
        w.trigger("actionConnect");
        w.trigger("actionStart");
        live(130);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QCoreApplication::processEvents();
        w.waitForStoredReadings();
        QCOMPARE(w.column(2), QStringList({"110", "120", "130"}));
        reopen();
        QCOMPARE(w.column(2), QStringList({"110", "120", "130"}));
    }

    void freshStartOnceEveryItemIsDeleted()
    {
        answerNextModal(clickMessageBox(QMessageBox::Yes));
        w.trigger("actionItemDelete");
        QVERIFY(children().isEmpty());
        reopen();
        QCOMPARE(children(), QStringList{"Measure1"});
        QVERIFY(isActive(w.node(1, 0)));
        QCOMPARE(w.table()->rowCount(), 0);
        // A restored empty item looks like a new one.
        reopen();
        QCOMPARE(children(), QStringList{"Measure1"});
        QCOMPARE(w.label("lcdAvg"), QString("Avg:0"));
    }

    // The warning reaches the log, the status bar and a message box.
    void damagedStoreIsReported()
    {
        delete w.window;
        w.window = nullptr;
        QFile file(folder() + "/session.db");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(5000, 'x'));
        file.close();

        QString boxText;
        answerNextModal(clickMessageBox(QMessageBox::Ok, &boxText));
        w.openConnected();
        QTRY_VERIFY(!boxText.isEmpty());
        QVERIFY2(boxText.contains("It was moved to"), qPrintable(boxText));
        QCOMPARE(w.lastMessage(), boxText);
        QCOMPARE(w.window->findChild<QStatusBar *>()->currentMessage(), boxText);
        QCOMPARE(children(), QStringList{"Measure1"});
    }

    // Items the window does not make itself: one of an unknown type is named
    // in the log and not shown; a second Store Data item (left by an older
    // version) is shown below "Live Data" with its readings.
    void storedItemsOfOtherTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown type") << 9 << QStringList({"Measure1"})
                                      << "The session store holds the item \"Found\" of an unknown type (9). It is "
                                         "not shown and is kept as it is.";
        QTest::newRow("second Store Data") << 3 << QStringList({"Measure1", "Found"}) << QString();
    }

    void storedItemsOfOtherTypes()
    {
        QFETCH(int, type);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        w.closeWindow();
        const QString file = folder() + "/session.db";
        QVERIFY(execOnStore(file, QString("INSERT INTO items (id, name, type) VALUES (50, 'Found', %1)").arg(type)));
        QVERIFY(execOnStore(file, "INSERT INTO readings VALUES (50, 90, NULL, 7, 0.28, '7', '0.28', 0, 'um', 'Fe', NULL, NULL, NULL)"));
        w.window = new Widget;
        QCOMPARE(children(), shown);
        QCOMPARE(w.lastMessage(), message);
        if (shown.size() > 1) {
            w.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.window));
            QCoreApplication::processEvents();
            w.activate(w.node(1, 1));
            QCOMPARE(w.column(2), QStringList{"7"});
        }
    }

    // After a session that did not end cleanly the whole store is checked,
    // which takes seconds for a large one: the window is built and shown
    // first. A store found damaged is then moved aside and the tree starts
    // afresh; a sound one goes on as usual.
    void checkAfterAnUncleanEndRunsOnceTheWindowShows_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << false;
        QTest::newRow("damaged") << true;
    }

    void checkAfterAnUncleanEndRunsOnceTheWindowShows()
    {
        QFETCH(bool, damaged);
        w.closeWindow();
        {
            SessionStore store;
            store.open(folder());
            const qint64 item = store.items().constLast().id; // Measure1, after Store Data
            for (int i = 0; i < 3000; ++i)
                store.appendReading(item, *std::unique_ptr<DmmData>(makeReading(100 + i % 50)));
        }
        QFile file(folder() + "/session.db");
        if (damaged) {
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(file.size() / 2 / 4096 * 4096);
            file.write(QByteArray(2048, '\x5a'));
            file.close();
        }
        QFile lock(folder() + "/session.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\ntst_sessionwindow\n\n");
        lock.close();
        const auto aside = [this] { return QDir(folder()).entryList({"session-damaged-*.db"}); };
        const auto bytes = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray found = bytes(file.fileName());

        QString box;
        if (damaged)
            answerNextModal(clickMessageBox(QMessageBox::Ok, &box));
        w.window = new Widget;
        QCOMPARE(children(), QStringList{"Measure1"});
        QVERIFY(aside().isEmpty());
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QCoreApplication::processEvents();
        w.waitForStoredReadings();
        if (damaged) {
            QTRY_VERIFY(box.contains("It was moved to"));
            QCOMPARE(aside().size(), 1);
            // Moved aside exactly as found: nothing was written while it was checked.
            QCOMPARE(bytes(folder() + "/" + aside().first()), found);
            QCOMPARE(children(), QStringList{"Measure1"});
            QCOMPARE(w.table()->rowCount(), 0);
        } else {
            QVERIFY(aside().isEmpty());
            QCOMPARE(w.table()->rowCount(), 3000);
        }
        w.trigger("actionConnect");
        w.trigger("actionStart");
        live(7);
        reopen();
        QCOMPARE(w.table()->rowCount(), damaged ? 1 : 3001);
    }

    // Damage found when an item's readings are read: the item shows those
    // that could be read and takes no new ones, which would be saved beside
    // readings it does not show; other items record as before.
    void itemWhoseReadingsCannotBeReadTakesNoNewOnes()
    {
        addLargeItem(20000);
        w.closeWindow();
        QFile file(folder() + "/session.db");
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2 / 4096 * 4096);
        file.write(QByteArray(2048, '\x5a'));
        file.close();

        QString box;
        answerNextModal(clickMessageBox(QMessageBox::Ok, &box));
        w.openConnected();
        QCOMPARE(children(), QStringList({"Measure1", "Big"}));
        w.activate(w.node(1, 1));
        QTRY_VERIFY2(box.contains("could not all be read"), qPrintable(box));
        QVERIFY(w.table()->rowCount() < 20000);
        QVERIFY(!w.action("actionStart")->isEnabled());
        QVERIFY2(w.lastMessage().contains("\"Big\" shows the readings that could be read and takes no new readings"),
                 qPrintable(w.lastMessage()));
        w.activate(w.node(1, 0));
        QVERIFY(w.action("actionStart")->isEnabled());
    }

    // A store of an earlier version (schema 2: no photos, no exclusions),
    // left as after a kill while recording: the window checks and migrates
    // it before it reads anything of it, shows every reading, and takes new
    // ones behind them; an exclusion lands on the reading chosen, stored or
    // new, also after a restart.
    void olderStoreLeftByAKill()
    {
        w.closeWindow();
        QVERIFY(QDir(folder()).removeRecursively() && QDir().mkpath(folder()));
        const QString file = folder() + "/session.db";
        const auto exec = [&file](const QString &statement) { QVERIFY2(execOnStore(file, statement), qPrintable(statement)); };
        for (const QString &statement : StoreSchema::migrationTo(1) + StoreSchema::migrationTo(2))
            exec(statement);
        exec("UPDATE store_info SET value = '2' WHERE name = 'schema_version'");
        exec("UPDATE store_info SET value = '2' WHERE name = 'active_item'");
        exec("UPDATE store_info SET value = '217' WHERE name = 'next_seq'");
        exec("INSERT INTO items (id, name, type) VALUES (1, 'Store Data', 3), (2, 'Measure1', 1)");
        exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 215)"
             " INSERT INTO readings SELECT 2, i + 1, 1772357400000 + i * 1000, 1000 + i, (1000 + i) / 25.4,"
             " CAST(1000 + i AS TEXT), printf('%.2f', (1000 + i) / 25.4), 0, 'um', 'Fe' FROM n");
        QFile lock(folder() + "/session.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\nmerido\n\n");
        lock.close();

        w.window = new Widget;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.waitForStoredReadings();
        QVERIFY2(!w.lastMessage().contains("could not"), qPrintable(w.lastMessage()));
        QCOMPARE(w.table()->rowCount(), 216);
        QVariant version;
        QVERIFY(execOnStore(file, "SELECT value FROM store_info WHERE name = 'schema_version'", &version));
        QCOMPARE(version.toInt(), SessionStore::schemaVersion);
        w.trigger("actionConnect");
        w.trigger("actionStart");
        for (int i = 0; i < 53; ++i)
            live(2000 + i);
        w.trigger("actionStop");
        auto *page = w.window->findChild<InspectionPage *>();
        page->findChild<QComboBox *>("cbRuleSet")->setCurrentIndex(1);
        page->findChild<QDoubleSpinBox *>("spnNdft")->setValue(100);
        tableMenu(268, "Probe misplaced");
        tableMenu(52, "Repeat reading");
        const auto excluded = [this] {
            QStringList found;
            for (int row = 0; row < w.table()->rowCount(); ++row) {
                const QString tip = w.table()->index(row, 2).data(Qt::ToolTipRole).toString();
                if (!tip.isEmpty())
                    found << w.table()->index(row, 2).data().toString() + " " + tip;
            }
            return found;
        };
        const QStringList chosen{"1052 Excluded: Repeat reading", "2052 Excluded: Probe misplaced"};
        QCOMPARE(excluded(), chosen);
        reopen();
        QCOMPARE(w.table()->rowCount(), 269);
        QCOMPARE(excluded(), chosen);
    }

    // A large stored item is read on a thread of its own: the window's event
    // loop goes on meanwhile, and the item ends with exactly the stored
    // readings, followed by those recorded while they were read.
    void largeItemReadWhileTheWindowGoesOn()
    {
        const int count = 100000;
        addLargeItem(count);
        ItemData *big = w.item(w.node(1, 1));
        int ticksWhileReading = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ticksWhileReading += big->dataList().size() < count; });
        ticker.start(5);
        startActivating(w.node(1, 1));
        QVERIFY(w.window->statusBar()->currentMessage().startsWith("Loading the readings of Big"));
        w.trigger("actionStart");
        live(7);
        live(8);
        w.waitForStoredReadings();
        ticker.stop();
        QVERIFY(ticksWhileReading > 0);
        const auto check = [this, count] {
            QCOMPARE(w.table()->rowCount(), count + 2);
            QCOMPARE(w.label("lcdNum"), QString("Num:%1").arg(count + 2));
            const QAbstractItemModel *table = w.table();
            QCOMPARE(table->index(0, 2).data().toString(), QString("100"));
            QCOMPARE(table->index(count - 1, 2).data().toString(), QString::number(100 + (count - 1) % 50));
            QCOMPARE(table->index(count, 2).data().toString(), QString("7"));
            QCOMPARE(table->index(count + 1, 2).data().toString(), QString("8"));
        };
        check();
        QVERIFY(w.window->statusBar()->currentMessage().isEmpty());
        reopen();
        QVERIFY(isActive(w.node(1, 1)));
        check();
    }

    // The item being read is deleted, or another item activated, before its
    // readings are in: nothing is lost, doubled or shown in the wrong item.
    void itemChangesWhileItsReadingsAreRead()
    {
        const int count = 20000;
        addLargeItem(count);
        startActivating(w.node(1, 1));
        w.activate(w.node(1, 0));
        QVERIFY(isActive(w.node(1, 0)));
        QCOMPARE(w.table()->rowCount(), 0);
        QCOMPARE(w.item(w.node(1, 1))->dataList().size(), count);
        w.activate(w.node(1, 1));
        QCOMPARE(w.table()->rowCount(), count);

        reopen();
        w.activate(w.node(1, 0));
        startActivating(w.node(1, 1));
        select(w.node(1, 1));
        answerNextModal(clickMessageBox(QMessageBox::Yes));
        w.trigger("actionItemDelete");
        w.waitForStoredReadings();
        QCOMPARE(children(), QStringList({"Measure1"}));
        reopen();
        QCOMPARE(children(), QStringList({"Measure1"}));
    }

    // The check after an unclean end runs on a thread of its own: the
    // window's event loop goes on and the status bar says what it does;
    // the active item's readings are read once the store is known sound.
    void checkLetsTheWindowGoOn()
    {
        const int count = 100000;
        addLargeItem(count);
        w.activate(w.node(1, 1));
        w.closeWindow();
        QFile lock(folder() + "/session.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\ntst_sessionwindow\n\n");
        lock.close();

        w.window = new Widget;
        const SessionStore *store = w.window->findChild<SessionStore *>();
        const QString checking("Checking the session store, as Merido did not end cleanly last time...");
        int ticksWhileChecking = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            ticksWhileChecking += store->mode() == SessionStore::Mode::Checking
                && w.window->statusBar()->currentMessage() == checking;
        });
        ticker.start(1);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.waitForStoredReadings();
        ticker.stop();
        QVERIFY(ticksWhileChecking > 0);
        QVERIFY(w.window->statusBar()->currentMessage() != checking);
        QCOMPARE(store->mode(), SessionStore::Mode::Saving);
        QCOMPARE(w.table()->rowCount(), count);
    }

    // A store that cannot be opened at start but can later: its items are
    // shown, this session's Store Data readings go into the stored Store Data
    // and its new items stay new; the next start shows all of them.
    void storeThatOpensLate()
    {
        w.trigger("actionStart");
        live(110);
        live(120);
        answerNextModal([](QWidget *d) { typeIntoInputDialog(d, "Old"); });
        w.trigger("actionItemRename");
        w.activate(w.node(0));
        stored(300);
        w.closeWindow();

        auto lock = std::make_unique<WriteLock>(folder() + "/session.db", true);
        QVERIFY(lock->held);
        QString box;
        answerNextModal(clickMessageBox(QMessageBox::Ok, &box));
        w.openConnected();
        QTRY_VERIFY(box.contains("cannot be written"));
        QCOMPARE(children(), QStringList{"Measure1"});
        w.trigger("actionStart");
        live(130);
        w.activate(w.node(0));
        stored(400);
        lock.reset();
        QTRY_COMPARE_WITH_TIMEOUT(children(), QStringList({"Measure1", "Old"}), 8000);
        QVERIFY2(w.lastMessage().contains("can be written now"), qPrintable(w.lastMessage()));
        QCOMPARE(w.column(2), QStringList{"400"});
        w.activate(w.node(1, 1));
        QCOMPARE(w.column(2), QStringList({"110", "120"}));

        reopen();
        QCOMPARE(children(), QStringList({"Old", "Measure1"}));
        w.activate(w.node(1, 1));
        QCOMPARE(w.column(2), QStringList{"130"});
        w.activate(w.node(0));
        QCOMPARE(w.column(2), QStringList({"300", "400"}));
    }

    // Close while the store cannot be written says how many readings are
    // not saved and closes only when told to; what it keeps is saved later.
    void closeWhileTheStoreCannotBeWritten_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("cancel") << "Cancel" << false << QStringList({"110", "120"});
        QTest::newRow("try again once it can be written") << "Try Again" << true << QStringList({"110", "120"});
        QTest::newRow("close anyway") << "Close Anyway" << true << QStringList();
    }

    void closeWhileTheStoreCannotBeWritten()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(QStringList, saved);
        w.trigger("actionStart");
        QTest::qWait(2 * SessionStore::writeIntervalMs);
        auto lock = std::make_unique<WriteLock>(folder() + "/session.db");
        QVERIFY(lock->held);
        live(110);
        live(120);

        QString text;
        answerNextModal([&](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            text = box->text();
            if (answer == "Try Again")
                lock.reset();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == answer)
                    button->click();
            }
        });
        QCOMPARE(w.window->close(), closed);
        QVERIFY2(text.startsWith("2 reading(s) of this session are not saved yet (Measure1: 2)"), qPrintable(text));
        if (closed) {
            delete w.window;
            w.window = nullptr;
        }
        lock.reset();
        reopen();
        QCOMPARE(w.column(2), saved);
    }

    // A process recording a reading every 50 ms is killed; the next
    // window holds every reading that was older than the write interval.
    void killedWhileRecording()
    {
        delete w.window;
        w.window = nullptr;
        QProcess recorder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dir->path());
        recorder.setProcessEnvironment(env);
        QElapsedTimer clock;
        QVector<qint64> sentAt;
        connect(&recorder, &QProcess::readyReadStandardOutput, [&] {
            while (recorder.canReadLine()) {
                recorder.readLine();
                sentAt << clock.elapsed();
            }
        });
        clock.start();
        recorder.start(SESSION_RECORDER, {"50"});
        QVERIFY(recorder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(sentAt.size() >= 30, 20000);
        ::kill(recorder.processId(), SIGKILL);
        const qint64 killedAt = clock.elapsed();
        QVERIFY(recorder.waitForFinished());
        recorder.readAllStandardOutput();

        // The parent learns of a reading a little after the window took it.
        const qint64 margin = 100;
        int older = 0;
        while (older < sentAt.size() && sentAt.at(older) < killedAt - SessionStore::writeIntervalMs - margin)
            ++older;
        w.openConnected();
        const QList<DmmData *> readings = w.item(w.node(1, 0))->dataList();
        QVERIFY2(readings.size() >= older, qPrintable(QString("%1 of %2").arg(readings.size()).arg(older)));
        QVERIFY(readings.size() <= sentAt.size());
        for (int i = 0; i < readings.size(); ++i) {
            QCOMPARE(readings.at(i)->valueUm(), 100.0 + i);
            QCOMPARE(readings.at(i)->overRange(), i % 3 - 1);
            QCOMPARE(readings.at(i)->time(), QDateTime(QDate(2026, 3, 1), QTime(9, 0)).addSecs(i));
        }
    }

    // A process importing a large workbook is killed while it saves the
    // readings: the next window shows the item whole, or says how many of
    // its readings were saved, at every start until it is cleared.
    void killedWhileImporting()
    {
        const int count = 200000;
        const QString workbook = dir->path() + "/large.xlsx";
        {
            ItemData item("Measure1", ItemData::MeasureData);
            item.setUnit("um");
            for (int i = 0; i < count; ++i)
                item.appendData(makeReading(100 + i % 50), false);
            DataModel model;
            model.setItem(&item);
            model.setDataList(item.dataList());
            QVERIFY(WorkbookWriter::forReadings().write(workbook, model));
        }
        delete w.window;
        w.window = nullptr;
        const QString file = folder() + "/session.db";
        const auto stored = [&file] {
            QVariant readings;
            return execOnStore(file, "SELECT count(*) FROM readings", &readings) ? readings.toInt() : 0;
        };
        QProcess importer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dir->path());
        importer.setProcessEnvironment(env);
        importer.start(SESSION_RECORDER, {"--import", workbook});
        QVERIFY(importer.waitForReadyRead(20000));
        QTRY_VERIFY_WITH_TIMEOUT(stored() > 0, 30000);
        ::kill(importer.processId(), SIGKILL);
        QVERIFY(importer.waitForFinished());

        for (int start = 0; start < 2; ++start) {
            QString box;
            QPointer<QTimer> answer = answerNextModal(clickMessageBox(QMessageBox::Ok, &box));
            w.openConnected();
            w.activate(w.node(1, 1));
            const int shown = w.table()->rowCount();
            QCOMPARE(w.node(1, 1).data().toString(), QString("Import1"));
            if (shown == count) {
                delete answer;
                QVERIFY2(box.isEmpty(), qPrintable(box));
                return;
            }
            QTRY_VERIFY(!box.isEmpty());
            QCOMPARE(box, QString("Import1: %L1 of %L2 readings were saved before Merido ended.").arg(shown).arg(count));
            w.closeWindow();
        }
        // Deleted, it is not spoken of again.
        answerNextModal(clickMessageBox(QMessageBox::Ok));
        w.openConnected();
        select(w.node(1, 1));
        answerNextModal(clickMessageBox(QMessageBox::Yes));
        w.trigger("actionItemDelete");
        reopen();
        QCOMPARE(children(), QStringList{"Measure1"});
        QVERIFY(!w.lastMessage().contains("were saved before"));
    }
};

MERIDO_TEST_MAIN(TestSessionWindow)
#include "tst_sessionwindow.moc"
