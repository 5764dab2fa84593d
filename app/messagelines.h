#pragma once

#include "charts/updatethrottle.h"

#include <QObject>

class QListWidget;

// Keeps a list widget as a log of text lines, the newest last, at a cost per
// line that does not grow with the lines seen: at most maxLines are kept (the
// oldest go first), a message that repeats the last one counts on that line
// ("skipped damaged line (×1,204)"), and the list is scrolled to its end at
// most a few times a second. Lives as a child of the list.
class MessageLines : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxLines = 1000;

    explicit MessageLines(QListWidget *list);

    void append(const QString &message);

private:
    QListWidget *list;
    UpdateThrottle scroll;
};
