/*
 * Shows the register in a read-only table with a form below it for one entry. Choosing a row
 * copies that entry into the form through rowChosen() and edit(). save() builds entry() from the
 * trimmed fields and hands it to the `put` callback, and shows the reason that comes back when the
 * entry is refused. The table changes only when the owner calls showEntries() again. The date
 * fields use their lowest date to mean no date, and dateBox(), dateOf() and setDate() convert
 * between that and a null QDate.
 */
#include "gaugeregisterdialog.h"

#include "thickness.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
// A date field whose lowest date stands for none.
QDateEdit *dateBox(QWidget *parent)
{
    auto *box = new QDateEdit(parent);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    // This lowest date is the "none" marker, so 2000-01-01 itself cannot be stored as a real date.
    box->setMinimumDate(QDate(2000, 1, 1));
    // QDateEdit shows this text whenever the value equals the minimum, which is how "none"
    // appears.
    box->setSpecialValueText(GaugeRegisterDialog::tr("none"));
    // A new field starts at "none".
    box->setDate(box->minimumDate());
    return box;
}

QDate dateOf(const QDateEdit *box)
{
    // The marker reads back as a null QDate, which the register treats as not known or none set.
    return box->date() == box->minimumDate() ? QDate() : box->date();
}

void setDate(QDateEdit *box, const QDate &date)
{
    // A null date is shown as the marker, so edit() followed by entry() gives the null date back.
    box->setDate(date.isValid() ? date : box->minimumDate());
}
}

GaugeRegisterDialog::GaugeRegisterDialog(const Put &put, const Remove &remove, QWidget *parent)
    : QDialog(parent)
    , put(put)
    , remove(remove)
{
    setWindowTitle(tr("Gauge register"));
    // Seven columns, one for each cell showEntries() builds, in the same order.
    table = new QTableWidget(0, 7, this);
    table->setHorizontalHeaderLabels(
        {tr("Model"), tr("Gauge"), tr("Probe"), tr("Certificate"), tr("Calibrated"), tr("Due"), tr("Accuracy")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single row selection, rowChosen() only ever has one row to load.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place, so every change goes through the form and `put`.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);

    auto *form = new QFormLayout;
    model = new QLineEdit(this);
    serial = new QLineEdit(this);
    probe = new QLineEdit(this);
    probe->setPlaceholderText(tr("empty for a built-in probe"));
    certificate = new QLineEdit(this);
    calibrated = dateBox(this);
    due = dateBox(this);
    accuracyFixed = new QDoubleSpinBox(this);
    // The spin boxes cannot yield a negative figure, so problem()'s accuracy check does not reject
    // what is typed here.
    accuracyFixed->setRange(0, 9999);
    accuracyFixed->setDecimals(2);
    accuracyPercent = new QDoubleSpinBox(this);
    accuracyPercent->setRange(0, 100);
    accuracyPercent->setSuffix(QStringLiteral(" %"));
    accuracyUnit = new QComboBox(this);
    // The item data is the unit key stored in the entry; Thickness::unitText() only gives the
    // label shown.
    accuracyUnit->addItem(Thickness::unitText(QStringLiteral("um")), QStringLiteral("um"));
    accuracyUnit->addItem(Thickness::unitText(QStringLiteral("mil")), QStringLiteral("mil"));
    auto *accuracy = new QHBoxLayout;
    // Laid out to read "± (fixed unit + percent %)".
    accuracy->addWidget(new QLabel(QStringLiteral("± ("), this));
    accuracy->addWidget(accuracyFixed);
    accuracy->addWidget(accuracyUnit);
    accuracy->addWidget(new QLabel(QStringLiteral("+"), this));
    accuracy->addWidget(accuracyPercent);
    accuracy->addWidget(new QLabel(QStringLiteral(")"), this));
    form->addRow(tr("Model:"), model);
    form->addRow(tr("Gauge serial:"), serial);
    form->addRow(tr("Probe serial:"), probe);
    form->addRow(tr("Calibration certificate:"), certificate);
    form->addRow(tr("Calibrated on:"), calibrated);
    form->addRow(tr("Calibration due:"), due);
    form->addRow(tr("Accuracy:"), accuracy);
    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("registerProblem"));
    problem->setStyleSheet(QStringLiteral("color: #c62828"));
    problem->setWordWrap(true);

    auto *saveButton = new QPushButton(tr("Save entry"), this);
    saveButton->setObjectName(QStringLiteral("saveEntry"));
    auto *newButton = new QPushButton(tr("New entry"), this);
    auto *removeButton = new QPushButton(tr("Remove entry"), this);
    removeButton->setObjectName(QStringLiteral("removeEntry"));
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addWidget(saveButton);
    entryButtons->addWidget(newButton);
    entryButtons->addWidget(removeButton);
    entryButtons->addStretch();
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &GaugeRegisterDialog::save);
    // Clearing the selection fires itemSelectionChanged. rowChosen() then finds no row and leaves
    // the form alone, and edit({}) blanks it.
    connect(newButton, &QPushButton::clicked, this, [this] {
        table->clearSelection();
        edit({});
    });
    connect(removeButton, &QPushButton::clicked, this, &GaugeRegisterDialog::removeChosen);
    // Selecting a row loads it into the form and replaces whatever was typed there.
    connect(table, &QTableWidget::itemSelectionChanged, this, &GaugeRegisterDialog::rowChosen);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addLayout(entryButtons);
    layout->addWidget(close);
    resize(720, 520);
}

