/*
 * Builds the main window and connects it to the session, the devices and one command facade per
 * module. The constructor runs five steps in a fixed order. initResources comes first, then the
 * form. initObj follows, then initWidget, which opens the session and calls wireModules. initSelf
 * and initConnec come last. Most commands are carried out by the facades; the window keeps only a
 * mirror of the active item and of recording, fed by session signals. Closing first asks for the
 * session to be saved and can be refused. The first paint tells the session that the window is on
 * screen.
 */
#include "widget.h"
#include "ui_widget.h"

#include "app/closeprompt.h"
#include "app/messagelines.h"
#include "app/optiondialog.h"
#include "app/readoutarranger.h"
#include "app/tablecolumns.h"
#include "app/treewidth.h"
#include "charts/histogram.h"
#include "device/gaugecommands.h"
#include "device/gaugedownload.h"
#include "device/gaugepresence.h"
#include "device/interfaces.h"
#include "inspection/exclusionmenu.h"
#include "inspection/gaugecheckcommands.h"
#include "inspection/inspectioncommands.h"
#include "inspection/inspectionpage.h"
#include "inspection/photocommands.h"
#include "items/areacopy.h"
#include "items/datamodel.h"
#include "items/itemcommands.h"
#include "items/readingviews.h"
#include "items/tvitemmodel.h"
#include "reports/exportcommands.h"
#include "reports/jobcommands.h"
#include "reports/jobexportcommands.h"
#include "reports/reportcolumn.h"
#include "reports/reportcommands.h"
#include "session/itemphotos.h"
#include "session/session.h"
#include "store/sessionstore.h"
#include "team/teamcommands.h"
#include "widgets/busynotice.h"

#include <QCloseEvent>
#include <QDesktopWidget>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTimer>

#include <limits>

static void initResources()
{
    // Registers the compiled "images" resource collection, so the ":/image/..." paths used for the
    // tab and window icons resolve.
    Q_INIT_RESOURCE(images);
}

Widget::Widget(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::Widget)
{
    // Runs before setupUi, so that the resources are registered before the form is built.
    initResources();
    ui->setupUi(this);
    messageLines = new MessageLines(ui->listWidget);
    // The quit is queued and only runs once the event loop starts, so construction still finishes;
    // initConnec checks dmm and serialDevice for null before connecting them.
    if (!loadPlugins())
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // initObj must come first: initWidget hands dataModel and histogram to the table and the
    // facades. initConnec must come last: itemModel is only set inside initWidget.
    initObj();
    initWidget();
    initSelf();
    initConnec();
}

Widget::~Widget()
{
    // The meter is closed while the session and the views it feeds still exist.
    if (dmm)
        dmm->close();
    delete ui;
    // The items go with the session, and the table's model must not keep
    // their readings.
    delete dataModel;
    delete session;
    // The report columns and histogram classes are owned by the window, not by Qt parents.
    qDeleteAll(reportColumns);
    // The histogram outlives this body; it must not keep the classes.
    histogram->setRanges({});
    qDeleteAll(histogramRanges);
}

void Widget::initObj()
{
    dataModel = new DataModel;
    histogram = ui->Histogram1;
    histogram->setMargins(30, 20, 20, 30);
    const double lowest = std::numeric_limits<double>::lowest();
    const double highest = std::numeric_limits<double>::max();
    // Nine bounds make eight classes, one per adjacent pair: (lowest, 0), (0, 200), …, (1000,
    // 1250), (1250, max). The outer bounds catch every value below 0 and above 1250.
    const double bounds[] = {lowest, 0, 200, 400, 600, 800, 1000, 1250, highest};
    // i runs from 0 to 7, so i + 1 never passes the last bound.
    for (int i = 0; i + 1 < int(std::size(bounds)); ++i)
        histogramRanges.append(new HistogramRange{bounds[i], bounds[i + 1]});
    histogram->setRanges(histogramRanges);
    reportColumns = ReportColumn::forReadings();
}

