// Takes the manual's pictures from the real window, offscreen, with the
// simulated gauge on a fixed seed and clock: manual-shots OUTDIR.
// The scenes run in table order on one window, each starting where the one
// before it left off; a new picture for the manual is one more row.
#include "tour.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>

namespace {
struct Scene
{
    const char *file;
    QImage (Tour::*shoot)();
};

const Scene scenes[] = {
    {"started.png", &Tour::startedWindow},
    {"recorded.png", &Tour::recordedWindow},
    {"item-menu.png", &Tour::itemMenu},
    {"new-item.png", &Tour::newItemDialog},
    {"histogram.png", &Tour::histogramTab},
    {"chart.png", &Tour::chartIndicator},
    {"chart-select.png", &Tour::chartSelection},
    {"chart-zoomed.png", &Tour::chartZoomed},
    {"downloaded.png", &Tour::downloadedWindow},
    {"export.png", &Tour::exportDialog},
    {"team-dialog.png", &Tour::teamDialog},
    {"help-menu.png", &Tour::helpMenu},
    {"inspection.png", &Tour::inspectionTab},
    {"inspection-settings.png", &Tour::inspectionSettings},
    {"inspection-chart.png", &Tour::inspectionChart},
    {"report-settings.png", &Tour::reportSettings},
    {"report-page.png", &Tour::reportPage},
    {"photos.png", &Tour::photoStrip},
    {"job-area.png", &Tour::jobArea},
    {"exclude-menu.png", &Tour::excludeMenu},
    {"excluded-reading.png", &Tour::excludedReading},
};

void setUpEnvironment(const QString &home)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("QT_STYLE_OVERRIDE");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    // Twice the pixels, so the pictures stay sharp on paper.
    qputenv("QT_SCALE_FACTOR", "2");
    // Whatever the window keeps between runs goes to a folder thrown away
    // afterwards, never to the user's own.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QDir(home).filePath(QString::fromLatin1(name)).toLocal8Bit());
    qputenv("MERIDO_SIM_SEED", "2026");
    qputenv("MERIDO_SIM_CLOCK", "2026-03-02T09:30:00");
    qputenv("MERIDO_SIM_CLOCK_STEP_MS", "2000");
    qputenv("MERIDO_SIM_INTERVAL_MS", "15");
    qputenv("MERIDO_SIM_MEMORY", "120");
    qputenv("MERIDO_SIM_UNIT", "um");
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    setUpEnvironment(home.path());
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: manual-shots OUTDIR\n";
        return 2;
    }
    const QDir out(app.arguments().at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        err << "manual-shots: cannot make " << out.path() << '\n';
        return 1;
    }

    // A scene stuck in a dialog must fail the build, not hang it.
    QTimer::singleShot(120000, [] {
        QTextStream(stderr) << "manual-shots: a scene did not finish in two minutes\n";
        std::_Exit(1);
    });
    Tour tour;
    for (const Scene &scene : scenes) {
        const QImage picture = (tour.*scene.shoot)();
        const QString file = out.filePath(QString::fromLatin1(scene.file));
        if (picture.isNull() || !picture.save(file)) {
            err << "manual-shots: no picture for " << file << '\n';
            return 1;
        }
    }
    return 0;
}
