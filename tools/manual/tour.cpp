#include "tour.h"

#include "app/widget.h"
#include "charts/dmmchart.h"
#include "inspection/inspectionsettings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <utility>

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

bool Tour::whileOpen(const std::function<void()> &open, const std::function<void(QWidget *)> &handler)
{
    bool answered = false;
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
        handler(top);
        answered = true;
    });
    poll.start();
    open();
    // A menu bar's menu pops up without blocking; a dialog has been answered by now.
    return QTest::qWaitFor([&] { return answered; }, 5000);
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
    QImage picture;
    whileOpen([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree, &event);
    }, [&](QWidget *menu) {
        picture = windowWith(menu, tree);
        menu->close();
    });
    return picture;
}

QImage Tour::newItemDialog()
{
    QImage picture;
    whileOpen([&] { action("actionItemNew")->trigger(); }, [&](QWidget *dialog) {
        picture = windowWith(dialog);
        QTest::keyClick(dialog->findChild<QLineEdit *>(), Qt::Key_Return);
    });
    return picture;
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
    QImage picture;
    whileOpen([&] { action("actionExport")->trigger(); }, [&](QWidget *dialog) {
        dialog->findChild<QRadioButton *>(QStringLiteral("rbPdf"))->setChecked(true);
        QTest::qWait(50);
        picture = windowWith(dialog);
        static_cast<QDialog *>(dialog)->reject();
    });
    return picture;
}

QImage Tour::teamDialog()
{
    QImage picture;
    whileOpen([&] { action("actionTeamStore")->trigger(); }, [&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("connection"))
            ->setText(QStringLiteral("postgresql://ann@db.example.com/jobs?sslmode=verify-full"));
        dialog->findChild<QLineEdit *>(QStringLiteral("inspector"))->setText(QStringLiteral("Ann Example"));
        dialog->findChild<QLineEdit *>(QStringLiteral("password"))->setText(QStringLiteral("password"));
        QTest::qWait(50);
        // As on a desktop with a keychain, which the pictures are taken without.
        auto *remember = dialog->findChild<QCheckBox *>(QStringLiteral("rememberPassword"));
        remember->setEnabled(true);
        remember->setChecked(true);
        dialog->findChild<QLabel *>(QStringLiteral("keychainNote"))->hide();
        picture = windowWith(dialog);
        static_cast<QDialog *>(dialog)->reject();
    });
    return picture;
}

QImage Tour::helpMenu()
{
    child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    QMenuBar *bar = window->menuBar();
    QAction *help = bar->actions().last();
    QImage picture;
    whileOpen([&] {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(help).center());
    }, [&](QWidget *menu) {
        picture = windowWith(menu);
        menu->close();
    });
    return picture;
}

