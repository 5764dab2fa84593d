#include "gaugepresence.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>

namespace {
QString noGaugeText()
{
#ifdef Q_OS_WIN
    return QCoreApplication::translate("Widget", "No gauge found: plug the gauge in over USB.");
#else
    return QCoreApplication::translate(
        "Widget", "No gauge found: plug the gauge in over USB (plugged in before Merido was installed? "
                  "Plug it in again, so that its udev rule applies). Without a gauge, try merido-demo.");
#endif
}
}

void showGaugePresence(bool found, QAction *connectAction, QStatusBar *statusBar)
{
    connectAction->setEnabled(found);
    const QString absent = noGaugeText();
    // An empty tooltip gives the action's own text back.
    connectAction->setToolTip(found ? QString() : absent);
    if (!found)
        statusBar->showMessage(absent);
    else if (statusBar->currentMessage() == absent)
        statusBar->clearMessage();
}
