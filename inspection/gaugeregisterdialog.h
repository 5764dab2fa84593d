#pragma once

#include "gaugeregister.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QDoubleSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// "Gauge register…": the installation's gauges and probes, one row each,
// and a form below for the entry chosen or a new one. Every change goes to
// `put` or `remove` at once; `put` answers why an entry cannot be kept.
class GaugeRegisterDialog : public QDialog
{
    Q_OBJECT

public:
    using Put = std::function<bool(const RegisteredGauge &entry, QString *why)>;
    using Remove = std::function<void(const QString &serial, const QString &probe)>;

    GaugeRegisterDialog(const Put &put, const Remove &remove, QWidget *parent = nullptr);

    // Shows the register's entries, keeping the form as it is.
    void showEntries(const QList<RegisteredGauge> &entries);
    // Fills the form, e.g. with a new entry for a gauge that named itself.
    void edit(const RegisteredGauge &entry);
    RegisteredGauge entry() const;

private:
    void rowChosen();
    void save();
    void removeChosen();

    Put put;
    Remove remove;
    QList<RegisteredGauge> entries;
    QTableWidget *table;
    QLineEdit *model;
    QLineEdit *serial;
    QLineEdit *probe;
    QLineEdit *certificate;
    QDateEdit *calibrated;
    QDateEdit *due;
    QDoubleSpinBox *accuracyFixed;
    QDoubleSpinBox *accuracyPercent;
    QComboBox *accuracyUnit;
    QLabel *problem;
};
