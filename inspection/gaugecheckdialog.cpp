/*
 * Builds the verification form and judges it live. Any change to a number, the gauge, the unit,
 * the tolerance kind or the kind rebuilds a GaugeCheck through check(), and showResult displays
 * its verdict, enabling Keep only when the check can be judged. Choosing a gauge or a unit copies
 * that gauge's register accuracy into the accuracy boxes, converting its fixed part between µm and
 * mil. The checkable take button asks through readingWanted for the gauge's next reading, which
 * arrives in takeReading; closing the dialog withdraws a request still open. The gauge combo's
 * indexes match `entries`, which can begin with a connected gauge that is not registered.
 */
#include "gaugecheckdialog.h"

#include "thickness.h"

#include "device/dmmdata.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The kinds of reference standard, as the check's description names them.
const char *const kinds[] = {QT_TRANSLATE_NOOP("GaugeCheckDialog", "foil"),
                             QT_TRANSLATE_NOOP("GaugeCheckDialog", "coated standard"),
                             QT_TRANSLATE_NOOP("GaugeCheckDialog", "uncoated substrate")};
// Must match the position of "uncoated substrate" in kinds.
const int uncoated = 2;

QDoubleSpinBox *thicknessBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    // The negative part of this range is kept only by the read box; the accuracy, stated and
    // tolerance boxes raise their minimum to 0.
    box->setRange(-9999, 99999);
    box->setDecimals(2);
    return box;
}

QString entryText(const RegisteredGauge &entry)
{
    // The text is the model, then the serial, then " / " and the probe, each of model and probe
    // only when present. For example, model X, serial A1 and probe P2 give "X A1 / P2".
    const QString gauge = entry.probe.isEmpty() ? entry.serial : QStringLiteral("%1 / %2").arg(entry.serial, entry.probe);
    return entry.model.isEmpty() ? gauge : QStringLiteral("%1 %2").arg(entry.model, gauge);
}
}

GaugeCheckDialog::GaugeCheckDialog(const QList<RegisteredGauge> &gauges, const GaugeIdentity &connected,
                                   const QString &unitName, QWidget *parent)
    : QDialog(parent)
    , entries(gauges)
{
    setWindowTitle(tr("Verify gauge"));
    auto *form = new QFormLayout;
    gauge = new QComboBox(this);
    gauge->setObjectName(QStringLiteral("checkGauge"));
    // A connected gauge not in the register is checked all the same.
    if (!connected.isNull() && !GaugeRegister(entries).find(connected.serial, connected.probe))
        entries.prepend(GaugeRegister::entryFor(connected));
    for (const RegisteredGauge &entry : qAsConst(entries))
        gauge->addItem(entryText(entry));
    form->addRow(tr("Gauge:"), gauge);

    accuracyFixed = thicknessBox(this);
    accuracyFixed->setMinimum(0);
    accuracyPercent = new QDoubleSpinBox(this);
    accuracyPercent->setRange(0, 100);
    accuracyPercent->setSuffix(QStringLiteral(" %"));
    auto *accuracy = new QHBoxLayout;
    accuracy->addWidget(new QLabel(QStringLiteral("± ("), this));
    accuracy->addWidget(accuracyFixed);
    accuracy->addWidget(new QLabel(QStringLiteral("+"), this));
    accuracy->addWidget(accuracyPercent);
    accuracy->addWidget(new QLabel(QStringLiteral(")"), this));
    form->addRow(tr("Gauge accuracy:"), accuracy);

    standard = new QLineEdit(this);
    standard->setObjectName(QStringLiteral("checkStandard"));
    standard->setPlaceholderText(tr("the standard's marking, e.g. F-250"));
    form->addRow(tr("Reference standard:"), standard);
    kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("checkKind"));
    for (const char *name : kinds)
        kind->addItem(tr(name), QString::fromLatin1(name));
    form->addRow(tr("Kind:"), kind);
    stated = thicknessBox(this);
    stated->setObjectName(QStringLiteral("checkStated"));
    stated->setMinimum(0);
    unit = new QComboBox(this);
    unit->setObjectName(QStringLiteral("checkUnit"));
    unit->addItem(Thickness::unitText(QStringLiteral("um")), QStringLiteral("um"));
    unit->addItem(Thickness::unitText(QStringLiteral("mil")), QStringLiteral("mil"));
    // Any unit name other than "um" selects mil.
    unit->setCurrentIndex(unitName == QLatin1String("um") ? 0 : 1);
    auto *value = new QHBoxLayout;
    value->addWidget(stated);
    value->addWidget(unit);
    form->addRow(tr("Stated value:"), value);
    tolerance = thicknessBox(this);
    tolerance->setObjectName(QStringLiteral("checkTolerance"));
    tolerance->setMinimum(0);
    toleranceKind = new QComboBox(this);
    toleranceKind->addItems({QStringLiteral("%"), tr("in the standard's unit")});
    auto *toleranceRow = new QHBoxLayout;
    toleranceRow->addWidget(tolerance);
    toleranceRow->addWidget(toleranceKind);
    form->addRow(tr("Tolerance:"), toleranceRow);
    adjustedOn = new QLineEdit(this);
    adjustedOn->setPlaceholderText(tr("e.g. smooth steel"));
    form->addRow(tr("Gauge adjusted on:"), adjustedOn);

    read = thicknessBox(this);
    read->setObjectName(QStringLiteral("checkRead"));
    take = new QPushButton(tr("Take the next reading from the gauge"), this);
    take->setCheckable(true);
    take->setObjectName(QStringLiteral("checkTake"));
    auto *readRow = new QHBoxLayout;
    readRow->addWidget(read);
    readRow->addWidget(take);
    form->addRow(tr("Value read:"), readRow);
    time = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    time->setObjectName(QStringLiteral("checkTime"));
    time->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    form->addRow(tr("Time:"), time);
    result = new QLabel(this);
    result->setObjectName(QStringLiteral("checkResult"));
    result->setWordWrap(true);
    form->addRow(tr("Result:"), result);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    keep = buttons->button(QDialogButtonBox::Ok);
    keep->setText(tr("Keep"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(gauge, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &GaugeCheckDialog::gaugeChosen);
    connect(kind, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &GaugeCheckDialog::kindChosen);
    connect(take, &QPushButton::toggled, this, [this](bool on) {
        take->setText(on ? tr("Waiting for the gauge's next reading…") : tr("Take the next reading from the gauge"));
        emit readingWanted(on);
    });
    // finished fires on both Keep and Cancel, so the session stops diverting readings even when
    // the dialog closes while it is still waiting.
    connect(this, &QDialog::finished, this, [this] {
        if (take->isChecked())
            emit readingWanted(false);
    });
    for (QDoubleSpinBox *box : {accuracyFixed, accuracyPercent, stated, tolerance, read})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &GaugeCheckDialog::showResult);
    // A unit change re-runs gaugeChosen so that the fixed accuracy is expressed in the new unit.
    connect(unit, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { gaugeChosen(gauge->currentIndex()); });
    connect(toleranceKind, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &GaugeCheckDialog::showResult);
    // Fills the accuracy from the first entry and shows the first verdict, since no index change
    // has fired yet.
    gaugeChosen(gauge->currentIndex());
}

