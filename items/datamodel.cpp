/*
 * A table model of one item's readings in five columns: number, time, value, unit and basis. Its
 * rows are the DmmData pointers in dataList, which setDataList replaces, appendData grows, and
 * removeRows or clearData shrink. The unit for the value and unit columns comes from the item
 * given by setItem, so that item must be set before those cells are asked for. Excluded readings,
 * suspect rows and readings outside active limits are marked through the font, colour and tool tip
 * roles. Each setter emits dataChanged only for cells whose look can change.
 */
#include "datamodel.h"

#include "device/dmmdata.h"
#include "itemdata.h"

#include <QColor>
#include <QFont>

namespace {
const int columns = 5;
}

DataModel::DataModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int DataModel::rowCount(const QModelIndex &parent) const
{
    // A table: cells have no rows below them.
    return parent.isValid() ? 0 : dataList.size();
}

int DataModel::columnCount(const QModelIndex &) const
{
    return columns;
}

QVariant DataModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= dataList.size() || index.column() >= columns)
        return QVariant();
    const DmmData *reading = dataList.at(index.row());
    // Answered before the exclusion check, so every cell is centred, excluded or not.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // An excluded reading stays in its row, struck through and greyed, its
    // reason as the tool tip.
    if (reading->isExcluded()) {
        switch (role) {
        case Qt::FontRole: {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        case Qt::ForegroundRole:
            return QColor(Qt::gray);
        case Qt::ToolTipRole:
            return tr("Excluded: %1").arg(reading->exclusionReason());
        // Excluded readings get no background, so neither the suspect colour nor the out-of-limit
        // colour shows on them, and their tool tip is the exclusion reason rather than the suspect
        // one.
        case Qt::BackgroundRole:
            return QVariant();
        default:
            break;
        }
    }
    // QVector::value gives false past the end, so rows beyond the marked ones are not suspect.
    if (index.column() == 0 && suspect.value(index.row())) {
        if (role == Qt::BackgroundRole)
            return QColor(0xff, 0xe0, 0x82);
        if (role == Qt::ToolTipRole)
            return tr("Suspect: %1").arg(suspectReason);
    }
    if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && index.column() == 2 && isOutOfLimit(reading))
        return role == Qt::ForegroundRole ? QColor(0xb7, 0x1c, 0x1c) : QColor(0xff, 0xcd, 0xd2);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        // Rows are numbered from 1.
        return index.row() + 1;
    case 1:
        return reading->time().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case 2:
        return ItemData::textIn(reading, item->unit());
    case 3:
        return item->unit();
    default:
        return reading->basis();
    }
}

QVariant DataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("NO.");
    case 1:
        return tr("Time");
    case 2:
        return tr("Value");
    case 3:
        return tr("Unit");
    case 4:
        return tr("Basis");
    default:
        return QVariant();
    }
}

bool DataModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (row < 0 || row >= dataList.size() || count < 1)
        return false;
    // A count running past the end is clipped: removing 5 rows from row 8 of 10 removes rows 8 and
    // 9.
    const int last = qMin(row + count, dataList.size()) - 1;
    beginRemoveRows(parent, row, last);
    dataList.erase(dataList.begin() + row, dataList.begin() + last + 1);
    endRemoveRows();
    return true;
}

Qt::ItemFlags DataModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index);
}

int DataModel::appendData(DmmData *data)
{
    const int row = dataList.size();
    beginInsertRows(QModelIndex(), row, row);
    dataList.append(data);
    endInsertRows();
    // Returns the new row count, not the index of the added row.
    return dataList.size();
}

int DataModel::setDataList(const QList<DmmData *> &list)
{
    // An empty list leaves the rows as they are; clearData is what empties the model.
    if (list.isEmpty())
        return dataList.size();
    // The list replaces the rows, so old rows must leave the view first.
    clearData();
    beginInsertRows(QModelIndex(), 0, list.size() - 1);
    dataList = list;
    endInsertRows();
    return dataList.size();
}

void DataModel::clearData()
{
    if (dataList.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, dataList.size() - 1);
    dataList.clear();
    endRemoveRows();
}

void DataModel::readingChanged(int row)
{
    if (row >= 0 && row < dataList.size())
        emit dataChanged(index(row, 0), index(row, columns - 1));
}

void DataModel::setItem(ItemData *item)
{
    this->item = item;
}

void DataModel::setReadingLimits(const ReadingLimits &newLimits)
{
    // A repaint is needed when either the old or the new limits are active; between two inactive
    // ones, no cell was coloured or will be.
    const bool changed = newLimits.isActive() || limits.isActive();
    limits = newLimits;
    if (changed && !dataList.isEmpty())
        emit dataChanged(index(0, 2), index(dataList.size() - 1, 2), {Qt::ForegroundRole, Qt::BackgroundRole});
}

void DataModel::setSuspect(const QList<int> &rows, const QString &reason)
{
    QVector<bool> marked;
    for (int row : rows) {
        // The vector grows to the highest row given: rows 1 and 4 give false, true, false, false,
        // true.
        if (row >= marked.size())
            marked.resize(row + 1);
        marked[row] = true;
    }
    if (marked == suspect && reason == suspectReason)
        return;
    // Only rows up to the longer of the old and new markings can change, bounded by the rows
    // present: old marks up to row 6, new ones up to row 2, and 12 rows give rows 0 to 6.
    const int changed = qMin(qMax(marked.size(), suspect.size()), dataList.size());
    suspect = marked;
    suspectReason = reason;
    if (changed > 0)
        emit dataChanged(index(0, 0), index(changed - 1, 0), {Qt::BackgroundRole, Qt::ToolTipRole});
}

bool DataModel::isOutOfLimit(const DmmData *reading) const
{
    return limits.isActive() && limits.isOutside(reading);
}
