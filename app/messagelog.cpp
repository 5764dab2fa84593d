// The message log, the context menus of the item tree and the message list,
// and the Manual command.
#include "widget.h"
#include "ui_widget.h"

#include "manualfile.h"
#include "messagelines.h"

#include "items/itemcommands.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

void Widget::slotMessage(QString msg)
{
    messageLines->append(msg);
    // The log itself stays hidden, so the latest message also shows for a
    // few seconds where the user can see it.
    ui->statusBar->showMessage(msg, 5000);
}

void Widget::on_actionClearMsg_triggered()
{
    ui->listWidget->clear();
}

void Widget::on_actionManual_triggered()
{
#ifdef Q_OS_WIN
    const QString manual = manualFileName();
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t *>(manual.utf16()),
                  nullptr, nullptr, SW_SHOW);
#else
    // A manual that cannot be found or opened is said so, with the places
    // looked at, rather than nothing happening at all.
    const QStringList folders = manualFolders();
    const QString manual = findManual(folders);
    if (manual.isEmpty()) {
        QStringList places;
        for (const QString &folder : folders)
            places << QDir::toNativeSeparators(folder);
        QMessageBox::information(this, QString(),
                                 tr("The manual \"%1\" was not found. Looked in:\n%2")
                                     .arg(manualFileName(), places.join(QLatin1Char('\n'))));
    } else if (desktopPdfViewer() == PdfViewer::None || !QDesktopServices::openUrl(QUrl::fromLocalFile(manual))) {
        QMessageBox::information(this, QString(),
                                 tr("No program to show PDF files could be started for the manual %1.")
                                     .arg(QDir::toNativeSeparators(manual)));
    }
#endif
}

bool Widget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return QMainWindow::eventFilter(watched, event);
    const QString name = watched->objectName();
    if (name == QLatin1String("tv"))
        return false;

    QList<QAction *> entries;
    if (name == QLatin1String("listWidget")) {
        entries << ui->actionClearMsg;
    } else if (name == QLatin1String("tvItems")) {
        const QModelIndex current = ui->tvItems->currentIndex();
        if (current.isValid())
            entries = items->actionsFor(current);
    }
    if (!entries.isEmpty()) {
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addActions(entries);
        menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
    }
    return QMainWindow::eventFilter(watched, event);
}
