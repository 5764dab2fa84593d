#include "gaugepresence.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <QVariant>

namespace {
QString noGaugeText()
{
#ifdef Q_OS_WIN
    return QCoreApplication::translate("Widget", "No gauge found: plug the gauge in over USB.");
#else
    return QCoreApplication::translate(
        "Widget", "No gauge found: plug the gauge in over USB (again, if it was plugged in before Merido "
                  "was installed), or try Merido without one: merido-demo.");
#endif
}
}

void showGaugePresence(bool found, QAction *connectAction, QStatusBar *statusBar)
{
    connectAction->setEnabled(found);
    // The action's own tooltip is kept aside while the absence is told.
    const char *ownToolTip = "ownToolTip";
    const QString absent = noGaugeText();
    if (!found) {
        if (!connectAction->property(ownToolTip).isValid())
            connectAction->setProperty(ownToolTip, connectAction->toolTip());
        connectAction->setToolTip(absent);
        statusBar->showMessage(absent);
        return;
    }
    if (connectAction->property(ownToolTip).isValid()) {
        connectAction->setToolTip(connectAction->property(ownToolTip).toString());
        connectAction->setProperty(ownToolTip, QVariant());
    }
    if (statusBar->currentMessage() == absent)
        statusBar->clearMessage();
}
