/*
 * Tests the main window right after construction. It checks title, size and centring, each
 * action's text, enabled state, shortcut, tool tip and icon from a data table, that keys reach the
 * tabs and the rename and delete commands, the layout of the toolbar and menus, and the panes and
 * tabs of the form. Every test builds its own Widget, so nothing carries over between them.
 */
#include "app/widget.h"
#include "support/testsupport.h"

#include <QAction>
#include <QDesktopWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

// The window as it stands after start-up: title, geometry and the form.
class TestMainWindow : public QObject
{
    Q_OBJECT

    static QImage iconImage(const QIcon &icon) { return icon.pixmap(16, 16).toImage(); }

    // Lists actions by object name with each separator as a bar, so the tests compare separator
    // places as well as order.
    static QStringList actionNames(const QList<QAction *> &actions)
    {
        QStringList names;
        for (QAction *action : actions)
            names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
        return names;
    }

private slots:
    void titleSizeAndCentre()
    {
        Widget window;
        // The expected title ends with a space.
        QCOMPARE(window.windowTitle(), QString("Merido v1.0 "));
        QCOMPARE(window.size(), QSize(1000, 600));
        const QRect desktop = QApplication::desktop()->geometry();
        // Example: on a 1920 by 1080 desktop the window sits at (460, 240).
        QCOMPARE(window.pos(), QPoint((desktop.width() - 1000) / 2, (desktop.height() - 600) / 2));
    }

    void actions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("key"); // also named in the tool tip

