/*
 * Shows an item's job details and requirements and, below them, its statistics and verdict.
 * setSettings() keeps the settings in `shown` and fills the fields with `showing` set, so the
 * fields' own change signals are ignored while that runs. edited() and roughnessChosen() take only
 * what the user changed into a copy of `shown`, refresh the requirement fields and emit
 * settingsEdited(). showResults() fills the statistics labels, the verdict and its notes, the rule
 * table and the sampling plan. followWidthOf() lets the page react to a viewport's resizes by
 * stacking its parts and changing the number of statistics columns.
 */
#include "inspectionpage.h"
#include "ui_inspectionpage.h"

#include "inspectionstatistics.h"
#include "inspectionverdict.h"
#include "inspection/areaverdict.h"
#include "inspection/samplingplan.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGridLayout>
#include <QScrollBar>
#include <QLabel>
#include <QScopedValueRollback>

#include <algorithm>

namespace {
// The blast-profile roughness corrections of ISO 19840, in micrometres.
const double profileUm[] = {0, 10, 25, 40};
// The index of "Other" in the roughness box, one past the four profile values.
const int otherProfile = 4;

// `index` must be 0 to 3; the micrometre value from the table is converted into `unit`.
double profileIn(int index, const QString &unit)
{
    return fromMicrometres(profileUm[index], unit);
}

// Lets the wheel change a field only while it has the focus: over any
// other field it scrolls the page, as it does everywhere else on it.
class FocusedWheel : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = qobject_cast<QWidget *>(watched);
        // Other events, and wheels over the focused field, reach the field as usual.
        if (event->type() != QEvent::Wheel || !field || field->hasFocus())
            return false;
        // Walks up to the nearest scroll area and gives the wheel to its vertical scroll bar, so
        // the page scrolls instead.
        for (QWidget *outer = field->parentWidget(); outer; outer = outer->parentWidget()) {
            if (auto *scrolled = qobject_cast<QAbstractScrollArea *>(outer)) {
                QCoreApplication::sendEvent(scrolled->verticalScrollBar(), event);
                break;
            }
        }
        // Consumed even when no scroll area was found, so an unfocused field never takes a wheel
        // step.
        return true;
    }
};

// Why a rule set with requirements judges nothing.
QString missingRequirement(RuleSet ruleSet)
{
    // SspcPa2 leaves the switch and reaches the final message, which also answers any value the
    // switch does not list.
    switch (ruleSet) {
    case RuleSet::LimitsOnly:
        return InspectionPage::tr("Limits only judges a minimum and a maximum: set one of them.");
    case RuleSet::Iso19840:
    case RuleSet::ImoPspc:
        return InspectionPage::tr("This rule set needs an NDFT.");
    case RuleSet::SspcPa2:
        break;
    }
    return InspectionPage::tr("SSPC-PA 2 needs a minimum, an NDFT or a maximum.");
}
}

