/*
 * Decides whether the window may close while the session store still holds readings it could not
 * write. It flushes the store and asks nothing unless the store stays in its retrying mode. In
 * that case it counts the unsaved readings of each item through the session's store link and asks
 * the user. The loop ends when a flush succeeds, the user closes anyway, or the user declines to
 * close.
 */
#include "closeprompt.h"

#include "items/itemdata.h"
#include "session/session.h"
#include "session/storelink.h"
#include "store/sessionstore.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

bool sessionSavedForClose(Session *session, QWidget *window, const std::function<void()> &exportFirst)
{
    SessionStore *store = session->store();
    // Each pass flushes again, so both Try Again and a finished export lead to a fresh write
    // before the user is asked again.
    for (;;) {
        store->flush();
        if (store->mode() != SessionStore::Mode::Retrying)
            return true;
        // The counts are keyed by store id; an item missing from the hash gets 0 from value() and
        // is left out of the list.
        const QHash<qint64, int> unsaved = store->unsavedReadings();
        int readings = 0;
        QStringList items;
        for (ItemData *item : session->items()) {
            if (const int count = unsaved.value(session->storeLink()->idOf(item))) {
                readings += count;
                items << QStringLiteral("%1: %2").arg(item->name()).arg(count);
            }
        }
        items.sort();
        const QString where = QDir::toNativeSeparators(store->filePath());
        // When no item has unsaved readings counted, the second message names the items of the
        // session instead of a reading count.
        QString text = readings
            ? QObject::tr("%n reading(s) of this session are not saved yet (%1): the session store %2 cannot be "
                          "written (%3).",
                          nullptr, readings)
                  .arg(items.join(QStringLiteral(", ")), where, store->failure())
            : QObject::tr("The items of this session are not saved yet: the session store %1 cannot be written (%2).")
                  .arg(where, store->failure());
        text += QStringLiteral("\n\n")
                + QObject::tr("Try again, export the active item to a workbook first, or close and lose them.");
        QMessageBox box(QMessageBox::Warning, QObject::tr("Close"), text, QMessageBox::Cancel, window);
        box.setObjectName(QStringLiteral("unsavedSessionPrompt"));
        QPushButton *again = box.addButton(QObject::tr("Try Again"), QMessageBox::AcceptRole);
        QPushButton *exportButton = box.addButton(QObject::tr("Export to Workbook..."), QMessageBox::ActionRole);
        QPushButton *closeAnyway = box.addButton(QObject::tr("Close Anyway"), QMessageBox::DestructiveRole);
        box.setDefaultButton(again);
        box.exec();
        if (box.clickedButton() == closeAnyway)
            return true;
        if (box.clickedButton() == exportButton)
            exportFirst();
        else if (box.clickedButton() != again)
            return false;
    }
}
