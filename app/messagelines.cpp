#include "messagelines.h"

#include <QListWidget>
#include <QLocale>

namespace {
// The message as sent, and how many times in a row it came.
const int messageRole = Qt::UserRole;
const int repeatsRole = Qt::UserRole + 1;
const int scrollIntervalMs = 200;
}

MessageLines::MessageLines(QListWidget *list)
    : QObject(list)
    , list(list)
    , scroll(scrollIntervalMs, [list] { list->scrollToBottom(); })
{
    // One line is as tall as any other: the view need not measure each.
    list->setUniformItemSizes(true);
}

void MessageLines::append(const QString &message)
{
    const int count = list->count();
    QListWidgetItem *last = count > 0 ? list->item(count - 1) : nullptr;
    if (last && last->data(messageRole).toString() == message) {
        const int repeats = last->data(repeatsRole).toInt() + 1;
        last->setData(repeatsRole, repeats);
        last->setText(QStringLiteral("%1 (\u00d7%2)").arg(message, QLocale(QLocale::English).toString(repeats)));
    } else {
        auto *line = new QListWidgetItem(message);
        line->setData(messageRole, message);
        line->setData(repeatsRole, 1);
        list->insertItem(count, line);
        if (count >= maxLines)
            delete list->takeItem(0);
    }
    scroll.request();
}
