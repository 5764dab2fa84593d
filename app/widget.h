/*
 * Declares the main window class, with its private slots, device pointers, models and facades. The
 * on_<object>_<signal> slots are bound by name through Qt's auto-connection during setupUi.
 * Forward declarations keep the module headers out of every file that includes this one. Only
 * itemdata.h is included, for the ItemData::DataType and InspectionSettings used by newItem. The
 * pointers start null and are filled during construction: the device pointers by loadPlugins, the
 * models by initObj, and the facades by wireModules.
 */
#pragma once

#include "items/itemdata.h"

#include <QIcon>
#include <QMainWindow>
#include <QModelIndex>

class DataModel;
class DmmData;
class ExportCommands;
class GaugeCommands;
class GaugeDownload;
class Histogram;
class IDmm;
class IMyDmm;
class InspectionCommands;
class ItemCommands;
class MessageLines;
class QStandardItem;
class ReadingViews;
class SerialDeviceInf;
class SerialRS232VirInf;
class Session;
class TeamCommands;
class TvItemModel;
struct HistogramRange;
struct ReportColumn;

namespace Ui { class Widget; }

// The main window: its form, its commands and views. It builds the session
// and one facade per module, and wires them together (wireModules); each
// command forwards to the facade that carries it out.
class Widget : public QMainWindow
{
    Q_OBJECT
public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;
signals:
    // Carries the download's total and position on from GaugeDownload::progress.
    void updateDowndPos(int total, int pos);
private slots:
    void initObj();
    bool loadPlugins();
    void initConnec();
    void initWidget();
    void initSelf();
    void saveSettings();
    void restoreSettings();
    // An inspection left out means default-constructed InspectionSettings.
    void newItem(QString name, ItemData::DataType type, const InspectionSettings &inspection = {});
    void slotAction();
    void slotDmmOpened();
    void slotDmmClosed();
    void slotUSBRefreshed();
    void on_actionTest_triggered();
    void on_actionManual_triggered();
    void on_actionClearMsg_triggered();
    void on_actionItemNew_triggered();
    void on_actionItemDelete_triggered();
    void on_actionItemRename_triggered();
    void on_actionItemSetToActive_triggered();
    void on_actionItemDownload_triggered();
    void on_actionStart_triggered();
    void on_actionStop_triggered();
    void on_actionExport_triggered();
    void on_actionImport_triggered();
    // Receives messages from the session, the facades and the meter.
    void slotMessage(QString msg);
    void itemSetToActive(QModelIndex index);
    void on_tvItems_activated(QModelIndex index);
    void slotItemModeleditDataChanged(QModelIndex index);
    void slotCurrentRowChanged(QModelIndex current, QModelIndex previous);
    void slotDmmDisplay(const DmmData *data);
    void slotStoreNum(int total, int num);
    void slotDisplayStore(const DmmData *data);
    void on_actionAbout_triggered();
protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
private:
    void initShortcuts(); // app/shortcuts.cpp
    void wireModules();
    void refreshItemView();
    void refreshStatistics();
    void exportExcel();
    void exportPdf(const QString &sceneFile);
    void importExcel();
    void delay(int ms);

    // Owned; deleted in the destructor before the data model and session.
    Ui::Widget *ui;
    // Null until loadPlugins sets them; dmm and serialDevice are checked before use in initConnec
    // and the destructor.
    IDmm *dmm = nullptr;
    IMyDmm *myDmm = nullptr;
    SerialDeviceInf *serialDevice = nullptr;
    SerialRS232VirInf *virtualPort = nullptr;
    // The window's view of the session: kept current by its signals.
    ItemData *activeItem = nullptr;
    // Mirrors Session::recordingChanged.
    bool running = false;
    // Owned; deleted in the destructor before the session, whose items it shows.
    DataModel *dataModel = nullptr;
    QIcon itemIcon;
    TvItemModel *itemModel = nullptr;
    // The form's histogram widget, not owned here.
    Histogram *histogram = nullptr;
    QStandardItem *liveGroupItem = nullptr;
    // Created by ReportColumn::forReadings in initObj and deleted in the destructor.
    QList<ReportColumn *> reportColumns;
    QString sceneFileName;
    // The eight histogram classes; they outlive the histogram, which keeps
    // pointers to them.
    QList<HistogramRange *> histogramRanges;
    MessageLines *messageLines = nullptr;
    // Parented to the window, yet deleted explicitly in the destructor.
    Session *session = nullptr;
    // Set in wireModules, except team, which is set just after it in initWidget.
    GaugeCommands *gauge = nullptr;
    GaugeDownload *download = nullptr;
    ItemCommands *items = nullptr;
    ReadingViews *views = nullptr;
    InspectionCommands *inspection = nullptr;
    ExportCommands *exports = nullptr;
    TeamCommands *team = nullptr;
};