void Widget::initWidget()
{
    ui->tv->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui->tv->horizontalHeader()->setSectionsClickable(false);
    ui->tv->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table shows dataModel, the same model handed to ReadingViews, InspectionCommands and
    // ExportCommands.
    ui->tv->setModel(dataModel);
    // The widest texts: a long item's number, a full time, an over-range or
    // negative value in mils, a unit, a basis.
    new TableColumns(ui->tv, {80, 150, 100, 80, 80},
                     {QStringLiteral("1000000"), QStringLiteral("2026-12-31 23:59:59"), QStringLiteral("-0000.00"),
                      QStringLiteral("mil"), QStringLiteral("NFe")});

    // Events of the item tree, the table and the message list go first to eventFilter.
    ui->tvItems->installEventFilter(this);
    ui->tv->installEventFilter(this);
    ui->listWidget->installEventFilter(this);

    auto *fileMenu = new QMenu(tr("&File"));
    fileMenu->addAction(ui->actionConnect);
    fileMenu->addAction(ui->actionDisconnect);
    fileMenu->addAction(ui->actionStart);
    fileMenu->addAction(ui->actionStop);
    fileMenu->addSeparator();
    fileMenu->addAction(ui->actionImport);
    fileMenu->addAction(ui->actionExport);
    fileMenu->addSeparator();
    fileMenu->addAction(ui->actionClose);
    auto *helpMenu = new QMenu(tr("&Help"));
    helpMenu->addAction(ui->actionManual);
    helpMenu->addAction(ui->actionAbout);
    // The menu bar does not take ownership of menus added as menus.
    fileMenu->setParent(ui->menuBar, fileMenu->windowFlags());
    helpMenu->setParent(ui->menuBar, helpMenu->windowFlags());
    ui->menuBar->addMenu(fileMenu);
    ui->menuBar->addMenu(helpMenu);

    // The session must exist before wireModules, because every facade is built on it.
    session = new Session(this);
    itemIcon = session->itemIcon();
    itemModel = session->itemModel();
    liveGroupItem = session->liveGroup();
    wireModules();
    session->open(SessionStore::folderForNewWindow(), true);
    // Expanded after open, so the items the session just loaded are shown.
    ui->tvItems->expandAll();
    // The names in the tree are whole, as far as the window allows.
    new TreeWidth(ui->splitter_2, ui->tvItems);
    // The start item is activated only after the tree is expanded and its width is set.
    session->activate(session->startItem());
    // TeamCommands adds to the File menu, so it comes after the menu is built.
    team = new TeamCommands(session, fileMenu, ui->statusBar);
    connect(team, &TeamCommands::message, this, &Widget::slotMessage);
    team->start();

    ui->tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{min-width:100px}"));
    const char *tabTexts[] = {QT_TR_NOOP("Table"), QT_TR_NOOP("Histogram"), QT_TR_NOOP("Chart")};
    const char *tabIcons[] = {":/image/table.png", ":/image/item.png", ":/image/chart.png"};
    // QT_TR_NOOP only marks the texts for translation; tr translates them here, at run time.
    for (int page = 0; page < 3; ++page) {
        ui->tabWidget->setTabText(page, tr(tabTexts[page]));
        ui->tabWidget->setTabIcon(page, QIcon(QString::fromLatin1(tabIcons[page])));
    }

    ui->chart->setLeftMargin(70);
    ui->chart->setBottomMargin(50);
    ui->chart->setYTitle(tr("Thickness(um)"));
    ui->chart->setXTitle(tr("Time"));

    // Replaces the margins set in initObj.
    histogram->setMargins(100, 20, 20, 50);
    histogram->setYTitle(tr("Thickness(um)"));
    histogram->setXTitle(tr("Rate"));

    ui->listWidget->hide();

    new ReadoutArranger(ui->widget_2, ui->lcd, ui->gridLayout_6, {ui->horizontalLayout, ui->horizontalLayout1},
                        {ui->lcdBasis, ui->lcdUnit}, ui->lcdValue);
    initShortcuts();
    // After the shortcuts, which write the actions' tooltips.
    showGaugePresence(gauge->isPortPresent(), ui->actionConnect, ui->statusBar);
}

