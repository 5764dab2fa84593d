#include "tour.h"

#include "app/widget.h"
#include "charts/dmmchart.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

Tour::Tour()
    : window(new Widget)
{
    window->show();
    window->move(0, 0);
    window->resize(1000, 600);
    settle();
}

Tour::~Tour()
{
    delete window;
}

QAction *Tour::action(const char *name) const
{
    return window->findChild<QAction *>(QLatin1String(name));
}

template<class T> T *Tour::child(const char *name) const
{
    return window->findChild<T *>(QLatin1String(name));
}

namespace {
// Sent straight to the widget: a pointer that moves with no window system
// behind it gives no move events.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
}

void Tour::settle() const
{
    // Lets the views' throttled repaints and the layouts run.
    QTest::qWait(120);
}

// Recording stops from the table's own signal, so the count is exact.
void Tour::recordReadings(int count)
{
    QAbstractItemModel *table = child<QTableView>("tv")->model();
    bool done = false;
    const auto connection = QObject::connect(table, &QAbstractItemModel::rowsInserted, [&] {
        if (!done && table->rowCount() >= count) {
            done = true;
            action("actionStop")->trigger();
        }
    });
    action("actionStart")->trigger();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    settle();
}

QImage Tour::whileOpen(const std::function<void()> &open, const std::function<QImage(QWidget *)> &handler)
{
    QImage picture;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        if (!top || !top->isVisible())
            return;
        poll.stop();
        QTest::qWait(50);
        picture = handler(top);
    });
    poll.start();
    open();
    // A menu bar's menu pops up without blocking; a dialog has been answered by now.
    if (!QTest::qWaitFor([&] { return !picture.isNull(); }, 5000))
        return QImage();
    return picture;
}

// A detail: the popup or dialog drawn where it stands on the window, with a
// margin of the window around it and of the widget it belongs to.
QImage Tour::windowWith(QWidget *top, QWidget *around) const
{
    QPixmap picture = window->grab();
    const QRect place(top->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), top->size());
    {
        QPainter painter(&picture);
        painter.drawPixmap(place.topLeft(), top->grab());
    }
    QRect shown = place;
    if (around)
        shown |= QRect(around->mapTo(window, QPoint()), around->size());
    const int margin = 40;
    const QRect detail = shown.adjusted(-margin, -margin, margin, margin) & window->rect();
    return picture.copy(QRect(detail.topLeft() * picture.devicePixelRatio(),
                              detail.size() * picture.devicePixelRatio())).toImage();
}

QImage Tour::startedWindow()
{
    return window->grab().toImage();
}

QImage Tour::recordedWindow()
{
    action("actionConnect")->trigger();
    recordReadings(40);
    return window->grab().toImage();
}

QImage Tour::itemMenu()
{
    auto *tree = child<QTreeView>("tvItems");
    const QModelIndex item = tree->model()->index(0, 0, tree->model()->index(1, 0));
    const QPoint at = tree->visualRect(item).center();
    return whileOpen([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree, &event);
    }, [&](QWidget *menu) {
        const QImage picture = windowWith(menu, tree);
        menu->close();
        return picture;
    });
}

QImage Tour::newItemDialog()
{
    return whileOpen([&] { action("actionItemNew")->trigger(); }, [&](QWidget *dialog) {
        const QImage picture = windowWith(dialog);
        QTest::keyClick(dialog->findChild<QLineEdit *>(), Qt::Key_Return);
        return picture;
    });
}

QImage Tour::histogramTab()
{
    // The new item is active and empty: record into it, then look at it.
    recordReadings(60);
    auto *tabs = child<QTabWidget>("tabWidget");
    tabs->setCurrentIndex(1);
    settle();
    return tabs->grab().toImage();
}

QImage Tour::chartIndicator()
{
    auto *tabs = child<QTabWidget>("tabWidget");
    tabs->setCurrentIndex(2);
    settle();
    auto *chart = child<DMMChart>("chart");
    const QRect plot = chart->plotArea();
    sendMouse(chart, QEvent::MouseMove, QPoint(plot.left() + plot.width() * 2 / 5, plot.center().y()), Qt::NoButton);
    settle();
    return tabs->grab().toImage();
}

QImage Tour::chartSelection()
{
    auto *chart = child<DMMChart>("chart");
    const QRect plot = chart->plotArea();
    const QPoint from(plot.left() + plot.width() / 4, plot.top() + 10);
    const QPoint to(plot.left() + plot.width() * 3 / 5, plot.bottom() - 10);
    sendMouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(chart, QEvent::MouseMove, to, Qt::LeftButton);
    settle();
    return child<QTabWidget>("tabWidget")->grab().toImage();
}

QImage Tour::chartZoomed()
{
    auto *chart = child<DMMChart>("chart");
    const QRect plot = chart->plotArea();
    sendMouse(chart, QEvent::MouseButtonRelease, QPoint(plot.left() + plot.width() * 3 / 5, plot.bottom() - 10),
              Qt::NoButton);
    settle();
    return child<QTabWidget>("tabWidget")->grab().toImage();
}

QImage Tour::downloadedWindow()
{
    child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    auto *tree = child<QTreeView>("tvItems");
    tree->setCurrentIndex(tree->model()->index(0, 0));
    // The download dialog closes by itself once the memory is in.
    action("actionItemDownload")->trigger();
    settle();
    return window->grab().toImage();
}

QImage Tour::exportDialog()
{
    return whileOpen([&] { action("actionExport")->trigger(); }, [&](QWidget *dialog) {
        dialog->findChild<QRadioButton *>(QStringLiteral("rbPdf"))->setChecked(true);
        QTest::qWait(50);
        const QImage picture = windowWith(dialog);
        static_cast<QDialog *>(dialog)->reject();
        return picture;
    });
}

QImage Tour::helpMenu()
{
    child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    QMenuBar *bar = window->menuBar();
    QAction *help = bar->actions().last();
    return whileOpen([&] {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(help).center());
    }, [&](QWidget *menu) {
        const QImage picture = windowWith(menu);
        menu->close();
        return picture;
    });
}
