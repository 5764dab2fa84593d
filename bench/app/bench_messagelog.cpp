// The message log of the window: what one more message costs once 100,000
// have arrived, as from a gauge line full of noise (every message new).
#include "app/widget.h"
#include "support/benchutil.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Widget window;
    window.show();
    QApplication::processEvents();

    const int messages = 100000;
    const int measured = 10000;
    QElapsedTimer timer;
    for (int i = 0; i < messages; ++i) {
        if (i == messages - measured)
            timer.start();
        QMetaObject::invokeMethod(&window, "slotMessage",
                                  Q_ARG(QString, QStringLiteral("skipped damaged line %1").arg(i)));
        // The window gets to its events as often as a busy serial line lets it.
        if (i % 100 == 99)
            QApplication::processEvents();
    }
    printFigure("log_append_us_at_100k_messages", timer.nsecsElapsed() / 1e3 / measured, "us", 2);
    return 0;
}
