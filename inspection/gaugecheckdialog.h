#pragma once

#include "gaugecheck.h"
#include "gaugeregister.h"

#include <QDialog>

class DmmData;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Verify gauge…": a reference standard, the gauge checked on it with its
// accuracy, what the gauge was adjusted on, and the value it read, typed or
// taken from the gauge's next reading. The result, pass or fail with the
// deviation and the tolerance, shows before the check is kept.
class GaugeCheckDialog : public QDialog
{
    Q_OBJECT

public:
    // The register's gauges are offered, the connected one chosen (and
    // offered even when it is not registered); values in `unit`.
    GaugeCheckDialog(const QList<RegisteredGauge> &gauges, const GaugeIdentity &connected, const QString &unit,
                     QWidget *parent = nullptr);

    GaugeCheck check() const;
    // The gauge's reading asked for by readingWanted(): its value becomes
    // the value read, its time the check's.
    void takeReading(const DmmData *reading);

signals:
    // The next reading of the gauge is wanted for the value read, or no
    // longer.
    void readingWanted(bool wanted);

private:
    void gaugeChosen(int index);
    void kindChosen();
    void showResult();

    QList<RegisteredGauge> entries;
    QComboBox *gauge;
    QDoubleSpinBox *accuracyFixed;
    QDoubleSpinBox *accuracyPercent;
    QLineEdit *standard;
    QComboBox *kind;
    QDoubleSpinBox *stated;
    QComboBox *unit;
    QDoubleSpinBox *tolerance;
    QComboBox *toleranceKind;
    QLineEdit *adjustedOn;
    QDoubleSpinBox *read;
    QPushButton *take;
    QDateTimeEdit *time;
    QLabel *result;
    QPushButton *keep;
};