// A new item judged against thickness requirements while readings arrive: the
// verdict, its rules and the statistics on the Inspection tab.
QImage Tour::inspectionTab()
{
    const bool named = whileOpen([&] { action("actionItemNew")->trigger(); }, [&](QWidget *dialog) {
        auto *name = dialog->findChild<QLineEdit *>();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Tank 3 shell"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    if (!named)
        return QImage();
    child<QTabWidget>("tabWidget")->setCurrentIndex(3);
    const std::pair<const char *, const char *> job[] = {
        {"edtProject", "Harbour tank farm"},
        {"edtStructure", "Tank 3"},
        {"edtArea", "Outer shell, ring 2"},
        {"edtInspector", "A. Field"},
        {"edtGauge", "No. 1042, calibrated 2026-02-16"},
    };
    for (const auto &[field, text] : job)
        QTest::keyClicks(child<QLineEdit>(field), QString::fromUtf8(text));
    auto *ruleSet = child<QComboBox>("cbRuleSet");
    ruleSet->setCurrentIndex(ruleSet->findData(int(RuleSet::Iso19840)));
    child<QDoubleSpinBox>("spnNdft")->setValue(120);
    child<QCheckBox>("chkMaximum")->setChecked(true);
    child<QDoubleSpinBox>("spnMaximum")->setValue(200);
    recordReadings(50);
    return window->grab().toImage();
}

// The requirements and job details below the verdict, drawn whole though
// the tab shows them only when scrolled down.
QImage Tour::inspectionSettings()
{
    auto *requirements = child<QWidget>("grpRequirements");
    const QRect groups = requirements->geometry() | child<QWidget>("grpJob")->geometry();
    return requirements->parentWidget()->grab(groups.adjusted(-8, -8, 8, 8)).toImage();
}

// The same item's trend chart with the NDFT and maximum drawn across it.
QImage Tour::inspectionChart()
{
    auto *tabs = child<QTabWidget>("tabWidget");
    tabs->setCurrentIndex(2);
    settle();
    return tabs->grab().toImage();
}

// The firm's letterhead and sign-off, typed into the report settings from
// the Inspection tab, with a logo drawn for the occasion; OK keeps them for
// the report that follows.
QImage Tour::reportSettings()
{
    child<QTabWidget>("tabWidget")->setCurrentIndex(3);
    QTemporaryDir dir;
    const QString logoFile = dir.filePath(QStringLiteral("logo.png"));
    QImage logo(480, 160, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x1e, 0x5a, 0x8c));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(8, 8, 144, 144));
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold));
        painter.drawText(QRect(8, 8, 144, 144), Qt::AlignCenter, QStringLiteral("HC"));
        painter.setPen(QColor(0x1e, 0x5a, 0x8c));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 30, QFont::Bold));
        painter.drawText(QRect(168, 8, 312, 144), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Harbour\nCoatings"));
    }
    logo.save(logoFile);

    QImage picture;
    whileOpen([&] { child<QPushButton>("btnReportSettings")->click(); }, [&](QWidget *dialog) {
        const std::pair<const char *, const char *> fields[] = {
            {"edtCompany", "Harbour Coating Services Ltd."},
            {"edtTitle", "Dry film thickness inspection report"},
            {"edtReference", "Coating procedure HT-07, rev. 3"},
            {"edtClient", "Harbour Tank Farm Operations"},
            {"edtInspectedName", "A. Field"},
            {"edtInspectedDate", "2026-03-02"},
            {"edtReviewedName", "M. Stone"},
        };
        for (const auto &[field, text] : fields)
            dialog->findChild<QLineEdit *>(QString::fromLatin1(field))->setText(QString::fromUtf8(text));
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("edtAddress"))
            ->setPlainText(QStringLiteral("Quay Road 12\nPortby PB4 2XT"));
        whileOpen([&] { dialog->findChild<QPushButton *>(QStringLiteral("btnLogo"))->click(); },
                  [&](QWidget *chooser) {
                      auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                      name->setText(logoFile);
                      QTest::keyClick(name, Qt::Key_Return);
                  });
        // The logo is read off the window's thread.
        auto *removeLogo = dialog->findChild<QPushButton *>(QStringLiteral("btnRemoveLogo"));
        if (QTest::qWaitFor([removeLogo] { return removeLogo->isEnabled(); }, 5000)) {
            QTest::qWait(50);
            picture = dialog->grab().toImage();
        }
        static_cast<QDialog *>(dialog)->accept();
    });
    return picture;
}

// The first page of the inspection report with that letterhead, as a PDF
// viewer shows it.
QImage Tour::reportPage()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    // The message that follows the saved report is answered as it shows.
    QTimer answerMessage;
    answerMessage.setInterval(10);
    QObject::connect(&answerMessage, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    answerMessage.start();
    whileOpen([&] { child<QPushButton>("btnReport")->click(); }, [&](QWidget *chooser) {
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    if (!QTest::qWaitFor([&] { return QFile::exists(file) && !QApplication::activeModalWidget(); }, 5000))
        return QImage();
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                             QStringLiteral("-r"), QStringLiteral("80"), file,
                                             dir.filePath(QStringLiteral("page"))});
    render.waitForFinished(60000);
    return QImage(dir.filePath(QStringLiteral("page.png")));
}