InspectionPage::InspectionPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::InspectionPage)
{
    ui->setupUi(this);
    // The item data, the enum as int, is what findData() in showRequirements() and edited() read
    // back.
    for (RuleSet set : {RuleSet::LimitsOnly, RuleSet::Iso19840, RuleSet::ImoPspc, RuleSet::SspcPa2})
        ui->cbRuleSet->addItem(ruleSetName(set), int(set));
    // Items 0 to 3 follow profileUm's order; "Other" is last, at otherProfile.
    ui->cbRoughness->addItems({tr("None"), tr("Fine profile"), tr("Medium profile"), tr("Coarse profile"), tr("Other")});
    // The verdict is never cut to make room for its notes.
    ui->lblVerdict->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The rule name column takes the spare width; the measured, required and result columns fit
    // their text.
    ui->twRules->header()->setStretchLastSection(false);
    ui->twRules->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->twRules->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Twelve captions, in the order showResults() lists the values; QT_TR_NOOP only marks them,
    // tr() translates them at run time.
    for (const char *caption : {QT_TR_NOOP("Readings:"), QT_TR_NOOP("Over range:"), QT_TR_NOOP("Mean:"),
                                QT_TR_NOOP("Standard deviation:"), QT_TR_NOOP("Coefficient of variation:"),
                                QT_TR_NOOP("Minimum:"), QT_TR_NOOP("Maximum:"), QT_TR_NOOP("Range:"),
                                QT_TR_NOOP("Below NDFT:"), QT_TR_NOOP("Below 80 % of NDFT:"),
                                QT_TR_NOOP("Below 90 % of NDFT:"), QT_TR_NOOP("Above maximum:")})
        addStatisticsRow(tr(caption));

    // textEdited fires only for the user's typing, not for setText() in setSettings().
    for (QLineEdit *edit : {ui->edtProject, ui->edtStructure, ui->edtArea, ui->edtInspector, ui->edtGauge, ui->edtCoat})
        connect(edit, &QLineEdit::textEdited, this, &InspectionPage::edited);
    // textChanged also fires on setPlainText(), which is why edited() checks `showing`.
    connect(ui->edtNotes, &QPlainTextEdit::textChanged, this, &InspectionPage::edited);
    connect(ui->cbRuleSet, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &InspectionPage::edited);
    for (QDoubleSpinBox *spin : {ui->spnNdft, ui->spnMinimum, ui->spnMaximum, ui->spnRoughness, ui->spnAreaSize})
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &InspectionPage::edited);
    for (QCheckBox *check : {ui->chkMinimum, ui->chkMaximum})
        connect(check, &QCheckBox::toggled, this, &InspectionPage::edited);
    for (QSpinBox *spin : {ui->spnSpotSize, ui->spnRequiredReadings})
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &InspectionPage::edited);
    // activated fires only when the user picks an item, so setCurrentIndex() in showRequirements()
    // does not call roughnessChosen().
    connect(ui->cbRoughness, QOverload<int>::of(&QComboBox::activated), this, &InspectionPage::roughnessChosen);
    connect(ui->btnReport, &QPushButton::clicked, this, &InspectionPage::reportRequested);
    connect(ui->btnJobReport, &QPushButton::clicked, this, &InspectionPage::jobReportRequested);
    auto *wheel = new FocusedWheel(this);
    for (QWidget *field : std::initializer_list<QWidget *>{ui->cbRuleSet, ui->spnNdft, ui->spnMinimum, ui->spnMaximum,
                                                           ui->cbRoughness, ui->spnRoughness, ui->spnSpotSize,
                                                           ui->spnAreaSize, ui->spnRequiredReadings}) {
        // StrongFocus keeps the wheel from focusing the field, so FocusedWheel's focus test stays
        // meaningful.
        field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(wheel);
    }
    // Fills the fields with default settings until an item's arrive.
    setSettings(InspectionSettings());
}

InspectionPage::~InspectionPage()
{
    delete ui;
}

void InspectionPage::addStatisticsRow(const QString &caption)
{
    auto *value = new QLabel(ui->grpStatistics);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Both labels belong to the statistics group, whose grid placeStatistics() rearranges.
    statisticsCaptions << new QLabel(caption, ui->grpStatistics);
    statisticsValues << value;
    // The whole grid is laid out again for each row added, two columns for now; fitWidth() later
    // picks the count that fits.
    placeStatistics(2);
}

// Columns of caption and value pairs, filled downward.
void InspectionPage::placeStatistics(int columns)
{
    auto *layout = static_cast<QGridLayout *>(ui->grpStatistics->layout());
    statisticsColumns = columns;
    // Rows are rounded up: 12 values in 2 columns give 6 rows, so value 7 goes to row 1, grid
    // columns 2 and 3; in 1 column it goes to row 7.
    const int rows = (statisticsValues.size() + columns - 1) / columns;
    for (int index = 0; index < statisticsValues.size(); ++index) {
        for (int part = 0; part < 2; ++part) {
            QLabel *label = part == 0 ? statisticsCaptions.at(index) : statisticsValues.at(index);
            // Taken out first so that addWidget() moves the label rather than adding it a second
            // time.
            layout->removeWidget(label);
            layout->addWidget(label, index % rows, 2 * (index / rows) + part);
        }
    }
}

void InspectionPage::followWidthOf(QWidget *widget)
{
    viewport = widget;
    // Resizes of the viewport arrive in eventFilter() from now on; the call below fits the page to
    // its current width straight away.
    viewport->installEventFilter(this);
    fitWidth(viewport->width());
}

bool InspectionPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport && event->type() == QEvent::Resize)
        fitWidth(viewport->width());
    // The event goes on as normal, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Side by side takes the width the two parts ask for; each choice is made
