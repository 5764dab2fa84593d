#pragma once

#include "inspection/inspectionsettings.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVector>

class DmmData;
class ItemData;

// The reading table of the active item: number, time, value, unit, basis.
// It borrows the item's readings and never deletes them. An excluded reading
// is struck through and greyed, with its reason as the tool tip.
class DataModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int appendData(DmmData *data);
    int setDataList(const QList<DmmData *> &list);
    void clearData();
    void setItem(ItemData *item);
    // The reading of the row was excluded or included again.
    void readingChanged(int row);
    // Values outside the limits (in the item's unit) are coloured; inactive
    // limits colour nothing.
    void setReadingLimits(const ReadingLimits &limits);
    // Readings a failed gauge check has made suspect, by row, and why: their
    // number is marked, the reason its tool tip.
    void setSuspect(const QList<int> &rows, const QString &reason);

private:
    bool isOutOfLimit(const DmmData *reading) const;

    QList<DmmData *> dataList;
    ItemData *item = nullptr;
    ReadingLimits limits;
    QVector<bool> suspect; // by row; shorter when the last rows are not
    QString suspectReason;
};
