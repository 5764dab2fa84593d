/*
 * Drives the main window through its item tree and the commands that add, rename, activate and
 * delete items. Each test builds a fresh Widget in init and deletes it in cleanup, so every test
 * starts from the two groups with Measure1 as the only child of Live Data. The helpers pass node
 * lookup, actions, the table model and status labels to the WindowDriver, which gets the window
 * through w.window. Dialogs are answered by arming answerNextModal before the action that opens
 * them; a returned poll that is still alive afterwards shows that no dialog appeared. Activation
 * is checked through the table's rows, the lcd labels and the model's ActiveRole.
 */
#include "app/widget.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

// The item tree and its commands, on the whole window.
class TestItemCommands : public QObject
{
    Q_OBJECT

    WindowDriver w;
    // Set anew for every test in init and shared with the driver through w.window.
    Widget *window = nullptr;
    QTreeView *tree = nullptr;

    QAbstractItemModel *model() { return tree->model(); }
    QModelIndex node(int group, int child = -1) { return w.node(group, child); }
    ItemData *item(const QModelIndex &index) { return w.item(index); }
    QAction *action(const char *name) { return w.action(name); }
    QAbstractItemModel *table() { return w.table(); }
    QString label(const char *name) { return w.label(name); }
    // Names of the children of Live Data, the second top-level node, in row order; the tests
    // compare them after each add, rename or delete.
    QStringList children()
    {
        QStringList names;
        for (int r = 0; r < model()->rowCount(node(1)); ++r)
            names << node(1, r).data().toString();
        return names;
    }
    // Reads the model's ActiveRole, the flag carried by the node whose readings the table and
    // labels show.
    bool isActive(const QModelIndex &index) { return index.data(TvItemModel::ActiveRole).toBool(); }

    // Arms the answer to the next modal dialog. The callback first copies the dialog's line edit
    // text, the name the window proposes, into proposal when one is asked for. A null name then
    // cancels the dialog; any other text, blanks included, is typed into it.
    void answerName(const QString &name, QString *proposal = nullptr)
    {
        answerNextModal([name, proposal](QWidget *dialog) {
            if (proposal)
                *proposal = dialog->findChild<QLineEdit *>()->text();
            if (name.isNull())
                cancelDialog(dialog);
            else
                typeIntoInputDialog(dialog, name);
        });
    }

    // The answer is armed before the action is triggered, so it is already waiting when the name
    // dialog opens.
    void newItem(const QString &name, QString *proposal = nullptr)
    {
        answerName(name, proposal);
        action("actionItemNew")->trigger();
    }

    // Appends with the update flag set, so the item's statistics follow each reading at once;
    // tests then activate another node and come back so that the views load the readings.
    void addReadings(const QModelIndex &index, const QList<double> &micrometres)
    {
        for (double um : micrometres)
            item(index)->appendData(makeReading(um), true);
    }

    // Makes the index current first, since the set-to-active action is triggered with no node of
    // its own.
    void activate(const QModelIndex &index)
    {
        tree->setCurrentIndex(index);
        action("actionItemSetToActive")->trigger();
    }

private slots:
    void init()
    {
        // Assigning through w.window hands the new window to the driver as well.
        window = w.window = new Widget;
        window->show();
        tree = w.tree();
    }
    // Deleting the window after each test means no item, reading or activation carries into the
    // next one.
    void cleanup() { delete window; }

    void startUpTree()
    {
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(node(0).data().toString(), QString("Store Data"));
        QCOMPARE(node(1).data().toString(), QString("Live Data"));
        QCOMPARE(item(node(0))->type(), ItemData::StoreData);
        QCOMPARE(item(node(1))->type(), ItemData::LiveData);
        QCOMPARE(children(), QStringList{"Measure1"});
        QCOMPARE(item(node(1, 0))->type(), ItemData::MeasureData);
        QVERIFY(tree->isExpanded(node(1)));
        QVERIFY(tree->isHeaderHidden());
        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);