// on those widths alone, so that it does not flip back and forth.
void InspectionPage::fitWidth(int width)
{
    const QMargins margins = ui->pageLayout->contentsMargins();
    const int available = width - margins.left() - margins.right();
    // Uses size hints, not current widths, so the choice depends only on the available width and
    // cannot change because the layout itself changed.
    const int besideWidth = ui->grpRequirements->sizeHint().width() + ui->settingsRow->spacing()
                            + ui->grpJob->sizeHint().width();
    const auto direction = besideWidth <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (ui->settingsRow->direction() != direction)
        ui->settingsRow->setDirection(direction);

    auto *grid = static_cast<QGridLayout *>(ui->grpStatistics->layout());
    int pair = 0;
    for (int index = 0; index < statisticsValues.size(); ++index)
        pair = std::max(pair, statisticsCaptions.at(index)->sizeHint().width() + grid->horizontalSpacing()
                                  + statisticsValues.at(index)->fontMetrics().horizontalAdvance(QStringLiteral("00000.00 %")));
    const QMargins box = grid->contentsMargins() + ui->grpStatistics->contentsMargins();
    const int twoColumns = 2 * pair + grid->horizontalSpacing() + box.left() + box.right();
    // Two columns only when two caption and value pairs, their spacing and the group's margins all
    // fit.
    const int columns = twoColumns <= available ? 2 : 1;
    if (columns != statisticsColumns)
        placeStatistics(columns);
}

void InspectionPage::setSettings(const InspectionSettings &settings)
{
    shown = settings;
    // `showing` stays true until this method returns, also through showRequirements(), then gets
    // its old value back.
    const QScopedValueRollback<bool> filling(showing, true);
    ui->edtProject->setText(settings.job.project);
    ui->edtStructure->setText(settings.job.structure);
    ui->edtArea->setText(settings.job.area);
    ui->edtInspector->setText(settings.job.inspector);
    ui->edtGauge->setText(settings.job.gauge);
    ui->edtCoat->setText(settings.coat);
    // Items that share a project form a job.
    ui->btnJobReport->setVisible(!settings.job.project.isEmpty());
    // setPlainText() would reset the cursor, so the notes are replaced only when they really
    // differ.
    if (ui->edtNotes->toPlainText() != settings.job.notes)
        ui->edtNotes->setPlainText(settings.job.notes);
    showRequirements();
}

// The requirement fields, in the settings' unit.
void InspectionPage::showRequirements()
{
    const QString suffix = QLatin1Char(' ') + Thickness::unitText(shown.unit);
    const int decimals = decimalsFor(shown.unit);
    // Decimals are set before the values, since setValue() rounds to the decimals in force at the
    // time.
    for (QDoubleSpinBox *spin : {ui->spnNdft, ui->spnMinimum, ui->spnMaximum, ui->spnRoughness}) {
        spin->setDecimals(decimals);
        spin->setSuffix(suffix);
    }
    ui->cbRuleSet->setCurrentIndex(ui->cbRuleSet->findData(int(shown.ruleSet)));
    ui->spnNdft->setValue(shown.ndft);
    ui->chkMinimum->setChecked(shown.hasMinimum);
    ui->spnMinimum->setValue(shown.minimum);
    ui->chkMaximum->setChecked(shown.hasMaximum);
    ui->spnMaximum->setValue(shown.maximum);
    ui->spnRoughness->setValue(shown.roughness);
    ui->spnSpotSize->setValue(shown.spotSize);
    ui->spnAreaSize->setSuffix(QLatin1Char(' ') + areaUnitShown());
    ui->spnAreaSize->setValue(shown.areaSize);
    showRequiredReadings();
    // A roughness within 1e-9 of a profile in the current unit selects that profile; anything else
    // shows as "Other". A roughness of 0 selects "None".
    int profile = otherProfile;
    for (int i = 0; i < otherProfile; ++i) {
        if (qAbs(shown.roughness - profileIn(i, shown.unit)) < 1e-9)
            profile = i;
    }
    ui->cbRoughness->setCurrentIndex(profile);

    // Roughness and the required count can be changed only under ISO 19840, and spot size only
    // under SSPC-PA 2.
    const bool iso = shown.ruleSet == RuleSet::Iso19840;
    ui->spnMinimum->setEnabled(shown.hasMinimum);
    ui->spnMaximum->setEnabled(shown.hasMaximum);
    ui->cbRoughness->setEnabled(iso);
    ui->spnRoughness->setEnabled(iso && profile == otherProfile);
    ui->spnSpotSize->setEnabled(shown.ruleSet == RuleSet::SspcPa2);
    ui->spnRequiredReadings->setEnabled(iso);
    showRequirementsNote();
}