void GaugeCheckDialog::gaugeChosen(int index)
{
    // With an empty combo the index is -1, and value() returns a default entry. Its empty serial
    // then makes showResult ask for a gauge.
    const RegisteredGauge entry = entries.value(index);
    const QString shown = unit->currentData().toString();
    // The accuracy's fixed part in the unit the check is taken in.
    const double factor = entry.accuracy.unit == shown ? 1 : shown == QLatin1String("um") ? 25.4 : 1 / 25.4;
    accuracyFixed->setValue(entry.accuracy.fixed * factor);
    accuracyPercent->setValue(entry.accuracy.percent);
    showResult();
}

void GaugeCheckDialog::kindChosen()
{
    // The uncoated substrate is a standard of 0, so its value is forced to 0 and locked. Switching
    // back to another kind unlocks it but leaves it at 0.
    const bool bare = kind->currentIndex() == uncoated;
    if (bare)
        stated->setValue(0);
    stated->setEnabled(!bare);
    showResult();
}

GaugeCheck GaugeCheckDialog::check() const
{
    GaugeCheck check;
    const QString unitName = unit->currentData().toString();
    // Only the serial is stored; the probe of the entry does not enter the check.
    check.gauge = entries.value(gauge->currentIndex()).serial;
    check.accuracy = {accuracyFixed->value(), accuracyPercent->value(), unitName};
    check.standard = {standard->text().trimmed(), kind->currentData().toString(), stated->value(), tolerance->value(),
                      toleranceKind->currentIndex() == 0, unitName};
    check.read = read->value();
    check.time = time->dateTime();
    check.adjustedOn = adjustedOn->text().trimmed();
    return check;
}

void GaugeCheckDialog::takeReading(const DmmData *reading)
{
    // Unchecking first fires the toggled handler, which restores the button text and emits
    // readingWanted(false).
    take->setChecked(false);
    // The reading is taken in whichever unit the form is using at that moment.
    read->setValue(unit->currentData().toString() == QLatin1String("um") ? reading->valueUm() : reading->valueMil());
    // A reading without a valid time leaves the time already shown.
    if (reading->time().isValid())
        time->setDateTime(reading->time());
}

void GaugeCheckDialog::showResult()
{
    const GaugeCheck judged = check();
    QString problem = judged.problem();
    // A missing gauge overrides any other problem, so Keep stays disabled until a gauge is chosen.
    if (judged.gauge.isEmpty())
        problem = tr("Choose the gauge, or add it to the register first.");
    keep->setEnabled(problem.isEmpty());
    if (!problem.isEmpty()) {
        result->setText(problem);
        // Clears the pass or fail colour left over from the previous verdict.
        result->setStyleSheet({});
        return;
    }
    const bool passed = judged.passed();
    result->setText(tr("%1: deviation %2, tolerance %3")
                        .arg(passed ? tr("PASS") : tr("FAIL"), judged.deviationText(), judged.toleranceText()));
    result->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(passed ? "#2e7d32" : "#c62828")));
}
