/*
 * Tests the message log: messages sent through the window's slotMessage slot by name gather in a
 * list that stays hidden, the latest shows in the status bar, a repeat of the last line adds a
 * count to it, and the list holds at most MessageLines::maxLines lines at a cost that does not
 * grow. It also checks which context menu each tree node, the message list and the table open,
 * using menuFor to read and answer the popup.
 */
#include "app/messagelines.h"
#include "app/widget.h"
#include "support/testsupport.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QTableView>
#include <QTreeView>

// The message log and the context menus of the tree and the message list.
class TestMessageLog : public QObject
{
    Q_OBJECT

    // Sends a context-menu request and returns the names of the entries of the
    // menu it opened (empty when none opened).
    static QStringList menuFor(QWidget *target, QAction **chosen = nullptr, const QString &choose = QString())
    {
        QStringList names;
        // The popup answer is set up before the event so it is waiting when a menu opens.
        QPointer<QTimer> poll = answerNextPopup([&](QWidget *popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            for (QAction *action : menu->actions()) {
                names << action->objectName();
                if (action->objectName() == choose && chosen)
                    *chosen = action;
            }
            // When an entry matched choose it is made active and Return picks it; otherwise the
            // menu is closed with nothing chosen.
            if (chosen && *chosen)
                menu->setActiveAction(*chosen), QTest::keyClick(menu, Qt::Key_Return);
            else
                menu->close();
        });
        // The request is at (5, 5) inside the target, given in both local and global coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        delete poll; // still polling when no menu opened
        return names;
    }

private slots:
    void messagesCollectWhileHidden()
    {
        Widget window;
        window.show();
        auto *list = window.findChild<QListWidget *>("listWidget");
        // The empty message still takes a line of its own.
        for (const QString &line : {QString("first"), QString(), QString("third")})
            QMetaObject::invokeMethod(&window, "slotMessage", Q_ARG(QString, line));
        QVERIFY(list->isHidden());
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QString("first"));
        QCOMPARE(list->item(1)->text(), QString());
        QCOMPARE(list->item(2)->text(), QString("third"));
    }

    // The log stays hidden, so each message also shows in the status bar.
    void latestMessageInTheStatusBar()
    {
        Widget window;
        window.show();
        auto *status = window.findChild<QStatusBar *>("statusBar");
        QVERIFY(status->currentMessage().isEmpty());
        QMetaObject::invokeMethod(&window, "slotMessage", Q_ARG(QString, "Permission denied"));
        QCOMPARE(status->currentMessage(), QString("Permission denied"));
        QMetaObject::invokeMethod(&window, "slotMessage", Q_ARG(QString, "second"));
        QCOMPARE(status->currentMessage(), QString("second"));
    }

    // A repeat of the last message counts on its line; beyond the bound the
    // oldest lines go, however many messages came.
    void linesKept_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");

        const auto numbered = [](int n) {
            QStringList lines;
            for (int i = 0; i < n; ++i)
                lines << QStringLiteral("m%1").arg(i);
            return lines;
        };
        const int max = MessageLines::maxLines;
        // Example: a, a, a, b keeps two lines, a with its count of 3 after the multiplication
        // sign, and b.
        QTest::newRow("a repeat counts on its line") << QStringList{"a", "a", "a", "b"} << 2 << "a (\u00d73)" << "b";
        // Only a repeat of the very last line is counted.
        QTest::newRow("an earlier message is a new line") << QStringList{"a", "b", "a"} << 3 << "a" << "a";
        QTest::newRow("thousands of repeats") << QStringList(QVector<QString>(1204, "skipped damaged line").toList())
                                              << 1 << "skipped damaged line (\u00d71,204)"
                                              << "skipped damaged line (\u00d71,204)";
        // maxLines + 2 numbered messages drop m0 and m1, so m2 is first.
        QTest::newRow("the oldest go") << numbered(max + 2) << max << "m2" << QString("m%1").arg(max + 1);
        QTest::newRow("repeats push nothing out")
            << numbered(max - 1) + QStringList(QVector<QString>(5000, "x").toList()) << max << "m0" << "x (\u00d75,000)";
    }

    void linesKept()
    {
        QFETCH(QStringList, messages);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);

        Widget window;
        auto *list = window.findChild<QListWidget *>("listWidget");
        // Cleared first so the counts hold only this test's messages.
        list->clear();
        for (const QString &message : messages)
            QMetaObject::invokeMethod(&window, "slotMessage", Q_ARG(QString, message));
        QCOMPARE(list->count(), count);
        QCOMPARE(list->item(0)->text(), first);
        QCOMPARE(list->item(count - 1)->text(), last);
        // The status bar shows the plain last message, never the counted form of its line.
        QCOMPARE(window.findChild<QStatusBar *>("statusBar")->currentMessage(), messages.last());
    }

    // A noisy line sends message after message: the last thousand of 100,000
    // cost no more than the first thousand, give or take a busy machine.
    void appendCostIsFlat()
    {
        Widget window;
        window.show();
        const auto thousandNs = [&window](int from) {
            QElapsedTimer timer;
            timer.start();
            for (int i = from; i < from + 1000; ++i)
                QMetaObject::invokeMethod(&window, "slotMessage", Q_ARG(QString, QString("damaged line %1").arg(i)));
            // Pending events are handled inside the timing so work the messages queue is counted
            // too.
            QCoreApplication::processEvents();
            return timer.nsecsElapsed();
        };
        qint64 early = std::numeric_limits<qint64>::max();
        qint64 late = early;
        // A hundred batches of 1000 messages are timed; the fastest of the first five and of the
        // last five are compared, so one slow batch on a busy machine does not decide the result.
        for (int from = 0; from < 100000; from += 1000) {
            const qint64 ns = thousandNs(from);
            if (from < 5000)
                early = qMin(early, ns);
            else if (from >= 95000)
                late = qMin(late, ns);
        }
        QVERIFY2(late < 3 * early, qPrintable(QString("%1 ns then %2 ns").arg(early).arg(late)));
    }

    void messageListMenuClears()
    {
        Widget window;
        window.show();
        auto *list = window.findChild<QListWidget *>("listWidget");
        QMetaObject::invokeMethod(&window, "slotMessage", Q_ARG(QString, "line"));
        QAction *chosen = nullptr;
        // The list's menu holds only the clear entry, and choosing it empties the list.
        QCOMPARE(menuFor(list, &chosen, "actionClearMsg"), QStringList{"actionClearMsg"});
        QCOMPARE(list->count(), 0);
    }

    void treeMenuPerNode_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("child");
        QTest::addColumn<QStringList>("entries");

        // Row 0 is Store Data and row 1 Live Data; a child of -1 means the group node itself, 0
        // its first item.
        QTest::newRow("measurement item") << 1 << 0
            << QStringList{"actionItemSetToActive", "actionItemRename", "actionItemNew", "actionItemDelete"};
        QTest::newRow("Store Data") << 0 << -1 << QStringList{"actionItemSetToActive", "actionItemDownload", "actionCopyToArea"};
        QTest::newRow("Live Data") << 1 << -1 << QStringList{"actionItemNew"};
    }

    void treeMenuPerNode()
    {
        QFETCH(int, group);
        QFETCH(int, child);
        QFETCH(QStringList, entries);

        Widget window;
        window.show();
        auto *tree = window.findChild<QTreeView *>("tvItems");
        QModelIndex index = tree->model()->index(group, 0);
        if (child >= 0)
            index = tree->model()->index(child, 0, index);
        tree->setCurrentIndex(index);
        // Entries are compared in order, so the menu's order is checked too.
        QCOMPARE(menuFor(tree), entries);
    }

    void noMenuOnTheTable()
    {
        Widget window;
        window.show();
        // An empty list means no menu opened; menuFor then stops the waiting poll.
        QCOMPARE(menuFor(window.findChild<QTableView *>("tv")), QStringList());
    }
};

MERIDO_TEST_MAIN(TestMessageLog)
#include "tst_messagelog.moc"
