#pragma once

#include <QPointer>
#include <QStatusBar>
#include <QString>

// For as long as it lives, shows that the window is at work on something that
// holds it for a moment: a busy cursor, and a line in the status bar, painted
// before the work starts. The line goes with it, unless another message has
// taken its place meanwhile.
class BusyNotice
{
public:
    BusyNotice(QStatusBar *statusBar, const QString &text);
    ~BusyNotice();
    BusyNotice(const BusyNotice &) = delete;
    BusyNotice &operator=(const BusyNotice &) = delete;

private:
    // A notice may outlast its window's status bar.
    QPointer<QStatusBar> statusBar;
    QString text;
};
