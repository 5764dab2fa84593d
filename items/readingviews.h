#pragma once

#include <QObject>

class DMMChart;
class DataModel;
class DmmData;
class Histogram;
class ItemData;
class QLabel;
class QStatusBar;
class QTableView;
class Session;
class UpdateThrottle;

// Every view of the active item's readings: the table, the histogram, the
// trend chart and the large readouts with their statistics. They follow the
// session: emptied and filled again when the item or its unit changes, one
// reading more as it comes.
class ReadingViews : public QObject
{
    Q_OBJECT

public:
    struct Readouts
    {
        QLabel *value, *unit, *basis, *count, *average, *minimum, *maximum;
    };

    ReadingViews(Session *session, DataModel *model, QTableView *table, Histogram *histogram, DMMChart *chart,
                 const Readouts &readouts, QStatusBar *statusBar, QObject *parent = nullptr);

    // Reloads every view unless readings are being recorded.
    void refresh();
    void reload();
    void refreshStatistics();

private:
    void showItem(ItemData *item);
    void clear();
    void showReading(DmmData *reading);
    void fillCharts();
    void refreshReadouts();
    QString thicknessTitle(const QString &unit) const;

    Session *session;
    DataModel *model;
    QTableView *table;
    Histogram *histogram;
    DMMChart *chart;
    Readouts readouts;
    QStatusBar *statusBar;
    // Scrolling the table to its last row costs far more than appending a
    // row, so a burst of readings scrolls it at most 25 times a second.
    UpdateThrottle *tableScroll;
};