// The count the inspector entered, or else the one the ISO 19840 table asks
// for the area size, with which of the two it is.
void InspectionPage::showRequiredReadings()
{
    // For example, with a table count of 5, nothing entered shows "5 (table)" and an entered 8
    // shows "8 (entered)". With no table count, the value has no suffix.
    const int table = SamplingPlan::tableReadings(shown);
    const bool entered = shown.requiredReadings > 0;
    ui->spnRequiredReadings->setValue(entered ? shown.requiredReadings : table);
    ui->spnRequiredReadings->setSuffix(entered && table > 0 ? tr(" (entered)") : table > 0 ? tr(" (table)") : QString());
}

// The table's own count, or none, makes the count follow the table again.
int InspectionPage::enteredCount() const
{
    const int value = ui->spnRequiredReadings->value();
    // Typing the table's own count stores 0, so later changes to the area size keep updating the
    // count.
    return value == SamplingPlan::tableReadings(shown) ? 0 : value;
}

// An area size keeps the unit it was entered in; a new one is entered in the
// unit that goes with the thicknesses shown.
QString InspectionPage::areaUnitShown() const
{
    // An area size of 0 means none was entered, so the unit still follows the thicknesses.
    return shown.areaSize > 0 ? shown.areaUnit : areaUnitFor(shown.unit);
}

// Requirements that are allowed but cannot be what the user means.
void InspectionPage::showRequirementsNote()
{
    // RequiredSteps holds the values in Thickness steps, so the NDFT is compared with 40 µm in the
    // same steps, whatever unit is shown.
    const RequiredSteps required(shown);
    QStringList notes;
    if (required.hasMinimum && required.hasMaximum && required.minimum > required.maximum)
        notes << tr("The minimum is above the maximum: no reading can pass.");
    if (shown.ruleSet == RuleSet::Iso19840 && required.ndft > 0 && required.ndft < 40 * Thickness::perMicrometre)
        notes << tr("An NDFT below 40 µm is outside the scope of ISO 19840.");
    ui->lblRequirementsNote->setText(notes.join(QLatin1Char('\n')));
    // The label takes no room when there is nothing to note.
    ui->lblRequirementsNote->setVisible(!notes.isEmpty());
}

// A profile's value is taken exactly, not as the spin box rounds it.
void InspectionPage::roughnessChosen(int index)
{
    ui->spnRoughness->setEnabled(index == otherProfile);
    // Nothing to do for "Other", or when the roughness already has the profile's exact value.
    if (index == otherProfile || shown.roughness == profileIn(index, shown.unit))
        return;
    shown.roughness = profileIn(index, shown.unit);
    {
        // Keeps the spin box's own valueChanged from running edited() and taking over its rounded
        // value.
        const QScopedValueRollback<bool> filling(showing, true);
        showRequirements();
    }
    emit settingsEdited(shown);
}

