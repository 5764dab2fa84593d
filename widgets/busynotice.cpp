/*
 * Sets a wait cursor and status message on construction and undoes both on destruction, restoring
 * the cursor whatever happened to the bar.
 */
#include "busynotice.h"

#include <QGuiApplication>
#include <QStatusBar>

BusyNotice::BusyNotice(QStatusBar *statusBar, const QString &text)
    : statusBar(statusBar)
    , text(text)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    statusBar->showMessage(text);
    // Paints at once, since the blocking work that follows keeps the event loop from painting the
    // message.
    statusBar->repaint();
}

BusyNotice::~BusyNotice()
{
    // Leaves a newer message in place.
    if (statusBar && statusBar->currentMessage() == text)
        statusBar->clearMessage();
    QGuiApplication::restoreOverrideCursor();
}