        // At start Measure1 is both current and active, drawn bold in its own foreground colour,
        // while Store Data is not active.
        QCOMPARE(tree->currentIndex(), node(1, 0));
        QVERIFY(isActive(node(1, 0)));
        QVERIFY(!isActive(node(0)));
        QCOMPARE(node(1, 0).data(Qt::FontRole).value<QFont>().weight(), int(QFont::Bold));
        QCOMPARE(node(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor("#d57d00"));
        QCOMPARE(item(node(1, 0))->unit(), QString("um"));

        auto *tv = window->findChild<QTableView *>("tv");
        QCOMPARE(tv->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
        QCOMPARE(tv->selectionBehavior(), QAbstractItemView::SelectRows);
        // At this font a full time needs more than 150 pixels and the
        // millionth row's number more than 80: those columns grow to them,
        // the others keep their widths.
        const int widths[] = {80, 150, 100, 80, 80};
        // Only the first two columns are checked against text: each must be wider than both its
        // listed width and the advance of its sample, a seven-digit row number and a full date and
        // time.
        const QStringList grown{"1000000", "2026-12-31 23:59:59"};
        for (int c = 0; c < 5; ++c) {
            if (c < grown.size())
                QVERIFY(tv->columnWidth(c) > std::max(widths[c], tv->fontMetrics().horizontalAdvance(grown.at(c))));
            else
                QCOMPARE(tv->columnWidth(c), widths[c]);
        }
    }

    void toolBarFollowsCurrentNode_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("child");
        QTest::addColumn<QStringList>("actions");

        // Each row names the toolbar actions, in order, expected for one current node: a
        // measurement child, Store Data, and the Live Data group.
        QTest::newRow("measurement item") << 1 << 0
            << QStringList{"actionItemSetToActive", "actionItemRename", "actionItemNew", "actionItemDelete"};
        QTest::newRow("Store Data") << 0 << -1 << QStringList{"actionItemSetToActive", "actionItemDownload", "actionCopyToArea"};
        QTest::newRow("Live Data") << 1 << -1 << QStringList{"actionItemNew"};
    }

    void toolBarFollowsCurrentNode()
    {
        QFETCH(int, group);
        QFETCH(int, child);
        QFETCH(QStringList, actions);

        tree->setCurrentIndex(node(0)); // a change of row, whatever the row
        tree->setCurrentIndex(node(group, child));
        QStringList names;
        // Collects the objectName of each toolbar action in toolbar order, so both the set of
        // actions and their order are compared.
        for (QAction *a : window->findChild<QToolBar *>("itemToolBar")->actions())
            names << a->objectName();
        QCOMPARE(names, actions);
    }

    void newItemProposalsAndRefusals()
    {
        QString proposal;
        // The first proposal is Measure2 while Measure1 is the only child; the typed MeasureX is
        // taken instead of the proposal.
        newItem("MeasureX", &proposal);
        QCOMPARE(proposal, QString("Measure2"));
        newItem(QString(), &proposal); // cancelled
        QCOMPARE(proposal, QString("Measure3")); // Measure1 and MeasureX
        // A name of blanks alone is refused and no child is added.
        newItem("   ");
        QCOMPARE(children(), QStringList({"Measure1", "MeasureX"}));

        // Surrounding blanks are trimmed, and the new item becomes current and takes the
        // activation from Measure1.
        newItem("  Tank 7  ");
        QCOMPARE(children(), QStringList({"Measure1", "MeasureX", "Tank 7"}));
        QCOMPARE(tree->currentIndex(), node(1, 2));
        QVERIFY(isActive(node(1, 2)));
        QVERIFY(!isActive(node(1, 0)));
        QCOMPARE(item(node(1, 2))->type(), ItemData::MeasureData);
    }