// Takes over the field the user changed only: the others keep their exact
// values, which the spin boxes show rounded.
void InspectionPage::edited()
{
    // Ignores signals from the fields being filled by setSettings(), showRequirements() or
    // roughnessChosen().
    if (showing)
        return;
    InspectionSettings settings = shown;
    settings.job.project = ui->edtProject->text();
    settings.job.structure = ui->edtStructure->text();
    settings.job.area = ui->edtArea->text();
    settings.job.inspector = ui->edtInspector->text();
    settings.job.gauge = ui->edtGauge->text();
    settings.job.notes = ui->edtNotes->toPlainText();
    settings.ruleSet = RuleSet(ui->cbRuleSet->currentData().toInt());
    settings.hasMinimum = ui->chkMinimum->isChecked();
    settings.hasMaximum = ui->chkMaximum->isChecked();
    settings.spotSize = ui->spnSpotSize->value();
    settings.coat = ui->edtCoat->text();
    // Only the spin box that sent the signal is read. For example, a stored 76.25 shown as 76.3
    // stays 76.25 when the project name is edited.
    QObject *field = sender();
    if (field == ui->spnNdft)
        settings.ndft = ui->spnNdft->value();
    if (field == ui->spnMinimum)
        settings.minimum = ui->spnMinimum->value();
    if (field == ui->spnMaximum)
        settings.maximum = ui->spnMaximum->value();
    if (field == ui->spnRoughness)
        settings.roughness = ui->spnRoughness->value();
    if (field == ui->spnRequiredReadings)
        settings.requiredReadings = enteredCount();
    if (field == ui->spnAreaSize) {
        settings.areaUnit = areaUnitShown();
        settings.areaSize = ui->spnAreaSize->value();
    }
    // A signal that changes nothing, such as a value rounded back to itself, emits nothing.
    if (settings == shown)
        return;
    shown = settings;
    {
        const QScopedValueRollback<bool> filling(showing, true);
        // Refreshed so that enabled fields, suffixes, the roughness choice and the notes match the
        // new settings.
        showRequirements();
    }
    emit settingsEdited(shown);
}

void InspectionPage::showResults(const InspectionStatistics &s, const ItemCoverage &coverage, const QString &gauges)
{
    const StatisticsTexts t(s);
    // The same order as the captions added in the constructor.
    const QStringList values{t.count,   t.overRange, t.mean,      t.deviation, t.variation, t.minimum,
                             t.maximum, t.range,     t.belowNdft, t.below80,   t.below90,   t.aboveMaximum};
    for (int i = 0; i < values.size(); ++i)
        statisticsValues.at(i)->setText(values.at(i));

    // The verdict weighs the gauge checks' coverage together with the rule results.
    const AreaVerdict judged = AreaVerdict::of(s, coverage);
    const InspectionVerdict &verdict = judged.rules;
    ui->lblVerdict->setText(judged.outcomeText());
    ui->lblVerdict->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(AreaVerdict::colour(judged.outcome))));
    QStringList notes;
    if (!judged.gauge.isEmpty())
        notes << judged.gauge;
    if (!judged.missing.isEmpty())
        notes << judged.missing;
    // Only the first matching explanation of why the figures are or are not judged is shown,
    // followed by the verdict's own notes.
    if (!s.settings().hasRequirements())
        notes << tr("Enter an NDFT or limits to judge the readings.");
    else if (verdict.rules.isEmpty())
        notes << missingRequirement(s.settings().ruleSet);
    else if (s.total() == 0)
        notes << tr("No readings yet.");
    else
        notes << tr("%1, %2").arg(ruleSetName(s.settings().ruleSet), InspectionRules::readingsText(s.total()));
    notes << verdict.notes;
    if (!t.basis.isEmpty())
        notes << t.basis;
    if (!gauges.isEmpty())
        notes << tr("Taken with %1").arg(gauges);
    ui->lblVerdictNote->setText(notes.join(QLatin1Char('\n')));
    showPlan(s);

    // Rebuilt from scratch for each result.
    ui->twRules->clear();
    for (const RuleResult &rule : verdict.rules) {
        auto *line = new QTreeWidgetItem(ui->twRules, {rule.rule, rule.measured, rule.required,
                                                        InspectionRules::resultText(rule)});
        // The result column's colour shows whether the rule was judged and, if so, whether it
        // passed.
        line->setForeground(3, QColor(!rule.judged ? "#757575" : rule.passed ? "#2e7d32" : "#c62828"));
    }
}

// How far the readings go towards the number the rule set asks for.
void InspectionPage::showPlan(const InspectionStatistics &s)
{
    const InspectionSettings &settings = s.settings();
    const SamplingPlan plan = SamplingPlan::of(settings);
    // Progress counts both the readings and the spots taken.
    QString text = plan.progressText(s.total(), s.spots().size());
    // When a count was entered, the table's own count is shown next to it for comparison.
    if (plan.entered)
        text += tr(" (entered; the %1 table asks for %2)").arg(ruleSetName(settings.ruleSet)).arg(plan.table);
    ui->lblPlan->setText(text);
    // Hidden when the plan has nothing to say.
    ui->lblPlan->setVisible(!text.isEmpty());
}