        // An empty key means no shortcut and no tool tip check; an empty icon means the action has
        // none.
        QTest::newRow("Connect") << "actionConnect" << "Connect" << "connect" << true << "Ctrl+K";
        // Disconnect, Start and Stop start disabled, and Start and Stop share F5.
        QTest::newRow("Disconnect") << "actionDisconnect" << "&Disconnect" << "disconnect" << false << "Ctrl+Shift+K";
        QTest::newRow("Options") << "actionOption" << "&Options" << "options" << true << "";
        QTest::newRow("Close") << "actionClose" << "C&lose" << "exit" << true << "Ctrl+Q";
        QTest::newRow("Start") << "actionStart" << "Start" << "play" << false << "F5";
        QTest::newRow("Stop") << "actionStop" << "Stop" << "stop" << false << "F5";
        QTest::newRow("Test") << "actionTest" << "Test" << "" << true << "";
        QTest::newRow("Manual") << "actionManual" << "&Manual" << "help" << true << "F1";
        QTest::newRow("Clear") << "actionClearMsg" << "Clear" << "delete" << true << "";
        QTest::newRow("New") << "actionItemNew" << "New" << "new" << true << "Ctrl+N";
        QTest::newRow("Delete") << "actionItemDelete" << "Delete" << "delete" << true << "Del";
        QTest::newRow("Rename") << "actionItemRename" << "Rename" << "rename" << true << "F2";
        QTest::newRow("Set to active") << "actionItemSetToActive" << "Set to active" << "active" << true << "";
        QTest::newRow("Download") << "actionItemDownload" << "Download" << "pcdownload" << true << "";
        QTest::newRow("Export") << "actionExport" << "Export" << "export" << true << "Ctrl+E";
        QTest::newRow("Import") << "actionImport" << "Import" << "import" << true << "Ctrl+I";
        QTest::newRow("About") << "actionAbout" << "&About" << "about" << true << "";
    }

    void actions()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(bool, enabled);
        QFETCH(QString, key);

        Widget window; // the fake gauge's port is present
        auto *action = window.findChild<QAction *>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), text);
        QCOMPARE(action->isEnabled(), enabled);
        QCOMPARE(action->shortcut().toString(), key);
        if (!key.isEmpty())
            QCOMPARE(action->toolTip(), QString(text).remove('&') + " (" + key + ")");
        if (icon.isEmpty()) {
            QVERIFY(action->icon().isNull());
        } else {
            const QImage expected = iconImage(QIcon(":/image/" + icon + ".png"));
            // The expected image must load, or two null images would compare equal.
            QVERIFY(!expected.isNull());
            QCOMPARE(iconImage(action->icon()), expected);
        }
    }

    // The keys reach their commands: Ctrl+number picks a tab, F2 renames the
    // tree's current item, Del deletes it from the tree and nowhere else.
    // Dialogs are titled by the application's display name.
    void keysReachTheirCommands()
    {
        Widget window;
        window.show();
        window.activateWindow();
        // The window is made active first so the key clicks below reach its shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Merido"));

        auto *tabs = window.findChild<QTabWidget *>("tabWidget");
        QCOMPARE(tabs->count(), 4);
        // Starting at tab 0, taking 3 first makes every press change the current tab.
        for (int page : {3, 1, 0}) {
            QTest::keyClick(&window, Qt::Key(Qt::Key_1 + page), Qt::ControlModifier);
            QCOMPARE(tabs->currentIndex(), page);
            // Example: page 3 has the tool tip of its text followed by (Ctrl+4).
            QCOMPARE(tabs->tabToolTip(page), tabs->tabText(page) + QString(" (Ctrl+%1)").arg(page + 1));
        }

        QString dialog;
        auto *table = window.findChild<QTableView *>("tv");
        table->setFocus();
        // Any dialog is recorded by class name and cancelled, so Delete on the table opening none
        // leaves dialog empty.
        answerNextModal([&dialog](QWidget *box) { dialog = box->metaObject()->className(); cancelDialog(box); });
        QTest::keyClick(table, Qt::Key_Delete);
        // A short wait gives a dialog time to appear if one were to open.
        QTest::qWait(50);
        QCOMPARE(dialog, QString());
        // F2 pressed on the table still opens the rename dialog, so the key acts window-wide.
        QTest::keyClick(table, Qt::Key_F2);
        QTRY_COMPARE(dialog, QString("QInputDialog"));
        // After the cancel, waits for the dialog to close and the window to be active again before
        // the next key.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto *tree = window.findChild<QTreeView *>("tvItems");
        tree->setFocus();
        // No is clicked so the item stays, and the box's text lands in dialog.
        answerNextModal(clickMessageBox(QMessageBox::No, &dialog));
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(dialog, QString("Are you sure delete this item?"));
    }

    void barsAndMenus()
    {
        Widget window;
        auto *mainToolBar = window.findChild<QToolBar *>("mainToolBar");
        QCOMPARE(actionNames(mainToolBar->actions()),
                 QStringList({"actionConnect", "actionDisconnect", "|", "actionStart", "actionStop", "|",
                              "actionImport", "actionExport", "|", "actionClose"}));
        QCOMPARE(mainToolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(mainToolBar->windowTitle(), QString("Toolbar"));

        const QList<QAction *> menus = window.findChild<QMenuBar *>("menuBar")->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus.at(0)->text(), QString("&File"));
        QCOMPARE(actionNames(menus.at(0)->menu()->actions()),
                 QStringList({"actionConnect", "actionDisconnect", "actionStart", "actionStop", "|",
                              "actionImport", "actionExport", "|", "actionClose", "|", "actionTeamStore"}));
        QCOMPARE(menus.at(1)->text(), QString("&Help"));
        QCOMPARE(actionNames(menus.at(1)->menu()->actions()), QStringList({"actionManual", "actionAbout"}));

        // Options and Test are reachable from no menu or bar.
        for (auto *widget : window.findChildren<QWidget *>()) {
            // Each child widget's action list is checked, which covers every toolbar and menu.
            QVERIFY(!widget->actions().contains(window.findChild<QAction *>("actionOption")));
            QVERIFY(!widget->actions().contains(window.findChild<QAction *>("actionTest")));
        }
    }

    void panesAndTabs()
    {
        Widget window;
        window.show();
        // The message list starts hidden even with the window shown.
        QVERIFY(window.findChild<QListWidget *>("listWidget")->isHidden());

        auto *tabs = window.findChild<QTabWidget *>("tabWidget");
        QCOMPARE(tabs->currentIndex(), 0);
        // Only the first three of the four tabs are checked here.
        const QStringList texts{"Table", "Histogram", "Chart"};
        const QStringList icons{"table", "item", "chart"};
        for (int page = 0; page < 3; ++page) {
            QCOMPARE(tabs->tabText(page), texts.at(page));
            // Icons are compared as rendered 16 by 16 images, as in actions.
            QCOMPARE(iconImage(tabs->tabIcon(page)), iconImage(QIcon(":/image/" + icons.at(page) + ".png")));
        }
        // The histogram is found by object name inside the tab's page, while the chart is the page
        // itself.
        QCOMPARE(tabs->widget(1)->findChild<QWidget *>("Histogram1")->metaObject()->className(), "Histogram");
        QCOMPARE(tabs->widget(2)->objectName(), QString("chart"));
        QCOMPARE(tabs->widget(2)->metaObject()->className(), "DMMChart");

        for (const char *label : {"lcdNum", "lcdAvg", "lcdMin", "lcdMax", "lcdValue", "lcdUnit", "lcdBasis"})
            QVERIFY(window.findChild<QLabel *>(label));
        // The value display starts at five zeros.
        QCOMPARE(window.findChild<QLabel *>("lcdValue")->text(), QString("00000"));
    }
};

MERIDO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
