// Records live readings from the fake gauge into Measure1, one every N ms
// (the first argument), and prints the number of each reading once it has
// been handed to the window, until it is killed. The store is the user's,
// so the caller points XDG_DATA_HOME somewhere else.
#include "device/dmmdata.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    WindowDriver w;
    w.openConnected();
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