// The session and one facade per module, and every connection between them:
// the facades follow the session, never each other.
void Widget::wireModules()
{
    // The session's messages, like those of the gauge, download, gauge checks, team and meter, all
    // end in slotMessage.
    connect(session, &Session::message, this, &Widget::slotMessage);
    // A store failure is told in a box as well, unless it is said again. Not
    // from inside the store's work, and not before the window shows; a
    // failure found by Close is told by Close's own question.
    connect(session, &Session::warning, this, [this](const QString &message, bool again) {
        slotMessage(message);
        if (!again)
            QTimer::singleShot(0, this, [this, message] {
                // The check runs when the deferred call fires, so a close prompt opened in the
                // meantime still suppresses the box.
                if (!findChild<QMessageBox *>(QStringLiteral("unsavedSessionPrompt")))
                    QMessageBox::warning(this, QString(), message);
            });
    });
    connect(session, &Session::busy, this, [this](const QString &text, QObject *until) {
        // One notice per busy signal; it is deleted when the until object is destroyed.
        auto *notice = new BusyNotice(ui->statusBar, text);
        connect(until, &QObject::destroyed, this, [notice] { delete notice; });
    });
    // These three keep activeItem and running in step with the session; the window never sets them
    // itself.
    connect(session, &Session::activeItemChanged, this, [this](ItemData *item) { activeItem = item; });
    connect(session, &Session::activeItemReleased, this, [this] { activeItem = nullptr; });
    connect(session, &Session::recordingChanged, this, [this](bool recording) { running = recording; });

    views = new ReadingViews(session, dataModel, ui->tv, histogram, ui->chart,
                             {ui->lcdValue, ui->lcdUnit, ui->lcdBasis, ui->lcdNum, ui->lcdAvg, ui->lcdMin, ui->lcdMax},
                             ui->statusBar, this);
    // Its page is shared by the four facades that follow, so it must be built before them.
    inspection = new InspectionCommands(session, ui->tabWidget, dataModel, histogram, ui->chart, this);
    new ReportCommands(session, inspection->page());
    new JobExportCommands(session, inspection->page());
    new JobCommands(session, inspection->page(), ui->tabWidget);
    new PhotoCommands(session, inspection->page());
    new ExclusionMenu(session, ui->tv);
    auto *gaugeChecks = new GaugeCheckCommands(session, inspection->page(), ui->statusBar);
    connect(gaugeChecks, &GaugeCheckCommands::message, this, &Widget::slotMessage);
    // Built before ItemCommands, whose action list takes its action.
    auto *areaCopy = new AreaCopyCommands(session, ui->tv);
    items = new ItemCommands(session, ui->tvItems, ui->itemToolBar,
                             {ui->actionItemSetToActive, ui->actionItemRename, ui->actionItemNew,
                              ui->actionItemDelete, ui->actionItemDownload, areaCopy->action()});
    // Takes the device pointers as loadPlugins left them.
    gauge = new GaugeCommands(session, {dmm, serialDevice, virtualPort},
                              {ui->actionConnect, ui->actionDisconnect, ui->actionStart, ui->actionStop},
                              ui->statusBar, this);
    connect(gauge, &GaugeCommands::message, this, &Widget::slotMessage);
    // Needs gauge, so it must follow it.
    download = new GaugeDownload(session, gauge, myDmm, this);
    connect(download, &GaugeDownload::message, this, &Widget::slotMessage);
    // Progress is passed on unchanged as this window's updateDowndPos signal.
    connect(download, &GaugeDownload::progress, this, &Widget::updateDowndPos);
    exports = new ExportCommands(session, {dataModel, histogram, ui->chart, ui->tabWidget, ui->tvItems},
                                 reportColumns, sceneFileName, this);
}