    void newItemEmptiesTheViews()
    {
        // Store Data is activated first so that activating Measure1 again loads its two readings;
        // activating the already active item reloads nothing, as
        // activationReloadsOnceInMicrometres checks.
        addReadings(node(1, 0), {10, 20});
        activate(node(0));
        activate(node(1, 0));
        QCOMPARE(table()->rowCount(), 2);
        QCOMPARE(label("lcdNum"), QString("Num:2"));
        // The new empty item becomes active, so the table empties and the labels fall back to
        // zero, the average without decimals.
        newItem("Second");
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(label("lcdNum"), QString("Num:0"));
        QCOMPARE(label("lcdAvg"), QString("Avg:0"));
    }

    void activationReloadsOnceInMicrometres()
    {
        ItemData *measure = item(node(1, 0));
        addReadings(node(1, 0), {10, 20, 30});
        // The unit is switched to mil directly on the item; activating it must set it back to um.
        measure->setUnit("mil");
        activate(node(0));
        QCOMPARE(label("lcdNum"), QString("Num:0"));
        // With Store Data active, the start action is disabled.
        QVERIFY(!action("actionStart")->isEnabled());

        activate(node(1, 0));
        QCOMPARE(measure->unit(), QString("um"));
        // Column 2 of the first row holds the first reading, 10, written without decimals, while
        // the labels use one decimal: (10 + 20 + 30) / 3 gives Avg:20.0.
        QCOMPARE(table()->index(0, 2).data().toString(), QString("10"));
        QCOMPARE(label("lcdNum"), QString("Num:3"));
        QCOMPARE(label("lcdAvg"), QString("Avg:20.0"));
        QCOMPARE(label("lcdMin"), QString("Min:10.0"));
        QCOMPARE(label("lcdMax"), QString("Max:30.0"));

        // Activating the active item or the "Live Data" group reloads nothing.
        QSignalSpy reset(table(), &QAbstractItemModel::rowsRemoved);
        activate(node(1, 0));
        // The Live Data group is activated through the driver's own activate rather than the
        // helper above.
        w.activate(node(1));
        // A reload would remove the table's rows, so a rowsRemoved count of zero shows nothing was
        // reloaded and Measure1 keeps the activation.
        QCOMPARE(reset.count(), 0);
        QVERIFY(isActive(node(1, 0)));
    }

