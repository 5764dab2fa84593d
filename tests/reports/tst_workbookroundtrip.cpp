/*
 * Drives the whole main window through WindowDriver to check that a measured item survives a
 * workbook export and import. A case records readings through the fake gauge, excludes some from
 * the reading table's context menu, snapshots the Inspection tab and a decision computed in both
 * units, exports, and imports the file back as a new item whose readings, settings, tab texts and
 * decision must match. Hand-written workbooks in the five-column layout check the import of a
 * Summary sheet and the reasons given for values it refuses. init opens a connected window and a
 * fresh temporary folder for each case, and cleanup deletes that window.
 */
#include "app/widget.h"
#include "inspection/inspectionpage.h"
#include "inspection/inspectionstatistics.h"
#include "inspection/thickness.h"
#include "inspection/areaverdict.h"
#include "inspection/samplingplan.h"
#include "reportfixtures.h"
#include "reports/workbookreader.h"
#include "reports/workbookwriter.h"
#include "session/session.h"
#include "reports/workbookreader.h"
#include "support/windowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

// Reasons of excluded readings by reading index.
using Exclusions = QMap<int, QString>;

// An item exported to a workbook and imported again through the window comes
// back with the same verdict, sampling plan and figures, whatever unit it is
// shown in; and a Summary sheet edited by hand gives only what the Inspection
// tab would take.
class TestWorkbookRoundTrip : public QObject
{
    Q_OBJECT