// Two photos of the area added to the item, at the foot of the Inspection
// tab; the pictures are drawn for the occasion.
QImage Tour::photoStrip()
{
    QTemporaryDir dir;
    QStringList files;
    const std::pair<const char *, QColor> photos[] = {{"North face, ring 2.jpg", QColor(0x8d, 0x6e, 0x63)},
                                                      {"Weld seam 4.jpg", QColor(0x60, 0x7d, 0x8b)}};
    for (const auto &[name, colour] : photos) {
        QImage photo(1200, 900, QImage::Format_RGB32);
        QPainter painter(&photo);
        painter.fillRect(photo.rect(), colour);
        painter.setPen(QPen(colour.lighter(150), 40));
        for (int x = -900; x < 1200; x += 160)
            painter.drawLine(x, 900, x + 900, 0);
        painter.end();
        files << QStringLiteral("\"%1\"").arg(dir.filePath(QString::fromUtf8(name)));
        photo.save(dir.filePath(QString::fromUtf8(name)));
    }
    whileOpen([&] { child<QPushButton>("btnAddPhoto")->click(); }, [&](QWidget *chooser) {
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(files.join(QLatin1Char(' ')));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The photos and their thumbnails are made off the window's thread.
    auto *list = child<QListWidget>("lstPhotos");
    if (!QTest::qWaitFor([list] { return list->count() == 2 && !list->item(1)->icon().isNull(); }, 10000))
        return QImage();
    settle();
    return child<QWidget>("grpPhotos")->grab().toImage();
}

// The next area of the same job: New starts it with the requirements and job
// details of the area before; an area size under SSPC-PA 2 gives the plan,
// and the verdict waits for it while readings arrive.
QImage Tour::jobArea()
{
    const bool named = whileOpen([&] { action("actionItemNew")->trigger(); }, [&](QWidget *dialog) {
        auto *name = dialog->findChild<QLineEdit *>();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Tank 3 roof"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    if (!named)
        return QImage();
    auto *tabs = child<QTabWidget>("tabWidget");
    tabs->setCurrentIndex(3);
    QTest::keyClicks(child<QLineEdit>("edtArea"), QStringLiteral("Roof plates"));
    auto *ruleSet = child<QComboBox>("cbRuleSet");
    ruleSet->setCurrentIndex(ruleSet->findData(int(RuleSet::SspcPa2)));
    child<QCheckBox>("chkMaximum")->setChecked(false);
    child<QCheckBox>("chkMinimum")->setChecked(true);
    child<QDoubleSpinBox>("spnMinimum")->setValue(100);
    child<QDoubleSpinBox>("spnAreaSize")->setValue(25);
    QTest::keyClicks(child<QLineEdit>("edtCoat"), QStringLiteral("total system"));
    recordReadings(20);
    settle();
    return tabs->grab().toImage();
}

// The area's fifth reading, taken with the probe half off the plate, set
// aside from the reading table's context menu.
QImage Tour::excludeMenu()
{
    child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    auto *table = child<QTableView>("tv");
    const QModelIndex cell = table->model()->index(4, 2);
    table->scrollTo(cell);
    table->setCurrentIndex(cell);
    settle();
    const QPoint at = table->visualRect(cell).center();
    QImage picture;
    whileOpen([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
    }, [&](QWidget *popup) {
        picture = windowWith(popup, table);
        auto *menu = static_cast<QMenu *>(popup);
        for (QAction *entry : menu->actions()) {
            if (entry->text() == QLatin1String("Probe misplaced"))
                menu->setActiveAction(entry);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    return picture;
}

QImage Tour::excludedReading()
{
    auto *table = child<QTableView>("tv");
    table->clearSelection();
    settle();
    return window->grab().toImage();
}
