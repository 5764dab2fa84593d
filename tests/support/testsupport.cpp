/*
 * GUI test helpers: answering modal dialogs, popups and message boxes from polling timers, running
 * code under a file size limit, giving each window's store a temporary folder, and building meter
 * readings.
 */
#include "testsupport.h"

#include "device/dmmdata.h"
#include "store/sessionstore.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

bool runWithFileSizeLimit(qint64 bytes, const std::function<void()> &run)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before;
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return false;
    // The session stores write what they hold first: a store that fails to
    // write would warn in a box of its own in the middle of the test.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (SessionStore *store : window->findChildren<SessionStore *>())
            store->flush();
    }
    // Only the soft limit changes, so the saved limits can be put back afterwards.
    rlimit full = before;
    full.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &full) != 0)
        return false;
    run();
    // The result tells whether the old limit came back; an early false means run was never called.
    return setrlimit(RLIMIT_FSIZE, &before) == 0;
}
#endif

// Polls every 10 ms, answers the first non-progress widget once, then stops and deletes its own
// timer.
static QTimer *answerNext(QWidget *(*find)(), const std::function<void(QWidget *)> &handler)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find, handler] {
        // A progress dialog is the program at work, not a question.
        QWidget *widget = find();
        if (!widget || qobject_cast<QProgressDialog *>(widget))
            return;
        timer->stop();
        timer->deleteLater();
        handler(widget);
    });
    timer->start();
    return timer;
}

QTimer *answerNextModal(const std::function<void(QWidget *)> &handler)
{
    return answerNext(&QApplication::activeModalWidget, handler);
}

void answerModals(QList<std::function<void(QWidget *)>> handlers)
{
    if (handlers.isEmpty())
        return;
    const auto first = handlers.takeFirst();
    // The next answerer is armed before this handler runs, because the handler's click may block
    // in the nested event loop of the following dialog. With three handlers, the first one answers
    // and arms the second with the third still queued.
    answerNextModal([first, handlers](QWidget *widget) {
        answerModals(handlers);
        first(widget);
    });
}

QTimer *answerNextPopup(const std::function<void(QWidget *)> &handler)
{
    return answerNext(&QApplication::activePopupWidget, handler);
}

void typeIntoInputDialog(QWidget *dialog, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->setText(text);
    // Return accepts the dialog with the typed text.
    QTest::keyClick(edit, Qt::Key_Return);
}

void cancelDialog(QWidget *dialog)
{
    // Escape rejects the dialog.
    QTest::keyClick(dialog, Qt::Key_Escape);
}

std::function<void(QWidget *)> clickMessageBox(int standardButton, QString *seenText)
{
    return [standardButton, seenText](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QVERIFY2(box, "the modal widget is no message box");
        if (seenText)
            *seenText = box->text();
        QAbstractButton *button = box->button(QMessageBox::StandardButton(standardButton));
        QVERIFY(button);
        button->click();
    };
}

void giveEachWindowAFreshStore()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    // Each store that asks for a folder gets a new temporary directory. The static list keeps
    // every directory alive until the test program ends.
    SessionStore::setFolderProvider([] {
        folders.push_back(std::make_unique<QTemporaryDir>());
        return folders.back()->path();
    });
}

QString testBinDir()
{
    return QCoreApplication::applicationDirPath();
}

DmmData *makeReading(double um, const QString &unit, const QString &basis, const QDateTime &time)
{
    auto *data = new DmmData;
    data->setTime(time);
    data->setValueUm(um);
    // Mil values come from micrometres at 25.4 per mil: 254 µm gives "254" and "10.00".
    data->setValueMil(um / 25.4);
    data->setTextUm(QString::number(um, 'f', 0));
    data->setTextMil(QString::number(um / 25.4, 'f', 2));
    data->setOverRange(0);
    data->setUnit(unit);
    data->setBasis(basis);
    return data;
}

DmmData *makeOverRangeReading(int overRange)
{
    DmmData *reading = makeReading(0);
    reading->setOverRange(overRange);
    // A positive overRange shows "    OL", zero or negative shows "   -OL", and both texts match.
    reading->setTextUm(overRange > 0 ? QStringLiteral("    OL") : QStringLiteral("   -OL"));
    reading->setTextMil(reading->textUm());
    return reading;
}