    // A large item takes a moment to show: while its rows go in, the cursor
    // is busy and the status bar says what the window is doing; afterwards
    // both are gone.
    void largeItemSaysItIsBusy()
    {
        ItemData *measure = item(node(1, 0));
        // 100000 readings cycling over 100 to 149 µm, appended with the update flag clear.
        for (int i = 0; i < 100000; ++i)
            measure->appendData(makeReading(100 + i % 50), false);
        // Activating Store Data first makes the next activation of Measure1 load every row.
        activate(node(0));
        auto *status = window->findChild<QStatusBar *>("statusBar");
        QString said;
        bool busy = false;
        // Sampled while rows go in: the lambda records the status message and whether the override
        // cursor is the wait cursor at that moment.
        connect(table(), &QAbstractItemModel::rowsInserted, this, [&] {
            said = status->currentMessage();
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        activate(node(1, 0));
        QCOMPARE(said, QString("Showing the 100000 readings of Measure1..."));
        QVERIFY(busy);
        // Once activate returns, the message is cleared and no override cursor remains.
        QCOMPARE(status->currentMessage(), QString());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void renameChangesTheItemName()
    {
        tree->setCurrentIndex(node(1, 0));
        QString proposal;
        // The proposal is the current name; the typed name has its blanks trimmed before it is
        // stored.
        answerName("  Pipe 4 ", &proposal);
        // The view repaints the node at once, not at the next selection change.
        QSignalSpy changed(tree->model(), &QAbstractItemModel::dataChanged);
        action("actionItemRename")->trigger();
        QCOMPARE(proposal, QString("Measure1"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.first().at(0).toModelIndex(), node(1, 0));
        QCOMPARE(node(1, 0).data().toString(), QString("Pipe 4"));
        QCOMPARE(item(node(1, 0))->name(), QString("Pipe 4"));

        // A blank name is refused and the earlier name stays.
        answerName("  ");
        action("actionItemRename")->trigger();
        QCOMPARE(node(1, 0).data().toString(), QString("Pipe 4"));

        // "Store Data" is never renamed: no dialog opens.
        tree->setCurrentIndex(node(0));
        QPointer<QTimer> poll = answerNextModal(cancelDialog);
        // The slot is invoked by name on the window instead of through the action.
        QMetaObject::invokeMethod(window, "on_actionItemRename_triggered");
        QVERIFY(poll); // still waiting: no dialog came
        // Deleting the poll stops it, so it cannot answer a dialog opened later.
        delete poll;
        QCOMPARE(node(0).data().toString(), QString("Store Data"));
    }

    void deleteActiveMovesTheActivation()
    {
        // Children become Measure1, Second and Third; Second gets one reading and is made active,
        // so the table shows one row.
        newItem("Second");
        newItem("Third");
        addReadings(node(1, 1), {50});
        activate(node(1, 1));
        QCOMPARE(table()->rowCount(), 1);

        // Answering No keeps the item.
        answerNextModal(clickMessageBox(QMessageBox::No));
        action("actionItemDelete")->trigger();
        QCOMPARE(children(), QStringList({"Measure1", "Second", "Third"}));

        QString question;
        // The confirmation's text is captured so the question asked can be checked.
        answerNextModal(clickMessageBox(QMessageBox::Yes, &question));
        action("actionItemDelete")->trigger();
        QCOMPARE(question, QString("Are you sure delete this item?"));
        QCOMPARE(children(), QStringList({"Measure1", "Third"}));
        // After the active item goes, some node is current and active, and the table is empty
        // since no remaining child holds readings.
        const QModelIndex current = tree->currentIndex();
        QVERIFY(current.isValid());
        QVERIFY(isActive(current));
        QCOMPARE(table()->rowCount(), 0);
    }

    void deleteNonActiveLeavesNoneActive()
    {
        newItem("Second");
        addReadings(node(1, 1), {50});
        activate(node(1, 1));
        // Measure1 is current while Second stays active, so the delete removes a node that is not
        // active.
        tree->setCurrentIndex(node(1, 0));
        answerNextModal(clickMessageBox(QMessageBox::Yes));
        action("actionItemDelete")->trigger();
        QCOMPARE(children(), QStringList({"Second"}));
        // The table empties although Second still holds its reading: no item is active after the
        // delete.
        QCOMPARE(table()->rowCount(), 0);

        // Nothing is active now, so a live reading is not recorded.
        QObject *gauge = fakeGauge();
        // The fake gauge is marked open and its opened signal invoked before the start action is
        // triggered.
        gauge->setProperty("gaugeOpen", true);
        QMetaObject::invokeMethod(gauge, "opened");
        action("actionStart")->trigger();
        QPointer<DmmData> reading = makeReading(5);
        QMetaObject::invokeMethod(gauge, "display", Q_ARG(const DmmData *, reading));
        // The displayed reading is deleted rather than kept, as the null QPointer shows, and
        // Second still holds its single reading.
        QVERIFY(reading.isNull());
        QCOMPARE(item(node(1, 0))->dataList().size(), 1);
        // The property is reset so the gauge is left closed.
        gauge->setProperty("gaugeOpen", false);
    }

    void groupsCannotBeDeleted()
    {
        // Both groups are tried in turn; for each, a Yes is armed in case a confirmation appears.
        for (const QModelIndex &group : {node(0), node(1)}) {
            tree->setCurrentIndex(group);
            QPointer<QTimer> poll = answerNextModal(clickMessageBox(QMessageBox::Yes));
            QMetaObject::invokeMethod(window, "on_actionItemDelete_triggered");
            // The poll still being alive shows no confirmation box was opened.
            QVERIFY(poll);
            delete poll;
        }
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(children(), QStringList{"Measure1"});
    }
};

MERIDO_TEST_MAIN(TestItemCommands)
#include "tst_itemcommands.moc"
