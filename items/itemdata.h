#pragma once

#include "inspection/inspectionsettings.h"
#include "inspection/valuetally.h"
#include "items/readinggauges.h"

#include <QList>
#include <QObject>
#include <QString>

class DmmData;

// The statistics of an item as the readouts show them.
struct ItemStatistics
{
    int count = 0;
    QString average = QStringLiteral("0");
    QString minimum = QStringLiteral("0");
    QString maximum = QStringLiteral("0");
};

// One measurement item: a named list of readings, which it owns, with its
// display unit and statistics. Items have no parent; the main window deletes
// them.
class ItemData : public QObject
{
    Q_OBJECT

public:
    // TeamData: another inspector's item from the team store, shown and
    // judged but never recorded into, renamed or deleted here.
    enum DataType { LiveData = 0, MeasureData = 1, ImportData = 2, StoreData = 3, TeamData = 4 };
    Q_ENUM(DataType)

    ItemData(const QString &name, DataType type, QObject *parent = nullptr);
    ~ItemData() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // "um" selects the micrometre values of the readings, anything else mils.
    QString unit() const { return m_unit; }
    void setUnit(const QString &unit) { m_unit = unit; }
    DataType type() const { return m_type; }
    QList<DmmData *> dataList() const { return m_dataList; }
    ItemStatistics *statistics() const { return m_statistics; }
    // The job details and requirements the item is inspected against; a
    // default value for none. Kept as entered, in their own unit.
    InspectionSettings inspection() const { return m_inspection; }
    void setInspection(const InspectionSettings &settings) { m_inspection = settings; }

    // Takes ownership of the reading.
    void appendData(DmmData *data, bool update);
    // The same for a reading taken with a known gauge.
    void appendData(DmmData *data, bool update, const GaugeKey &gauge);
    // Takes ownership of the readings, which go in front of those held, and
    // counts the statistics anew; `gauges` took them.
    void prependData(const QList<DmmData *> &readings, const ReadingGauges &gauges = {});
    // The gauge and probe that took each reading, by its index.
    const ReadingGauges &gauges() const { return m_gauges; }
    void clearData();
    void updateStatistics();
    // Excludes the reading at `index` with a reason, or includes it again
    // with none; the statistics follow in O(log n). False when nothing
    // changed.
    bool setExclusion(int index, const QString &reason);
    QString formatValue(double value) const;

    // The value of a reading in the given unit.
    static double valueIn(const DmmData *data, const QString &unit);
    // The value the charts plot for a reading: an over-range reading has no
    // value of its own, so it plots as +infinity ("OL") or -infinity ("-OL").
    static double plotValueIn(const DmmData *data, const QString &unit);
    // The text the gauge showed for a reading, in the given unit.
    static QString textIn(const DmmData *data, const QString &unit);

private:
    void resetRunningTotals();

    QString m_name;
    QList<DmmData *> m_dataList;
    ReadingGauges m_gauges;
    ItemStatistics *m_statistics;
    QString m_unit;
    DataType m_type;
    InspectionSettings m_inspection;

    void count(const DmmData *reading, int sign);
    void showTotals();

    // Running totals over the first m_summed readings, taken in m_summedUnit,
    // so that an update after an append or an exclusion costs O(log n) and
    // gives the same results as a recount of every reading. Excluded
    // readings count nowhere. An over-range reading is counted but carries
    // no value: the sum, minimum and maximum are those of the readings in
    // range, in whole steps of the unit (see Thickness).
    int m_summed = 0;
    int m_overHigh = 0; // "OL"
    int m_overLow = 0;  // "-OL"
    QString m_summedUnit;
    ValueTally m_values;
};
