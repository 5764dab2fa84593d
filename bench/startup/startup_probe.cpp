// Starts the main window (or, with "bare", an empty QMainWindow for
// comparison), and prints the wall-clock time in microseconds since the epoch
// once the window has been shown and painted (with "filled", once its table
// shows the active item's stored readings), then quits.
#include "app/widget.h"

#include <QApplication>
#include <QDateTime>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool bare = app.arguments().contains(QStringLiteral("bare"));
    const bool filled = app.arguments().contains(QStringLiteral("filled"));
    std::unique_ptr<QMainWindow> window(bare ? new QMainWindow : new Widget);
    window->show();
    const auto finish = [&] {
        std::printf("%lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()) * 1000);
        std::fflush(stdout);
        // Close the session store as a closing window does, but skip the
        // settings file: the probe measures start-up only.
        window.reset();
        std::_Exit(0);
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window->findChild<QTableView *>(QStringLiteral("tv"))->model()->rowCount() > 0)
            finish();
    });
    QTimer::singleShot(0, &app, [&] {
        window->repaint();
        if (filled)
            poll.start(0);
        else
            finish();
    });
    return app.exec();
}
