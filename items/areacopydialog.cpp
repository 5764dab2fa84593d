/*
 * Builds the destination dialog with two radio buttons. One sits over a name field and an editable
 * job list for a new area; the other sits over a list of existing items, each entry carrying its
 * ItemData pointer as item data. updateState enables only the widgets of the checked choice, and
 * enables OK for a new area only when it has a non-blank name. After exec, the accessors read the
 * choice back, and target gives null for a new area.
 */
#include "areacopydialog.h"

#include "itemdata.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

AreaCopyDialog::AreaCopyDialog(int count, const QList<ItemData *> &targets, const QStringList &jobNames,
                               const QString &proposedName, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Copy to area"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(count == 1 ? tr("Copy 1 reading of Store Data into:")
                                            : tr("Copy %1 readings of Store Data into:").arg(count)));

    newArea = new QRadioButton(tr("A new area"));
    newArea->setObjectName(QStringLiteral("rbNewArea"));
    name = new QLineEdit(proposedName);
    name->setObjectName(QStringLiteral("leAreaName"));
    jobs = new QComboBox;
    jobs->setObjectName(QStringLiteral("cbJob"));
    // Editable, so a job that no item has yet can be typed in.
    jobs->setEditable(true);
    jobs->addItems(jobNames);
    auto *newForm = new QFormLayout;
    newForm->addRow(tr("Name:"), name);
    newForm->addRow(tr("Job:"), jobs);
    layout->addWidget(newArea);
    layout->addLayout(newForm);

    existing = new QRadioButton(tr("The end of an existing item"));
    existing->setObjectName(QStringLiteral("rbExisting"));
    items = new QComboBox;
    items->setObjectName(QStringLiteral("cbItem"));
    for (ItemData *item : targets) {
        const QString job = item->inspection().job.project;
        // An item with a project shows it in parentheses: an item Deck of project Hull 1 reads
        // "Deck (Hull 1)".
        items->addItem(job.isEmpty() ? item->name() : tr("%1 (%2)").arg(item->name(), job),
                       QVariant::fromValue(item));
    }
    // With no targets, the existing choice cannot be taken, and the new area stays checked.
    existing->setEnabled(!targets.isEmpty());
    layout->addWidget(existing);
    layout->addWidget(items);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only newArea's toggled is connected: both buttons share this dialog as parent, so they are
    // auto-exclusive, and checking the other one also toggles newArea.
    connect(newArea, &QRadioButton::toggled, this, &AreaCopyDialog::updateState);
    connect(name, &QLineEdit::textChanged, this, &AreaCopyDialog::updateState);
    newArea->setChecked(true);
    updateState();
}

bool AreaCopyDialog::isNewArea() const
{
    return newArea->isChecked();
}

QString AreaCopyDialog::areaName() const
{
    return name->text().trimmed();
}

QString AreaCopyDialog::job() const
{
    return jobs->currentText().trimmed();
}

ItemData *AreaCopyDialog::target() const
{
    return isNewArea() ? nullptr : items->currentData().value<ItemData *>();
}

// A new area needs a name; the other choice has at least one item.
void AreaCopyDialog::updateState()
{
    name->setEnabled(isNewArea());
    jobs->setEnabled(isNewArea());
    items->setEnabled(!isNewArea());
    // Because areaName is trimmed, a name of only spaces counts as empty and keeps OK disabled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!isNewArea() || !areaName().isEmpty());
}