    WindowDriver w;
    // Made anew in init, so each case starts with an empty folder.
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString &name) const { return dir->filePath(name); }
    // The first InspectionPage found under the window.
    InspectionPage *page() const { return w.window->findChild<InspectionPage *>(); }

    // A reading as the gauge gives it: "120.4 um", "3.93 mil", "OL um" or
    // "-OL mil"; its own text as sent, the other unit converted.
    static DmmData *measured(const QString &text, int second)
    {
        // section splits at the first blank: "4.00 mil" gives the value 4.00 and the unit mil.
        const QString value = text.section(' ', 0, 0);
        const QString unit = text.section(' ', 1);
        // The second number passed in spaces the readings one second apart.
        const QDateTime time = QDateTime(QDate(2026, 3, 1), QTime(9, 30)).addSecs(second);
        if (value.endsWith("OL")) {
            // A leading minus gives a negative over-range reading; it has no value, so only unit
            // and time are set.
            DmmData *reading = makeOverRangeReading(value.startsWith('-') ? -1 : 1);
            reading->setUnit(unit);
            reading->setTime(time);
            return reading;
        }
        const bool um = unit == "um";
        // makeReading takes the value in µm: 4.00 mil becomes 4.00 × 25.4 = 101.6.
        DmmData *reading = makeReading(um ? value.toDouble() : value.toDouble() * 25.4, unit, "Fe", time);
        // Only the unit the gauge sent gets its own text, so it comes back exactly as written,
        // such as 4.00 with its trailing zero.
        if (um)
            reading->setTextUm(value);
        else
            reading->setTextMil(value);
        return reading;
    }

    static QStringList repeat(const QString &reading, int times) { return QVector<QString>(times, reading).toList(); }

    // What the Inspection tab shows: every label, field and rule line.
    QStringList tab() const
    {
        QStringList texts;
        for (const QLabel *label : page()->findChildren<QLabel *>())
            texts << label->text();
        for (const QAbstractSpinBox *field : page()->findChildren<QAbstractSpinBox *>())
            texts << field->text();
        // A spin box has a line edit of its own as child; that one is skipped, so each spin box
        // counts once.
        for (const QLineEdit *field : page()->findChildren<QLineEdit *>())
            if (!qobject_cast<QAbstractSpinBox *>(field->parent()))
                texts << field->text();
        // Every cell of each rule line, row by row.
        auto *rules = page()->findChild<QTreeWidget *>("twRules");
        for (int r = 0; r < rules->topLevelItemCount(); ++r)
            for (int c = 0; c < rules->columnCount(); ++c)
                texts << rules->topLevelItem(r)->text(c);
        return texts;
    }

    // What decides, in either unit: the area's verdict, what is missing, the
    // plan's progress and each rule's result.
    static QStringList decision(const ItemData *item, const QString &unit)
    {
        // The statistics take the unit to judge in as an argument, so the same readings can be
        // judged in µm and in mil.
        const InspectionStatistics s = InspectionStatistics::of(item->dataList(), unit, item->inspection());
        const AreaVerdict verdict = AreaVerdict::of(s);
        QStringList texts{verdict.outcomeText(), verdict.missing,
                          SamplingPlan::of(s.settings()).progressText(s.total(), s.spots().size())};
        for (const RuleResult &rule : verdict.rules.rules)
            texts << rule.rule + ": " + InspectionRules::resultText(rule);
        return texts;
    }

    // Records the readings live into the active item, as the gauge sends
    // them: the item takes the unit of each.
    static void record(const QStringList &readings)
    {
        for (int i = 0; i < readings.size(); ++i)
            QVERIFY(QMetaObject::invokeMethod(fakeGauge(), "display",
                                              Q_ARG(const DmmData *, measured(readings.at(i), i))));
    }

    // Excludes a reading of the active item with a reason from the reading
    // table's context menu.
    void exclude(int row, const QString &reason)
    {
        auto *table = w.window->findChild<QTableView *>("tv");
        const QModelIndex cell = table->model()->index(row, 0);
        // Scrolled into view first, so visualRect gives a point inside the viewport.
        table->scrollTo(cell);
        // The handler runs when the context menu opens: it picks the action by its text, and
        // closes the menu when none matches so the test cannot hang.
        QPointer<QTimer> poll = answerNextPopup([&reason](QWidget *popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            for (QAction *action : menu->actions()) {
                if (action->text() == reason) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        const QPoint at = table->visualRect(cell).center();
        // Sent synchronously to the viewport, which opens the menu that the handler answers.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        // If no popup appeared the polling timer is removed here; through QPointer, a timer
        // already gone is not deleted twice.
        delete poll;
    }

    void exportWorkbook(const QString &name) { exportWorkbookTo(w, path(name)); }

    QString importWorkbook(const QString &name)
    {
        QString message;
        // Two modals follow the import action: the file chooser, then the result message, whose
        // text is returned.
        answerModals({[this, name](QWidget *dialog) { chooseFile(dialog, path(name)); },
                      clickMessageBox(QMessageBox::Ok, &message)});
        w.trigger("actionImport");
        return message;
    }

    // A workbook of the five columns of the earlier layout, written by hand:
    // readings rows under the header, and a Summary sheet.
    void writeWorkbook(const QString &name, const QList<QStringList> &rows, const QVector<QVariantList> &summary)
    {
        // One model row per given row and five columns; a shorter row leaves its trailing cells
        // empty.
        QStandardItemModel sheet(rows.size(), 5);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                sheet.setData(sheet.index(r, c), c == 0 ? QVariant(rows.at(r).at(c).toDouble()) : rows.at(r).at(c));
        using Kind = WorkbookWriter::ColumnKind;
        WorkbookWriter writer({"No.", "Time", "Value", "Unit", "Basis"},
                              {Kind::Number, Kind::DateTime, Kind::Text, Kind::Text, Kind::Text});
        // Summary rows are written as given, an empty list giving a blank row.
        writer.setSummary("Summary", summary);
        QVERIFY(writer.write(path(name), sheet));
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        w.openConnected();
        // The fourth tab is shown, so the Inspection page's widgets, such as the job export
        // button, can become visible.
        w.window->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(3);
    }

    void cleanup() { delete w.window; }

    void verdictPlanAndFiguresComeBack_data()
    {
        QTest::addColumn<QString>("settingsJson");
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<QString>("unit"); // the item's display unit
        QTest::addColumn<Exclusions>("exclusions");
        QTest::addColumn<QString>("verdict");

        // Written with single quotes and turned into JSON quotes in the test.
        const QString sspc = "'ruleSet': 3, 'minimum': 100, 'maximum': 150, 'project': 'Dock 4', 'coat': 'top'";
        QTest::newRow("SSPC-PA 2, 100 m², 15 readings: incomplete")
            << "{" + sspc + ", 'areaSize': 100}" << repeat("120 um", 15) << "um" << Exclusions() << "INCOMPLETE";
        QTest::newRow("SSPC-PA 2, 95 m² shown in mil, 45 readings")
            << "{" + sspc + ", 'areaSize': 95}" << repeat("4.72 mil", 45) << "mil" << Exclusions() << "PASS";
        QTest::newRow("SSPC-PA 2, 93 m² shown in mil, 30 readings")
            << "{" + sspc + ", 'areaSize': 93}" << repeat("4.72 mil", 30) << "mil" << Exclusions() << "INCOMPLETE";
        QTest::newRow("SSPC-PA 2 in mil, 1001 ft², 45 readings")
            << "{'unit': 'mil', 'ruleSet': 3, 'minimum': 4, 'maximum': 6, 'areaSize': 1001, 'spotSize': 3}"
            << repeat("4.72 mil", 45) << "mil" << Exclusions() << "INCOMPLETE";
        // Exclusion keys are zero-based list indexes: 4 is the -OL reading.
        QTest::newRow("SSPC-PA 2, -OL excluded, an OL spot fails")
            << "{" + sspc + "}"
            << QStringList{"120 um", "120 um", "120 um", "130 um", "-OL um", "130 um", "125 um", "OL um", "125 um",
                           "125 um"}
            << "um" << Exclusions{{4, "Probe misplaced"}} << "FAIL";
        // 3.93 mil is 99.822 µm and 3.94 mil is 100.076 µm; the mean of one and seven is 3.93875
        // mil, 100.044 µm, just above the NDFT of 100.
        QTest::newRow("ISO 19840: NDFT 100 µm on mil readings at the mean's edge")
            << "{'ruleSet': 1, 'ndft': 100}" << QStringList{"3.93 mil"} + repeat("3.94 mil", 7) << "mil"
            << Exclusions() << "PASS";
        // 4.00 mil is 101.6 µm, below the NDFT of 101.7, beside a reading of 101.8 µm.
        QTest::newRow("ISO 19840: readings in both units, shown in µm")
            << "{'ruleSet': 1, 'ndft': 101.7}" << QStringList{"4.00 mil", "4.00 mil", "101.8 um"} << "um"
            << Exclusions() << "FAIL";
        // Index 2, the 3.00 mil reading, is the one excluded.
        QTest::newRow("ISO 19840 in mil, roughness, one excluded, the count entered")
            << "{'unit': 'mil', 'ruleSet': 1, 'ndft': 4.92, 'roughness': 0.98, 'requiredReadings': 6}"
            << QStringList{"6.00 mil", "5.90 mil", "3.00 mil", "6.10 mil", "6.20 mil", "6.00 mil", "6.10 mil"} << "mil"
            << Exclusions{{2, "On a weld or edge"}} << "PASS";
        // Index 1, the 50 µm reading, is excluded; one reading is sent in mil among those in µm.
        QTest::newRow("IMO PSPC, 215.3 ft² asks for 5, one excluded")
            << "{'ruleSet': 2, 'ndft': 100, 'areaSize': 215.3, 'areaUnit': 'ft²'}"
            << QStringList{"110 um", "50 um", "110 um", "105.5 um", "4.00 mil", "101.6 um"} << "um"
            << Exclusions{{1, "Repeat reading"}} << "PASS";
        QTest::newRow("IMO PSPC, 20 m², below 90 % for good")
            << "{'ruleSet': 2, 'ndft': 100, 'areaSize': 20}" << repeat("50 um", 3) << "um" << Exclusions() << "FAIL";
        // 4.00 mil is 101.6 µm, within the maximum of 101.8 µm.
        QTest::newRow("limits only: a maximum of 101.8 µm on readings shown in mil")
            << "{'maximum': 101.8}" << QStringList{"101.8 um", "101.8 um", "4.00 mil"} << "mil" << Exclusions()
            << "PASS";
        // 3.90 mil is 99.06 µm, below the minimum of 100, and it is the one excluded.
        QTest::newRow("limits only in mil, the reading below excluded")
            << "{'minimum': 100, 'maximum': 200}" << QStringList{"3.90 mil", "4.00 mil", "5.00 mil"} << "mil"
            << Exclusions{{0, "Repeat reading"}} << "PASS";
    }

    void verdictPlanAndFiguresComeBack()
    {
        QFETCH(QString, settingsJson);
        QFETCH(QStringList, readings);
        QFETCH(QString, unit);
        QFETCH(Exclusions, exclusions);

        ItemData *item = w.item(w.node(1, 0));
        // The settings go onto the item before it is made active and recorded into.
        item->setInspection(InspectionSettings::fromJson(settingsJson.replace('\'', '"')));
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        w.trigger("actionStart");
        record(readings);
        w.trigger("actionStop");
        for (auto it = exclusions.cbegin(); it != exclusions.cend(); ++it)
            exclude(it.key(), it.value());
        // The item takes the unit of its last reading, which is why each row's expected unit
        // matches its last reading's text.
        QCOMPARE(item->unit(), unit);
        // The tab follows live readings at most 25 times a second.
        QFETCH(QString, verdict);
        QTRY_COMPARE(page()->findChild<QLabel *>("lblVerdict")->text(), verdict);
        // Waiting past one 40 ms refresh interval lets a last pending update land before the
        // snapshot.
        QTest::qWait(100);
        const QStringList shown = tab();
        // Shown in the other unit, the item is judged and planned alike.
        const QStringList decided = decision(item, unit);
        // The same decision must come out when judged in the other unit.
        QCOMPARE(decision(item, isMicrometres(unit) ? "mil" : "um"), decided);

        exportWorkbook("item.xlsx");
        // The Summary says what the tab says: the area's verdict, and what is missing.
        WorkbookReader summary(3);
        QVERIFY(summary.read(path("item.xlsx"), "Summary"));
        const QVector<SheetGrid::Row> rows = summary.rows();
        // The Verdict row is found by its caption, not by its position.
        const auto verdictRow = std::find_if(rows.cbegin(), rows.cend(),
                                             [](const SheetGrid::Row &row) { return row.value(0) == "Verdict"; });
        QVERIFY(verdictRow != rows.cend());
        QCOMPARE(verdictRow->value(1).toString(), verdict);
        // The third cell holds what is missing, the second line of decided.
        QCOMPARE(verdictRow->value(2).toString(), decided.at(1));
        { WorkbookReader r(7); r.read(path("item.xlsx")); qDebug() << r.rows().last(); }
        QCOMPARE(importWorkbook("item.xlsx"), QString("The datas is imported successfully."));
        // The import becomes the second child of the same node, after the measured item.
        ItemData *imported = w.item(w.node(1, 1));
        QCOMPARE(imported->name(), QString("Import1"));
        QCOMPARE(imported->unit(), unit);
        // Settings compare whole, so every requirement must survive the file.
        QCOMPARE(imported->inspection(), item->inspection());
        QCOMPARE(imported->dataList().size(), readings.size());
        for (int i = 0; i < readings.size(); ++i) {
            const DmmData *before = item->dataList().at(i);
            const DmmData *after = imported->dataList().at(i);
            QCOMPARE(after->unit(), before->unit());
            QCOMPARE(after->overRange(), before->overRange());
            // Thickness compares the figure itself; the texts below compare how each unit shows
            // it.
            QCOMPARE(Thickness::ofReading(after), Thickness::ofReading(before));
            QCOMPARE(after->textUm(), before->textUm());
            QCOMPARE(after->textMil(), before->textMil());
            QCOMPARE(after->exclusionReason(), before->exclusionReason());
        }
        // The tab shows the imported item exactly as it showed the recorded one.
        QCOMPARE(tab(), shown);
        QCOMPARE(decision(imported, isMicrometres(unit) ? "mil" : "um"), decided);
    }

    // A workbook of the earlier layout, five columns and a Summary with the
    // figures as shown, imports as it did: each reading in the unit of its
    // row, the item in that of the last row.
    void earlierLayoutImportsAsBefore()
    {
        const QString time = "2026-03-01 09:30:00";
        // The second reading is in mil and the third is a negative over-range; the Summary's
        // exclusion names reading 2.
        writeWorkbook("earlier.xlsx",
                      {{"1", time, "102", "um", "Fe"},
                       {"2", time, "4.01", "mil", "Fe"},
                       {"3", time, "   -OL", "mil", "NFe"}},
                      {{"Item", "Measure1"}, {"Project", "Dock 4"}, {}, {"Unit", "mil"}, {"Rule set", "IMO PSPC 90/10"},
                       {"NDFT", 3.94}, {"Minimum", ""}, {"Maximum", 6.0}, {}, {"Statistic", "Value", "Per cent"},
                       {"Readings", 3}, {}, {"Excluded reading", "Reason", "Value", "Time"}, {2, "Repeat reading"}});
        QCOMPARE(importWorkbook("earlier.xlsx"), QString("The datas is imported successfully."));
        ItemData *imported = w.item(w.node(1, 1));
        // The item takes mil from the last row, while the first reading keeps its own um.
        QCOMPARE(imported->unit(), QString("mil"));
        QCOMPARE(imported->dataList().size(), 3);
        QCOMPARE(imported->dataList().at(0)->unit(), QString("um"));
        QCOMPARE(imported->dataList().at(0)->valueUm(), 102.0);
        QCOMPARE(imported->dataList().at(1)->valueMil(), 4.01);
        // -OL gives an overRange of -1.
        QCOMPARE(imported->dataList().at(2)->overRange(), -1);
        // Exclusion number 2 falls on the second reading, index 1: numbers count from 1.
        QCOMPARE(imported->dataList().at(1)->exclusionReason(), QString("Repeat reading"));
        // Only the fields set here differ from a default; the empty Minimum sets none, and ft² is
        // expected although the sheet names no area unit.
        InspectionSettings expected;
        expected.unit = "mil";
        expected.ruleSet = RuleSet::ImoPspc;
        expected.ndft = 3.94;
        expected.hasMaximum = true;
        expected.maximum = 6;
        expected.job.project = "Dock 4";
        expected.areaUnit = "ft²";
        QCOMPARE(imported->inspection(), expected);
    }

    // The Job export of the Inspection tab writes every area of the job to
    // one workbook; importing it brings each area back as an item with its
    // readings, requirements, exclusions and verdict.
    void jobExportComesBackAsTheJob()
    {
        auto *session = w.window->findChild<Session *>();
        QVERIFY(session);
        InspectionSettings settings =
            InspectionSettings::fromJson(R"({"ruleSet": 2, "ndft": 100, "areaSize": 20, "project": "Dock 4"})");
        w.item(w.node(1, 0))->setInspection(settings);
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        w.trigger("actionStart");
        record({"110 um", "50 um", "OL um", "105.5 um", "101.6 um"});
        w.trigger("actionStop");
        // Index 1, the 50 µm reading of the first area, is excluded.
        exclude(1, "Repeat reading");
        settings = InspectionSettings::fromJson(R"({"unit": "mil", "maximum": 5, "project": "Dock 4"})");
        // The new area is created with its own settings, and the readings recorded next are
        // expected in it.
        session->createItem("Roof: east", ItemData::MeasureData, settings);
        w.trigger("actionStart");
        record({"4.00 mil", "4.10 mil", "-OL mil"});
        w.trigger("actionStop");
        // The items before export, compared below with what the import adds.
        const QList<ItemData *> job = session->items();

        QString message;
        auto *button = page()->findChild<QPushButton *>("btnJobExport");
        // QTRY waits until the job export button is shown.
        QTRY_VERIFY(button->isVisible());
        answerModals({[this](QWidget *dialog) { chooseFile(dialog, path("job.xlsx")); },
                      clickMessageBox(QMessageBox::Ok, &message)});
        button->click();
        QCOMPARE(message, "The job export is saved to " + path("job.xlsx") + ".");
        QVERIFY2(importWorkbook("job.xlsx").startsWith("The job Dock 4 is imported"), qPrintable(message));

        const QList<ItemData *> after = session->items();
        // Each area name is looked up twice: the recorded item, and the imported one of ImportData
        // type.
        for (const QString &name : {QString("Measure1"), QString("Roof: east")}) {
            const auto named = [&name](const QList<ItemData *> &items, bool imported) {
                for (ItemData *item : items)
                    if (item->name() == name && (item->type() == ItemData::ImportData) == imported)
                        return item;
                // nullptr is cast to ItemData *, so both returns of the lambda have one type.
                return static_cast<ItemData *>(nullptr);
            };
            const ItemData *before = named(job, false);
            const ItemData *imported = named(after, true);
            QVERIFY2(before && imported, qPrintable(name));
            QCOMPARE(imported->inspection(), before->inspection());
            QCOMPARE(imported->dataList().size(), before->dataList().size());
            for (int i = 0; i < before->dataList().size(); ++i) {
                QCOMPARE(imported->dataList().at(i)->textUm(), before->dataList().at(i)->textUm());
                QCOMPARE(imported->dataList().at(i)->textMil(), before->dataList().at(i)->textMil());
                QCOMPARE(imported->dataList().at(i)->exclusionReason(), before->dataList().at(i)->exclusionReason());
            }
            // Both items are judged in the recorded item's unit.
            QCOMPARE(decision(imported, before->unit()), decision(before, before->unit()));
        }
    }

    // Each value of a Summary sheet is checked as the tab checks it: one it
    // would not take is left out, and the message names its row and why. An
    // exclusion names a reading by its number, so a row skipped on the way
    // shifts nothing.
    void summaryValuesAreChecked_data()
    {
        QTest::addColumn<QVariantList>("row"); // put in at row 9 of the sheet, after "Rule set"
        QTest::addColumn<QString>("fault");    // the line of the message; empty for none
        QTest::addColumn<QString>("settingsJson");

        // Left without its closing brace, which each row appends after its own fields.
        const QString iso = "{'ruleSet': 1, 'ndft': 120, 'project': 'Dock 4'";
        QTest::newRow("an NDFT in range") << QVariantList{"NDFT", 250.5} << ""
                                          << "{'ruleSet': 1, 'ndft': 250.5, 'project': 'Dock 4'}";
        // A refused NDFT leaves no NDFT in the settings, while the rule set and project stay.
        QTest::newRow("NDFT 1e308") << QVariantList{"NDFT", 1e308} << "row 6: the NDFT 1e+308 is not from 0 to 9999"
                                    << "{'ruleSet': 1, 'project': 'Dock 4'}";
        QTest::newRow("a negative minimum") << QVariantList{"Minimum", -5.0}
                                            << "row 7: the minimum -5 is not from 0 to 9999" << iso + "}";
        QTest::newRow("a maximum that is no number") << QVariantList{"Maximum", "lots"}
                                                     << "row 8: the maximum \"lots\" is not a number" << iso + "}";
        QTest::newRow("roughness 1e308") << QVariantList{"Roughness correction", 1e308}
                                         << "row 9: the roughness correction 1e+308 is not from 0 to 999" << iso + "}";
        QTest::newRow("1e12 readings per spot")
            << QVariantList{"Readings per spot", 1e12} << "row 9: the readings per spot 1e+12 is not from 3 to 100"
            << iso + "}";
        QTest::newRow("2.5 readings per spot") << QVariantList{"Readings per spot", 2.5}
                                               << "row 9: the readings per spot 2.5 is not from 3 to 100" << iso + "}";
        QTest::newRow("an area in acres") << QVariantList{"Area size", 40.0, "acres"}
                                          << "row 9: the area unit \"acres\" is neither m² nor ft²" << iso + "}";
        QTest::newRow("an area in ft²") << QVariantList{"Area size", 1001.0, "ft²"} << ""
                                        << iso + ", 'areaSize': 1001, 'areaUnit': 'ft²'}";
        QTest::newRow("readings required 3.5") << QVariantList{"Readings required", 3.5}
                                               << "row 9: the readings required 3.5 is not a whole number" << iso + "}";
        // An unknown unit refuses every requirement, leaving only the project.
        QTest::newRow("the unit furlongs")
            << QVariantList{"Unit", "furlongs"}
            << "row 4: the unit \"furlongs\" is neither um nor mil: no requirement is taken" << "{'project': 'Dock 4'}";
        QTest::newRow("an excluded reading 3.5") << QVariantList{"Excluded reading", 3.5}
                                                 << "row 15: the excluded reading number 3.5 is not a whole number"
                                                 << iso + "}";
        // 9 is a whole number but only four rows are readings, so the message names no sheet row.
        QTest::newRow("an excluded reading no row has") << QVariantList{"Excluded reading", 9.0}
                                                        << "the excluded reading 9: no reading has that number"
                                                        << iso + "}";
    }

    void summaryValuesAreChecked()
    {
        QFETCH(QVariantList, row);
        QFETCH(QString, fault);
        QFETCH(QString, settingsJson);
        // Row 3 of the readings is no reading: the readings numbered 3 and 4
        // are the second and third that come in.
        const QString time = "2026-03-01 09:30:00";
        // Fourteen rows, index 0 to 13, counted from 1 in the messages: Unit is row 4, NDFT row 6,
        // Minimum row 7, Maximum row 8 and the blank at index 8 row 9.
        QVector<QVariantList> summary{{"Item", "Measure1"}, {"Project", "Dock 4"}, {}, {"Unit", "um"},
                                      {"Rule set", "ISO 19840"}, {"NDFT", 120.0}, {"Minimum", ""}, {"Maximum", ""}, {},
                                      {}, {"Statistic", "Value", "Per cent"}, {}, {"Excluded reading", "Reason"},
                                      {4, "Probe misplaced"}};
        // The row replaces the one of its caption, or goes into row 9; an
        // excluded reading is listed after reading 4.
        const QString caption = row.first().toString();
        const auto same = std::find_if(summary.begin(), summary.end(),
                                       [&caption](const QVariantList &cells) { return cells.value(0) == caption; });
        // Checked first because the header row "Excluded reading", "Reason" has the same caption
        // and would otherwise be replaced; the new exclusion is appended at index 14, row 15.
        if (caption == "Excluded reading")
            summary << QVariantList{row.at(1), "Repeat reading"};
        else if (same != summary.end())
            *same = row;
        else
            summary[8] = row;
        // The value furlong in the second reading row, sheet row 3 under the header, makes that
        // row no reading.
        writeWorkbook("edited.xlsx",
                      {{"1", time, "120", "um", "Fe"},
                       {"2", time, "furlong", "um", "Fe"},
                       {"3", time, "130", "um", "Fe"},
                       {"4", time, "140", "um", "Fe"}},
                      summary);
        const QString message = importWorkbook("edited.xlsx");
        QVERIFY2(message.startsWith("The datas is imported successfully.\n1 row skipped, not a reading:\nrow 3: "),
                 qPrintable(message));
        if (fault.isEmpty())
            QVERIFY2(!message.contains("Not taken from the Summary sheet"), qPrintable(message));
        else
            QVERIFY2(message.endsWith("Not taken from the Summary sheet:\n" + fault), qPrintable(message));
        ItemData *imported = w.item(w.node(1, 1));
        // The quotes are turned into JSON quotes before the expected settings are read.
        QCOMPARE(imported->inspection(), InspectionSettings::fromJson(settingsJson.replace('\'', '"')));
        QCOMPARE(imported->dataList().size(), 3);
        QStringList reasons;
        for (const DmmData *reading : imported->dataList())
            reasons << reading->exclusionReason();
        // Reading 4 is the third imported, so only it carries the reason; an edited exclusion that
        // is refused or names no reading adds none.
        QCOMPARE(reasons, QStringList({QString(), QString(), "Probe misplaced"}));
    }
};

MERIDO_TEST_MAIN(TestWorkbookRoundTrip)
#include "tst_workbookroundtrip.moc"
