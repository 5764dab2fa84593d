// Photos added on the Inspection tab of the window:
//   photo_add_bomb_ms       a 30000 × 30000 PNG of under a megabyte added as
//                           a photo, until the window says it is refused
//   photo_add_bomb_peak_mb  the most memory the process held meanwhile
//                           (resident, window included)
//   photo_add_20_ms         twenty 4000 × 3000 phone photos dropped at once,
//                           until the last is shown
//   photo_add_20_gap_ms     the longest the window did not answer meanwhile
//   logo_bomb_ms            the same PNG chosen as the reports' logo, until
//                           it is refused
//   logo_bomb_peak_mb       the most memory the process held meanwhile
#include "app/widget.h"
#include "hostilepictures.h"
#include "inspection/photostrip.h"
#include "reports/reportsettings.h"
#include "support/benchutil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Adds the bomb and returns the milliseconds until the refusal is shown.
double addBomb(PhotoStrip *strip, const QString &bomb)
{
    QElapsedTimer timer;
    double ms = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ms = timer.nsecsElapsed() / 1e6;
            if (!box->text().contains(QStringLiteral("30000 × 30000")))
                qFatal("unexpected message: %s", qPrintable(box->text()));
            box->accept();
        }
    });
    poll.start(1);
    timer.start();
    emit strip->addRequested({bomb});
    while (ms < 0) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (timer.elapsed() > 120000)
            qFatal("the bomb was not refused");
    }
    return ms;
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString bomb = dir.filePath(QStringLiteral("bomb.png"));
    if (!writeHugePng(bomb, QSize(30000, 30000), false))
        qFatal("cannot write %s", qPrintable(bomb));
    Widget window;
    window.show();
    QApplication::processEvents();
    auto *strip = window.findChild<PhotoStrip *>();
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstPhotos"));

    QVector<double> times;
    QVector<double> peaks;
    for (int i = 0; i < 3; ++i) {
        resetPeakMemory();
        times << addBomb(strip, bomb);
        peaks << peakMemoryMb();
    }

    QVector<double> logoTimes;
    QVector<double> logoPeaks;
    for (int i = 0; i < 3; ++i) {
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!ReportSettings::readLogo(bomb, &error).isEmpty() || !error.contains(QStringLiteral("30000 × 30000")))
            qFatal("the logo was not refused: %s", qPrintable(error));
        logoTimes << timer.nsecsElapsed() / 1e6;
        logoPeaks << peakMemoryMb();
    }

    QFile phone(dir.filePath(QStringLiteral("phone.jpg")));
    if (!phone.open(QIODevice::WriteOnly) || phone.write(phonePhotoJpeg()) <= 0)
        qFatal("cannot write the phone photo");
    phone.close();
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        files << dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
        QFile::copy(phone.fileName(), files.last());
    }
    QElapsedTimer sinceTick;
    qint64 gap = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { gap = qMax(gap, sinceTick.restart()); });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticks.start(10);
    emit strip->addRequested(files);
    while (list->count() < 20) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (timer.elapsed() > 300000)
            qFatal("the photos were not added");
    }
    const double addMs = timer.nsecsElapsed() / 1e6;

    printFigure("photo_add_bomb_ms", median(times), "ms", 0);
    printFigure("photo_add_bomb_peak_mb", median(peaks), "MB", 0);
    printFigure("photo_add_20_ms", addMs, "ms", 0);
    printFigure("photo_add_20_gap_ms", double(gap), "ms", 0);
    printFigure("logo_bomb_ms", median(logoTimes), "ms", 1);
    printFigure("logo_bomb_peak_mb", median(logoPeaks), "MB", 0);
    return 0;
}