void Widget::initSelf()
{
    // Dialogs and message boxes without a title of their own are titled by
    // the application's display name, not the executable's.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Merido"));
    setWindowTitle(QStringLiteral("%1 v%2 ").arg(QStringLiteral("Merido"), QStringLiteral("1.0")));
    setWindowIcon(QIcon(QStringLiteral(":/image/merido.png")));
    resize(1000, 600);
    const QRect desktop = QApplication::desktop()->geometry();
    // Centres the window on the desktop rectangle: a 1920 × 1080 desktop and the 1000 × 600 size
    // give move(460, 240).
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
}

void Widget::initConnec()
{
    if (dmm) {
        QObject *meter = dmm->object();
        // String-based connections, because the meter is only known as a QObject; the signals are
        // matched at run time.
        connect(meter, SIGNAL(opened()), this, SLOT(slotDmmOpened()));
        connect(meter, SIGNAL(closed()), this, SLOT(slotDmmClosed()));
        connect(meter, SIGNAL(message(QString)), this, SLOT(slotMessage(QString)));
        connect(meter, SIGNAL(display(const DmmData *)), this, SLOT(slotDmmDisplay(const DmmData*)));
        connect(meter, SIGNAL(displayStore(const DmmData *)), this, SLOT(slotDisplayStore(const DmmData*)));
        connect(meter, SIGNAL(storeNum(int,int)), this, SLOT(slotStoreNum(int,int)));
    }
    if (serialDevice)
        connect(serialDevice->object(), SIGNAL(usbRefreshed()), this, SLOT(slotUSBRefreshed()));
    connect(itemModel, &TvItemModel::editDataChanged, this, &Widget::slotItemModeleditDataChanged);
    connect(ui->tvItems->selectionModel(), &QItemSelectionModel::currentRowChanged,
            this, &Widget::slotCurrentRowChanged);
    // Four actions share slotAction, which tells them apart by sender.
    connect(ui->actionConnect, &QAction::triggered, this, &Widget::slotAction);
    connect(ui->actionDisconnect, &QAction::triggered, this, &Widget::slotAction);
    connect(ui->actionOption, &QAction::triggered, this, &Widget::slotAction);
    connect(ui->actionClose, &QAction::triggered, this, &Widget::slotAction);
}

void Widget::slotAction()
{
    // Called other than from a signal, sender is null and no branch matches.
    auto *action = qobject_cast<QAction *>(sender());
    if (action == ui->actionConnect) {
        gauge->connectGauge();
    } else if (action == ui->actionDisconnect) {
        gauge->disconnectGauge();
    } else if (action == ui->actionOption) {
        OptionDialog dialog(this);
        dialog.exec();
    } else if (action == ui->actionClose) {
        // Goes through closeEvent, which may refuse.
        close();
    }
}

void Widget::closeEvent(QCloseEvent *event)
{
    // Photos still being read are added, so that they are saved with the rest.
    session->photos()->finishAdding();
    // The question can run exportExcel before closing. A false result keeps the window open, and
    // nothing is disconnected or saved.
    if (!sessionSavedForClose(session, this, [this] { exportExcel(); })) {
        event->ignore();
        return;
    }
    // The gauge is disconnected before the store is flushed and the settings are saved; only then
    // does the base class accept the close.
    gauge->disconnectGauge();
    session->store()->flush();
    saveSettings();
    QMainWindow::closeEvent(event);
}

void Widget::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The settings are restored on every show, after the base class has handled it.
    restoreSettings();
}

// The item active at start-up reads its readings once the window has been
// painted, so that a large item does not hold up the first frame.
void Widget::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // The zero timer delays windowShown until after this paint returns.
    if (!session->isWindowShown())
        QTimer::singleShot(0, session, &Session::windowShown);
}

void Widget::on_actionTest_triggered()
{
    // Each 500 ms tick calls timerEvent.
    startTimer(500, Qt::CoarseTimer);
}

void Widget::timerEvent(QTimerEvent *)
{
    // bounded(2000) gives a whole number from 0 to 1999.
    histogram->addValue(double(QRandomGenerator::global()->bounded(2000)));
}
