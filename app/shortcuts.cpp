// The keyboard: the commands' usual keys, shown in the menus and in the
// tool tips of the tool bars and the tabs.
#include "widget.h"
#include "ui_widget.h"

#include <QShortcut>
#include <QTabBar>

namespace {
// "Connect (Ctrl+K)": the tool tip names the key as the menu does.
void showKeyInToolTip(QAction *action)
{
    const QString key = action->shortcut().toString(QKeySequence::NativeText);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(action->iconText(), key));
}
}

void Widget::initShortcuts()
{
    const struct {
        QAction *action;
        QKeySequence key;
    } keys[] = {
        {ui->actionConnect, QKeySequence(Qt::CTRL + Qt::Key_K)},
        {ui->actionDisconnect, QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_K)},
        // Start and Stop are never offered together, so one key toggles.
        {ui->actionStart, QKeySequence(Qt::Key_F5)},
        {ui->actionStop, QKeySequence(Qt::Key_F5)},
        {ui->actionItemNew, QKeySequence::New},
        {ui->actionItemRename, QKeySequence(Qt::Key_F2)},
        {ui->actionItemDelete, QKeySequence::Delete},
        {ui->actionExport, QKeySequence(Qt::CTRL + Qt::Key_E)},
        {ui->actionImport, QKeySequence(Qt::CTRL + Qt::Key_I)},
        {ui->actionClose, QKeySequence(Qt::CTRL + Qt::Key_Q)},
        {ui->actionManual, QKeySequence::HelpContents},
    };
    for (const auto &key : keys) {
        key.action->setShortcut(key.key);
        showKeyInToolTip(key.action);
    }
    // The item tool bar holds only the commands of the selected node, so New
    // and Rename are the window's too. Delete acts on the tree alone: in the
    // table or a text field the key keeps its usual meaning.
    addAction(ui->actionItemNew);
    addAction(ui->actionItemRename);
    ui->actionItemDelete->setShortcutContext(Qt::WidgetShortcut);
    ui->tvItems->addAction(ui->actionItemDelete);

    for (int page = 0; page < ui->tabWidget->count() && page < 9; ++page) {
        const QKeySequence key(Qt::CTRL + Qt::Key_1 + page);
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, page] { ui->tabWidget->setCurrentIndex(page); });
        ui->tabWidget->setTabToolTip(page, QStringLiteral("%1 (%2)").arg(ui->tabWidget->tabText(page),
                                                                        key.toString(QKeySequence::NativeText)));
    }
}
