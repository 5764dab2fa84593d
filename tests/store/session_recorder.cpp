// Records live readings from the fake gauge into Measure1, one every N ms
// (the first argument), and prints the number of each reading once it has
// been handed to the window, until it is killed. With "--import FILE" it
// imports the workbook instead, printing "importing" as it starts. The
// store is the user's, so the caller points XDG_DATA_HOME somewhere else.
#include "device/dmmdata.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    WindowDriver w;
    w.openConnected();
    if (app.arguments().value(1) == QLatin1String("--import")) {
        const QString file = app.arguments().value(2);
        answerModals({[file](QWidget *dialog) {
                          auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                          edit->setText(file);
                          QTest::keyClick(edit, Qt::Key_Return);
                      },
                      clickMessageBox(QMessageBox::Ok)});
        std::printf("importing\n");
        std::fflush(stdout);
        w.trigger("actionImport");
        return app.exec();
    }
    w.trigger("actionStart");
    QObject *gauge = fakeGauge();
    int sent = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        DmmData *reading = makeReading(100 + sent, "um", "Fe", QDateTime(QDate(2026, 3, 1), QTime(9, 0)).addSecs(sent));
        reading->setOverRange(sent % 3 - 1);
        QMetaObject::invokeMethod(gauge, "display", Q_ARG(const DmmData *, reading));
        std::printf("%d\n", sent++);
        std::fflush(stdout);
    });
    timer.start(app.arguments().value(1, "50").toInt());
    return app.exec();
}
