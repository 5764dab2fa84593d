// Finding the gauge plug-ins in the Lib folder beside the executable.
#include "widget.h"

#include "device/pluginscan.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QTextStream>

bool Widget::loadPlugins()
{
    QDir dir(QCoreApplication::applicationDirPath());
    const QString libFolder = dir.filePath(QStringLiteral("Lib"));
    dir.cd(QStringLiteral("Lib"));
    const PluginScan scan = scanPlugins(dir.path());
    // Two gauges' plug-ins would mix: say which one is used.
    for (const PluginScan::Overridden &pair : scan.overridden) {
        slotMessage(tr("Two plug-ins offer the same gauge interfaces: using %1, passing over %2.")
                        .arg(QDir::toNativeSeparators(pair.used), QDir::toNativeSeparators(pair.passedOver)));
    }
    if (scan.serialDevice)
        serialDevice = scan.serialDevice;
    if (scan.virtualPort)
        virtualPort = scan.virtualPort;
    if (scan.dmm)
        dmm = scan.dmm;
    if (scan.myDmm)
        myDmm = scan.myDmm;
    if (scan.isComplete())
        return true;

    // Say why before the application quits, instead of vanishing unexplained.
    const QString message = tr("No complete gauge plug-in was found in %1.\nMissing interfaces: %2")
                                .arg(QDir::toNativeSeparators(libFolder),
                                     scan.missingInterfaces().join(QStringLiteral(", ")));
    QTextStream err(stderr);
    for (const QString &reason : scan.rejected)
        err << "merido: " << reason << '\n';
    err << "merido: " << message << '\n';
    err.flush();
    QMessageBox::critical(this, QString(), message);
    return false;
}