void GaugeRegisterDialog::showEntries(const QList<RegisteredGauge> &shown)
{
    // Kept so that a row number maps back to its full entry in rowChosen().
    entries = shown;
    // Without this, rebuilding the rows could fire itemSelectionChanged and overwrite the form
    // with a row.
    const QSignalBlocker quiet(table);
    // Also drops rows left over from a longer earlier list.
    table->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        const RegisteredGauge &e = entries.at(row);
        // Null dates come out as empty cells.
        const QStringList cells{e.model,
                                e.serial,
                                e.probe,
                                e.certificate,
                                e.calibrated.toString(Qt::ISODate),
                                e.due.toString(Qt::ISODate),
                                e.accuracy.text()};
        for (int column = 0; column < cells.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
}

void GaugeRegisterDialog::edit(const RegisteredGauge &e)
{
    model->setText(e.model);
    serial->setText(e.serial);
    probe->setText(e.probe);
    certificate->setText(e.certificate);
    setDate(calibrated, e.calibrated);
    setDate(due, e.due);
    accuracyFixed->setValue(e.accuracy.fixed);
    accuracyPercent->setValue(e.accuracy.percent);
    // "mil" selects the second unit; any other key, even an empty one, falls back to micrometres.
    accuracyUnit->setCurrentIndex(e.accuracy.unit == QLatin1String("mil") ? 1 : 0);
    // An old refusal message would not apply to the entry now shown.
    problem->clear();
}

RegisteredGauge GaugeRegisterDialog::entry() const
{
    // Trimmed, so that stray spaces do not form a separate key. The values follow
    // RegisteredGauge's field order: model, serial, probe, certificate, calibrated, due, accuracy.
    return {model->text().trimmed(),
            serial->text().trimmed(),
            probe->text().trimmed(),
            certificate->text().trimmed(),
            dateOf(calibrated),
            dateOf(due),
            {accuracyFixed->value(), accuracyPercent->value(), accuracyUnit->currentData().toString()}};
}

void GaugeRegisterDialog::rowChosen()
{
    const QList<QTableWidgetItem *> chosen = table->selectedItems();
    if (!chosen.isEmpty())
        edit(entries.value(chosen.first()->row()));
}

void GaugeRegisterDialog::save()
{
    QString why;
    // On success the form keeps the entry as typed; the table shows it once the owner calls
    // showEntries().
    if (put(entry(), &why))
        problem->clear();
    else
        problem->setText(why);
}

void GaugeRegisterDialog::removeChosen()
{
    // Removes by the serials typed in the form, not by the selected row, so editing those fields
    // first changes which entry goes.
    const RegisteredGauge shown = entry();
    remove(shown.serial, shown.probe);
    // Blanked afterwards, so a second click does not send the same key to `remove` again.
    edit({});
}
