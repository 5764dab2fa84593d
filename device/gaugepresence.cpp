#include "gaugepresence.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <QVariant>

namespace {
// The whole advice, for Connect's tooltip and the status bar's.
QString noGaugeAdvice()
{
#ifdef Q_OS_WIN
    return QCoreApplication::translate("Widget", "No gauge found: plug the gauge in over USB.");
#else
    return QCoreApplication::translate(
        "Widget", "No gauge found: plug the gauge in over USB (again, if it was plugged in before Merido "
                  "was installed), or try Merido without one: merido-demo.");
#endif
}

// The same in a line that fits the status bar of the window at its
// default size, at a large desktop font too.
QString noGaugeLine()
{
#ifdef Q_OS_WIN
    return noGaugeAdvice();
#else
    return QCoreApplication::translate(
        "Widget", "No gauge found: plug it in (again, if Merido was installed since), or try merido-demo.");
#endif
}
}

void showGaugePresence(bool found, QAction *connectAction, QStatusBar *statusBar)
{
    connectAction->setEnabled(found);
    // The action's own tooltip is kept aside while the absence is told.
    const char *ownToolTip = "ownToolTip";
    const QString advice = noGaugeAdvice();
    const QString line = noGaugeLine();
    if (!found) {
        if (!connectAction->property(ownToolTip).isValid())
            connectAction->setProperty(ownToolTip, connectAction->toolTip());
        connectAction->setToolTip(advice);
        statusBar->setToolTip(advice);
        statusBar->showMessage(line);
        return;
    }
    if (connectAction->property(ownToolTip).isValid()) {
        connectAction->setToolTip(connectAction->property(ownToolTip).toString());
        connectAction->setProperty(ownToolTip, QVariant());
    }
    if (statusBar->toolTip() == advice)
        statusBar->setToolTip(QString());
    if (statusBar->currentMessage() == line)
        statusBar->clearMessage();
}
