#pragma once

#include "device/autoreconnect.h"
#include "device/downloadtally.h"
#include "inspection/inspectionstatistics.h"
#include "items/itemdata.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QSet>

#include <functional>

class DataModel;
class DmmData;
class Histogram;
class IDmm;
class IMyDmm;
class InspectionPage;
class ItemPhotos;
class MessageLines;
class QIODevice;
class QStandardItem;
class ReadingsLoader;
class SerialDeviceInf;
class SerialRS232VirInf;
class SessionStore;
class TeamSecrets;
class TeamStore;
class TeamTree;
class TvItemModel;
class UpdateThrottle;
struct HistogramRange;
struct ReportColumn;
struct SummarySheet;
struct TeamConfig;

namespace Ui {
class Widget;
}

// The main window and the hub of the application: it owns the form, holds the
// gauge plug-in interfaces, the active item and the models, and carries the
// slots of every subsystem. The slots are implemented in the folder of the
// subsystem they belong to (device/, items/, reports/).
class Widget : public QMainWindow
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

signals:
    void updateDowndPos(int total, int pos);

private slots:
    void initObj();
    bool loadPlugins();
    void initConnec();
    void initWidget();
    void initSelf();
    void initShortcuts(); // app/shortcuts.cpp
    void saveSettings();
    void restoreSettings();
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
    void slotMessage(QString msg);
    void itemSetToActive(QModelIndex index);
    void on_tvItems_activated(QModelIndex index);
    void slotItemModeleditDataChanged(QModelIndex index);
    void slotCurrentRowChanged(QModelIndex current, QModelIndex previous);
    void slotDmmDisplay(const DmmData *data);
    void slotStoreNum(int total, int num);
    void slotDisplayStore(const DmmData *data);
    void on_actionAbout_triggered();
    void slotStoreWarning(const QString &message, bool again);
    void slotInspectionEdited(const InspectionSettings &settings);
    void slotInspectionReport();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool isGaugePortPresent() const;
    bool isGaugeOpen() const;
    bool canRecord() const;
    void updateRecordingActions();
    void endRecording();
    void stopRecordingBecause(const QString &reason);
    ItemData *storeDataItem() const;
    void reportDownload();
    void initItemTree();
    void showReading(DmmData *reading, double value, const QString &text);
    void deleteAllItems();
    QStandardItem *appendItemNode(ItemData *item);
    QList<QAction *> itemActionsFor(const QModelIndex &index) const;
    void refreshItemView();
    void reloadItemView();
    void fillCharts();
    void refreshStatistics();
    void refreshReadouts();
    QString thicknessTitle(const QString &unit) const;
    QString settingsFilePath() const;
    void exportExcel();
    void exportPdf(const QString &sceneFile);
    void exportCsv();
    void showExportResult(bool written, const QString &chosen, const QString &fileName, const QString &error);
    void importExcel();
    void applyImportedExclusions(SummarySheet &summary, const QVector<int> &numbers);
    void initInspection();
    void initReportSettings();
    void initPhotos();
    void showPhotos();
    void reloadInspection();
    void recountInspection();
    void showInspectionMarks(const InspectionSettings &settings);
    void savePdfReport(const QString &caption, const QString &title, const QString &saved, const QString &failed,
                       const std::function<bool(QIODevice *)> &write);
    // Jobs of several inspection areas (jobs/jobhooks.cpp).
    void initJobs();
    void slotJobReport();
    InspectionSettings withEnteredCount(InspectionSettings edited) const;
    // Excluded readings (inspection/exclusionhooks.cpp).
    void initExclusions();
    void setReadingExclusion(int row, const QString &reason);
    void delay(int ms);
    // The session store's hooks (store/sessionhooks.cpp).
    QModelIndex restoreSession(QStandardItem *storeGroup);
    QModelIndex addStoredItems(QStandardItem *storeGroup);
    void storeItemCreated(ItemData *item);
    void storeItemRenamed(ItemData *item);
    void storeItemSettingsChanged(ItemData *item);
    void storeItemDeleted(ItemData *item);
    void storeItemCleared(ItemData *item);
    void storeItemActivated(ItemData *item);
    void loadStoredReadings(ItemData *item, bool wait = false);
    void takeStoredReadings(ItemData *item);
    void loadPendingReadings();
    void storeReadingAppended(ItemData *item, const DmmData *reading);
    void storeExclusion(const ItemData *item, int row, const QString &reason);
    bool saveImportedReadings(ItemData *item, const QList<DmmData *> &readings);
    bool sessionSavedForClose();
    // The team store's hooks (team/teamhooks.cpp).
    void initTeam();
    void startTeam();
    void runTeam(const TeamConfig &config);
    void removeTeamItems(const QList<ItemData *> &items);

    Ui::Widget *ui;
    IDmm *dmm = nullptr;
    IMyDmm *myDmm = nullptr;
    SerialDeviceInf *serialDevice = nullptr;
    SerialRS232VirInf *virtualPort = nullptr;
    ItemData *activeItem = nullptr;
    bool running = false;
    DataModel *dataModel = nullptr;
    QIcon itemIcon;
    TvItemModel *itemModel = nullptr;
    Histogram *histogram = nullptr;
    QStandardItem *liveGroupItem = nullptr;
    QList<ReportColumn *> reportColumns;
    QString sceneFileName;
    // The eight histogram classes; they outlive the histogram, which keeps
    // pointers to them.
    QList<HistogramRange *> histogramRanges;
    // Scrolling the table to its last row costs far more than appending a
    // row, so a burst of readings scrolls it at most 25 times a second.
    UpdateThrottle *tableScroll = nullptr;
    MessageLines *messageLines = nullptr;
    DownloadTally downloadTally;
    AutoReconnect reconnect;
    // Every item and reading is kept in the session store; restored items
    // read their readings on their first activation.
    SessionStore *sessionStore = nullptr;
    QHash<const ItemData *, qint64> storeIds;
    QSet<const ItemData *> unloadedItems;
    QHash<ItemData *, ReadingsLoader *> readingLoads; // read on threads of their own
    // The store's order numbers of each item's readings, in the item's order:
    // they name the readings in the store.
    QHash<const ItemData *, QVector<qint64>> readingSeqs;
    // Items whose stored readings could not all be read: they take no new
    // readings, which would be saved beside readings they do not show.
    QSet<const ItemData *> unreadItems;
    TeamStore *teamStore = nullptr;
    TeamTree *teamTree = nullptr;
    TeamSecrets *teamSecrets = nullptr;
    // The item active at start-up reads its readings once the window has
    // been painted, so that a large item does not hold up the first frame.
    ItemData *pendingItem = nullptr;
    bool painted = false;
    // The "Inspection" tab and the running statistics of the active item
    // against its requirements, shown at most 25 times a second.
    InspectionPage *inspectionPage = nullptr;
    ItemPhotos *photos = nullptr;
    InspectionStatistics inspection;
    UpdateThrottle *inspectionRefresh = nullptr;
    // Counting every reading costs as much as filling the other views, so an
    // item without requirements is counted only once its tab is shown;
    // until then live readings are not added either.
    int inspectionTab = -1;
    bool inspectionStale = false;
};
