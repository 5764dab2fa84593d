/*
 * Drives the main window through WindowDriver to write inspection reports, job reports and
 * workbooks with a Summary sheet. The results are then read back: PDF text and page counts through
 * the fixtures, workbook parts through ZipArchive. init gives each test a fresh temporary folder
 * and a connected window. cleanup deletes that window and removes the default report settings
 * file, which several tests write. prepare fills the first item of the second tree group with
 * readings, and requirements if asked, and then activates the group node and the item again so the
 * page shows what was set. Modal dialogs are answered before the click that opens them, through
 * answerModals or answerNextModal.
 */
#include "app/widget.h"
#include "inspection/inspectionpage.h"
#include "reports/inspectionreport.h"
#include "reportfixtures.h"
#include "reports/reportsettings.h"
#include "reports/saveplace.h"
#include "reports/workbookwriter.h"
#include "reports/ziparchive.h"
#include "session/session.h"
#include "session/sessiongauges.h"
#include "support/windowdriver.h"
#include "team/teamitems.h"
#include "team/teamtree.h"
#include "support/gaugefixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QDir>
#include <QImage>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>


// Reasons of excluded readings by reading index.
using Exclusions = QMap<int, QString>;

// The inspection report and the "Summary" sheet, written through the window.
class TestInspectionExports : public QObject
{
    Q_OBJECT

    WindowDriver w;
    // Made again in init, so each test writes into an empty folder.
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString &name) { return dir->filePath(name); }
    // Looked up on every call, since the window is replaced for each test.
    InspectionPage *page() { return w.window->findChild<InspectionPage *>(); }

    // Measure1 holds readings of 100, 101, ... um (two of them over range)
    // and, optionally, the requirements NDFT 120 um with ISO 19840.
    void prepare(int readings, bool withRequirements)
    {
        // Copies the fixture's readings into the tree's item one by one, keeping value, unit,
        // basis and time. A reading whose text holds OL is marked over range with 1 before its
        // text is copied.
        std::unique_ptr<ItemData> source(itemWithReadings(readings));
        ItemData *measure = w.item(w.node(1, 0));
        for (DmmData *reading : source->dataList()) {
            DmmData *copy = makeReading(reading->valueUm(), reading->unit(), reading->basis(), reading->time());
            copy->setOverRange(reading->textUm().contains("OL") ? 1 : 0);
            copy->setTextUm(reading->textUm());
            measure->appendData(copy, true);
        }
        if (withRequirements) {
            InspectionSettings settings;
            settings.ruleSet = RuleSet::Iso19840;
            settings.ndft = 120;
            settings.job.project = "Harbour crane 3";
            measure->setInspection(settings);
        }
        // Activating the group node and then the item makes the page reload the item with the
        // readings and settings just set.
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
    }

    QString writeReport(const QString &name = "inspection.pdf")
    {
        QString message;
        // The first modal is the file dialog, which is given the path; the second is the message
        // box, whose text is kept and returned so the caller can compare it with saved() or with a
        // failure text.
        answerModals({[this, name](QWidget *dialog) { chooseFile(dialog, path(name)); },
                      clickMessageBox(QMessageBox::Ok, &message)});
        page()->findChild<QPushButton *>("btnReport")->click();
        return message;
    }

    QString saved(const QString &name)
    {
        // The exact success message, with the path in the platform's separators.
        return "The inspection report is saved to " + QDir::toNativeSeparators(path(name)) + ".";
    }

    QByteArray member(const QString &file, const QString &name)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray data = f.readAll();
        ZipArchive archive(data);
        QByteArray contents;
        // Reads the member with a size cap of 1 << 24 bytes; a file that cannot be opened gives an
        // empty array.
        archive.read(name, 1 << 24, &contents);
        return contents;
    }

    // A new item made with New, as the user names it; it is the row'th of
    // its group.
    ItemData *newItem(const QString &name, int row)
    {
        // Types the name into the input dialog that New opens; the caller gives the row where the
        // new item lands in the second tree group.
        answerNextModal([name](QWidget *dialog) { typeIntoInputDialog(dialog, name); });
        w.trigger("actionItemNew");
        return w.item(w.node(1, row));
    }

    // Another inspector's items, as a pull from the team store hands them
    // to the tree: each with its settings and readings in um.
    void addTeamItems(const QList<std::tuple<QString, InspectionSettings, QList<double>>> &items)
    {
        TeamChanges changes;
        // Each change is numbered one past those before it and made by the same other inspector.
        // The reference returned lets the caller fill in the reading fields of an Append.
        auto add = [&changes](StoreChange::Kind kind, const QString &gid, const QString &text) -> TeamChange & {
            TeamChange change;
            change.seq = changes.size() + 1;
            change.kind = kind;
            change.item = gid;
            change.inspector = "Bob";
            change.type = ItemData::MeasureData;
            change.text = text;
            changes << change;
            return changes.last();
        };
        // For each item: a Create, then its settings as JSON, then one Append for each value.
        for (const auto &[name, settings, values] : items) {
            add(StoreChange::Create, name, name);
            add(StoreChange::Settings, name, settings.toJson());
            for (double value : values) {
                TeamChange &append = add(StoreChange::Append, name, QString());
                append.hasReading = true;
                // The temporary reading is freed at the end of this statement, once
                // StoredReading::from has returned.
                append.reading = StoredReading::from(*std::unique_ptr<DmmData>(makeReading(value)));
            }
        }
        TeamItems team;
        // The changes go into a fresh TeamItems, and the tree is updated with what applying them
        // returned, as a pull from the team store would do.
        const TeamItems::Applied applied = team.apply(changes);
        w.window->findChild<TeamTree *>()->update(team, applied);
    }

    void exportWorkbook(const QString &name) { exportWorkbookTo(w, path(name)); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        w.openConnected();
    }

    void cleanup()
    {
        delete w.window;
        // The settings file lies outside the temporary folder, so it is removed here or it would
        // carry into the next test.
        QFile::remove(ReportSettings::defaultFile());
    }

    void reportReadsLikeADocument()
    {
        // 100 .. 1099 um against NDFT 120: the 20 readings below 120 are
        // 2 % of all, the mean is far above, nothing below 96; PASS.
        prepare(1000, true);
        QCOMPARE(writeReport(), saved("inspection.pdf"));
        const QString file = path("inspection.pdf");
        const int pages = pdfPageCount(file);
        // The page count is only bounded, since it depends on layout.
        QVERIFY2(pages >= 2 && pages < 10, qPrintable(QString::number(pages)));

        const QString first = pdfText(file, 1);
        // The last of 1000 readings one second apart comes 999 s after the first, which gives the
        // end time looked for.
        for (const QString &text : QStringList{"Harbour crane 3", "ISO 19840", "PASS", "2026-03-01 09:30:00", "2026-03-01 09:46:39",
                                    "Fe, NFe", "Readings from 80 % to below 100 % of NDFT"})
            QVERIFY2(first.contains(text), qPrintable(text));
        // The two over-range readings are counted, and the footer shows "1 / N" with N the page
        // count.
        QVERIFY(first.contains(QRegularExpression("Over range\\s+2\\b")));
        QVERIFY(first.contains(QRegularExpression(QString("\\b1\\s*/\\s*%1\\b").arg(pages))));
        const QString last = pdfText(file, pages);
        QVERIFY(last.contains(QRegularExpression(QString("\\b%1\\s*/\\s*%1\\b").arg(pages))));
        // The last reading's number appears on the last page.
        QVERIFY(last.contains("1000"));
        // Out-of-limit readings are marked: none below 96 here.
        QVERIFY(!pdfText(file).contains(" *"));
    }

    // "Job report…" writes the items of the active item's project, own and
    // other inspectors', in the order of the tree: a cover with a line per
    // area and the overall verdict, then each area's report, then the
    // job's sign-off page.
    void jobReportThroughTheWindow()
    {
        // Measure1: 100, OL, OL, 103, 104, 105 against NDFT 120: mean 103.0, FAIL.
        prepare(6, true);
        // The first item's settings serve as the job: other items share them or depart from them
        // below.
        const InspectionSettings job = w.item(w.node(1, 0))->inspection();
        // Measure2 starts with the same project: 130, 131 pass.
        ItemData *second = newItem("Measure2", 1);
        // A new item takes the active item's project.
        QCOMPARE(second->inspection().job.project, job.job.project);
        second->appendData(makeReading(130), false);
        second->appendData(makeReading(131), true);
        // Measure3 is of another project.
        ItemData *third = newItem("Measure3", 2);
        InspectionSettings elsewhere = job;
        elsewhere.job.project = "Dock 1";
        third->setInspection(elsewhere);
        third->appendData(makeReading(50), true);
        // Bob's "Deck 4" (125, 135) is of the job, his "Hull" is not.
        addTeamItems({{"Deck 4", job, {125, 135}}, {"Hull", elsewhere, {60}}});
        // The second item is made active, so the job is found from an item other than the first.
        w.activate(w.node(1, 1));

        // The job's own client, reference and report number, entered in its
        // details, go to the cover in place of the report settings'.
        ReportSettings general;
        general.client = "General Client";
        general.reportNumber = "R-GENERAL";
        general.reference = "ISO 19840:2012";
        // Report-wide settings whose client, report number and reference the job's own details
        // must replace on the cover.
        QVERIFY(general.save(ReportSettings::defaultFile(), nullptr));
        // Fills the three line edits of the job details dialog and accepts it.
        answerNextModal([](QWidget *dialog) {
            for (const auto &[field, text] : {std::pair{"edtClient", "Harbour Fuels Ltd"},
                                              {"edtReference", "PO 4471"}, {"edtReportNumber", "R-2026-031"}}) {
                auto *edit = dialog->findChild<QLineEdit *>(field);
                QVERIFY(edit);
                edit->setText(text);
            }
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        page()->findChild<QPushButton *>("btnJobDetails")->click();

        // The job's tab shows its areas' progress and verdicts.
        auto *tabs = w.window->findChild<QTabWidget *>("tabWidget");
        tabs->setCurrentWidget(w.window->findChild<QWidget *>("jobView"));
        auto *areaList = w.window->findChild<QTreeWidget *>("twJobAreas");
        // Waits until the job view lists the project's three areas; the second project's items are
        // not among them.
        QTRY_COMPARE(areaList->topLevelItemCount(), 3);
        QCOMPARE(areaList->topLevelItem(0)->text(0), QString("Measure1"));
        QCOMPARE(areaList->topLevelItem(0)->text(1), QString("6 readings"));
        QCOMPARE(areaList->topLevelItem(0)->text(2), QString("FAIL"));
        QCOMPARE(areaList->topLevelItem(2)->text(2), QString("PASS"));

        QString message;
        answerModals({[this](QWidget *dialog) { chooseFile(dialog, path("job")); },
                      clickMessageBox(QMessageBox::Ok, &message)});
        QPushButton *button = page()->findChild<QPushButton *>("btnJobReport");
        QVERIFY(button->isVisibleTo(page()));
        button->click();
        const QString file = path("job.pdf");
        QCOMPARE(message, "The job report is saved to " + QDir::toNativeSeparators(file) + ".");

        // The cover, two pages per area (the first page and the readings),
        // the sign-off.
        QCOMPARE(pdfPageCount(file), 8);
        const QString cover = pdfText(file, 1).simplified();
        // The Measure1 line has 6 readings, but the figures come from the four numbers. Its mean
        // is (100+103+104+105)/4 = 103.0 and its sample deviation is sqrt(14/3) ≈ 2.2. The
        // Measure2 line gives 0.7 and the Deck 4 line gives sqrt(50) ≈ 7.1.
        const QStringList lines{"Job Harbour crane 3", "Client Harbour Fuels Ltd", "Reference PO 4471",
                                "Report number R-2026-031", "Procedure / standard ISO 19840:2012", "Areas 3",
                                "Overall verdict FAIL",
                                "Measure1 — — ISO 19840 — 6 µm 103.0 100.0 105.0 2.2 FAIL",
                                "Measure2 — — ISO 19840 — 2 µm 130.5 130.0 131.0 0.7 PASS",
                                "Deck 4 — — ISO 19840 — 2 µm 130.0 125.0 135.0 7.1 PASS"};
        for (const QString &line : lines)
            QVERIFY2(cover.contains(line), qPrintable(line + " in " + cover));
        const QString all = pdfText(file);
        // Nothing of the other project's items appears anywhere in the file.
        for (const QString &absent : QStringList{"Measure3", "Hull"})
            QVERIFY2(!all.contains(absent), qPrintable(absent));
        const QStringList areas{"Measure1", "Measure2", "Deck 4"};
        // Area a starts on page 2 + 2a and its readings follow on the next page, so pages 2, 4 and
        // 6 open the areas and pages 3, 5 and 7 hold their readings.
        for (int a = 0; a < areas.size(); ++a) {
            // The PDF's text has the font's "fi" ligature.
            const QString first = pdfText(file, 2 + 2 * a).replace(QChar(0xfb01), "fi");
            QVERIFY2(first.contains("Coating thickness inspection report") && first.contains(areas.at(a))
                         && first.contains(QRegularExpression(QString("\\b%1\\s*/\\s*8\\b").arg(2 + 2 * a))),
                     qPrintable(first));
            // An NDFT rule set without a maximum says so.
            QVERIFY2(first.contains("No maximum specified"), qPrintable(first));
            QVERIFY(pdfText(file, 3 + 2 * a).contains("Readings — " + areas.at(a)));
        }
    }

    // A name without a suffix gets ".pdf"; a disk that fills up (the
    // process's file-size limit stands in for it) is reported, and no broken
    // file is left behind.
    void reportFileIsWholeOrAbsent()
    {
        prepare(1000, true);
        QCOMPARE(writeReport("named"), saved("named.pdf"));
        QVERIFY(pdfPageCount(path("named.pdf")) >= 2);
#ifdef Q_OS_UNIX
        QString message;
        // A 4096-byte file-size limit makes the write fail part way. The failure message must
        // follow, and no file whose name starts with "full" may be left.
        QVERIFY(runWithFileSizeLimit(4096, [&] { message = writeReport("full.pdf"); }));
        QCOMPARE(message, QString("The inspection report could not be saved."));
        QCOMPARE(QDir(dir->path()).entryList({"full*"}, QDir::Files), QStringList());
#endif
    }

    // The report's dialog proposes the job, the item's name and today's date, and
    // opens where the last report was saved, whatever folder another dialog
    // visited since.
    void reportDialogProposesNameInLastFolder()
    {
        prepare(10, true);
        QCOMPARE(writeReport("first.pdf"), saved("first.pdf"));
        QTemporaryDir elsewhere;
        QString folder, proposed;
        answerNextModal([&](QWidget *dialog) {
            auto *chooser = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(chooser);
            folder = chooser->directory().absolutePath();
            proposed = chooser->findChild<QLineEdit *>("fileNameEdit")->text();
            cancelDialog(dialog);
        });
        // The working folder is moved elsewhere while the dialog opens, so the folder it proposes
        // cannot come from the current path.
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        page()->findChild<QPushButton *>("btnReport")->click();
        QDir::setCurrent(before);
        // Canonical paths, so a temporary folder reached through a symbolic link still compares
        // equal.
        QCOMPARE(QDir(folder).canonicalPath(), QDir(dir->path()).canonicalPath());
        // The item's job, then its own name.
        QCOMPARE(proposed, "Harbour crane 3 " + w.item(w.node(1, 0))->name() + " inspection report "
                               + QDate::currentDate().toString(Qt::ISODate));

        // With the project cleared, the proposed name starts with the item's name.
        auto *project = page()->findChild<QLineEdit *>("edtProject");
        project->selectAll();
        QTest::keyClick(project, Qt::Key_Delete);
        answerNextModal([&](QWidget *dialog) {
            proposed = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
            cancelDialog(dialog);
        });
        page()->findChild<QPushButton *>("btnReport")->click();
        QCOMPARE(proposed, w.item(w.node(1, 0))->name() + " inspection report "
                               + QDate::currentDate().toString(Qt::ISODate));
    }

    // A title becomes a file name. Separators, characters Windows refuses and control characters
    // each turn into a space. Leading dots and separators go, and the result is cut to 100
    // characters.
    void fileNamesFromTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Tank 3 inspection report" << "Tank 3 inspection report";
        QTest::newRow("separators") << "Tank 3/4\\5: hull" << "Tank 3 4 5 hull";
        QTest::newRow("refused by Windows") << "a*b?c\"d<e>f|g" << "a b c d e f g";
        QTest::newRow("control characters") << "line\none\ttab" << "line one tab";
        QTest::newRow("leading dots") << "../../etc" << "etc";
        QTest::newRow("long") << QString(300, 'x') << QString(100, 'x');
    }

    void fileNamesFromTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(SavePlace::fileNameFrom(title), expected);
    }

    void reportMarksOutOfLimitValues()
    {
        prepare(30, true);
        page()->findChild<QDoubleSpinBox *>("spnNdft")->setValue(130); // 80 % is 104: 100, 103 below (101, 102 over range)
        QCOMPARE(writeReport(), saved("inspection.pdf"));
        const QString text = pdfText(path("inspection.pdf"));
        QVERIFY(text.contains("FAIL"));
        // Only a number followed by µm and the mark counts here, so the count covers 100 and 103,
        // while the two over-range readings show as OL.
        QCOMPARE(text.count(QRegularExpression("\\b\\d+(\\.\\d+)? µm \\*")), 2);
        QVERIFY(text.contains("OL"));
    }

    // Job details typed just before saving are in the report and the
    // Summary sheet, though typing them needs no recount.
    void jobDetailsTypedLastAreWritten()
    {
        // keyClicks stands for typing; saving follows at once, with no other step in between.
        prepare(20, true);
        auto *project = page()->findChild<QLineEdit *>("edtProject");
        project->selectAll();
        QTest::keyClicks(project, "Dry dock 7");
        QCOMPARE(writeReport(), saved("inspection.pdf"));
        QVERIFY(pdfText(path("inspection.pdf"), 1).contains("Dry dock 7"));
        exportWorkbook("inspected.xlsx");
        // With requirements set, sheet2 is the Summary sheet.
        QVERIFY(member(path("inspected.xlsx"), "xl/worksheets/sheet2.xml").contains("Dry dock 7"));
    }

    void paperFollowsTheLocale()
    {
        // Letter for English in the United States, A4 for German in Germany.
        QCOMPARE(InspectionReport::pageSizeFor(QLocale(QLocale::English, QLocale::UnitedStates)), QPageSize::Letter);
        QCOMPARE(InspectionReport::pageSizeFor(QLocale(QLocale::German, QLocale::Germany)), QPageSize::A4);
    }

    void summarySheetOnlyWithRequirements()
    {
        // Without requirements, the workbook lists no Summary sheet.
        prepare(20, false);
        exportWorkbook("plain.xlsx");
        QVERIFY(!member(path("plain.xlsx"), "xl/workbook.xml").contains("Summary"));

        // Requirements set straight on the item, then the page reloads it by activating another
        // node and coming back.
        w.item(w.node(1, 0))->setInspection(InspectionSettings::fromJson("{\"ndft\":120,\"ruleSet\":1}"));
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        exportWorkbook("inspected.xlsx");
        QVERIFY(member(path("inspected.xlsx"), "xl/workbook.xml").contains("name=\"Summary\""));
        // The readings sheet is the same byte for byte with or without a Summary.
        QCOMPARE(member(path("inspected.xlsx"), "xl/worksheets/sheet1.xml"),
                 member(path("plain.xlsx"), "xl/worksheets/sheet1.xml"));
        const QByteArray summary = member(path("inspected.xlsx"), "xl/worksheets/sheet2.xml");
        for (const char *text : {"Verdict", "FAIL", "Mean", "ISO 19840"})
            QVERIFY2(summary.contains(text), text);
    }
    // A workbook of readings imported, requirements entered on the tab: the
    // verdict label, the report and the Summary sheet say the same.
    void importedAndJudged_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("ruleSet");
        QTest::addColumn<double>("ndft");
        QTest::addColumn<double>("minimum"); // 0 for none
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QStringList>("reported");

        // (267+252+261+254+258+208)/6 = 250.0, exactly the NDFT, which passes, and 208 stays above
        // 80 % of 250, which is 200.
        QTest::newRow("ISO 19840: mean exactly the NDFT")
            << QStringList{"267", "252", "261", "254", "258", "208"} << "um" << 1 << 250.0 << 0.0 << 0.0 << "PASS"
            << QStringList{"Mean", "250.0 µm", "at least 250.0 µm", "less than 20 %", "Readings 6"};
        // OL counts as above the 300 maximum: 1 of 4 readings, 25.0 %.
        QTest::newRow("ISO 19840: OL above the maximum")
            << QStringList{"120", "130", "140", "OL"} << "um" << 1 << 100.0 << 0.0 << 300.0 << "FAIL"
            << QStringList{"Readings above the maximum", "1 (25.0 %)", "none above 300.0", "Readings 4", "Above maximum 1 (25.0 %)"};
        // -OL counts below every lower limit and carries the mark.
        QTest::newRow("ISO 19840: -OL below 80 %")
            << QStringList{"120", "-OL", "130", "140"} << "um" << 1 << 100.0 << 0.0 << 0.0 << "FAIL"
            << QStringList{"1 reading below the gauge's range (-OL) counted below every lower limit", "Over range 1",
                           "-OL *"};
        // Spots of three average (3.15+3.15+3.30)/3 = 3.20, exactly 80 % of the 4.0 minimum, and
        // 5.00. Their mean, 4.10, is the area mean. The band runs from 80 % of 4.0 to 120 % of
        // 6.0, that is 3.20 to 7.20.
        QTest::newRow("SSPC-PA 2 in mil: a spot mean exactly 80 % of the minimum")
            << QStringList{"3.15", "3.15", "3.30", "5.00", "5.00", "5.00"} << "mil" << 3 << 0.0 << 4.0 << 6.0 << "PASS"
            << QStringList{"PA 2 area mean", "4.10 mil", "3.20 mil – 7.20 mil", "1 (1–3)", "3.20", "2 (4–6)"};
    }

    void importedAndJudged()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, unit);
        // Five columns for each row: number, a time one second later for each row, the value as
        // text, the unit and the basis.
        QStandardItemModel rows(values.size(), 5);
        for (int r = 0; r < values.size(); ++r) {
            const QStringList cells{QString::number(r + 1), QString("2026-03-01 09:30:%1").arg(r, 2, 10, QChar('0')),
                                    values.at(r), unit, "Fe"};
            for (int c = 0; c < cells.size(); ++c)
                rows.setData(rows.index(r, c), cells.at(c));
        }
        // The readings workbook is written first and then imported through the window, as a user's
        // file would be.
        QVERIFY(WorkbookWriter::forReadings().write(path("readings.xlsx"), rows));
        answerModals({[this](QWidget *dialog) { chooseFile(dialog, path("readings.xlsx")); },
                      clickMessageBox(QMessageBox::Ok)});
        w.trigger("actionImport");

        QFETCH(int, ruleSet);
        QFETCH(double, ndft);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        page()->findChild<QComboBox *>("cbRuleSet")->setCurrentIndex(ruleSet);
        page()->findChild<QDoubleSpinBox *>("spnNdft")->setValue(ndft);
        // A zero limit leaves its check box off; the spin box is still set.
        page()->findChild<QCheckBox *>("chkMinimum")->setChecked(minimum > 0);
        page()->findChild<QDoubleSpinBox *>("spnMinimum")->setValue(minimum);
        page()->findChild<QCheckBox *>("chkMaximum")->setChecked(maximum > 0);
        page()->findChild<QDoubleSpinBox *>("spnMaximum")->setValue(maximum);
        w.window->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(3);
        QFETCH(QString, verdict);
        // QTRY_COMPARE retries until the label matches or it times out.
        QTRY_COMPARE(page()->findChild<QLabel *>("lblVerdict")->text(), verdict);

        QCOMPARE(writeReport(), saved("inspection.pdf"));
        const QString report = pdfText(path("inspection.pdf")).simplified();
        QVERIFY2(report.contains("Verdict " + verdict), qPrintable(report.left(2000)));
        exportWorkbook("judged.xlsx");
        const QString summary = QString::fromUtf8(member(path("judged.xlsx"), "xl/worksheets/sheet2.xml"));
        // In the sheet's XML, the verdict must be a cell's whole text, between tags.
        QVERIFY(summary.contains(">" + verdict + "<"));
        QFETCH(QStringList, reported);
        for (const QString &text : reported)
            QVERIFY2(report.contains(text), qPrintable(text + " in " + report.left(3000)));
    }

    void importRestoresInspection_data()
    {
        QTest::addColumn<QString>("settingsJson");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<Exclusions>("exclusions"); // by reading index

        // Single quotes are turned into double quotes before parsing. The area "=A1" and the
        // excluded reason starting with "=" and holding quotes are texts a spreadsheet could read
        // as formulas.
        QTest::newRow("ISO 19840 with roughness and job details")
            << "{'ruleSet': 1, 'ndft': 125, 'roughness': 25, 'project': 'Dock, bay 4', 'structure': 'Hull',"
               " 'area': '=A1', 'inspector': 'K. Reed', 'gauge': 'SN 1', 'notes': 'two\\nlines'}" << true
            << Exclusions();
        QTest::newRow("IMO PSPC with a maximum") << "{'ruleSet': 2, 'ndft': 110.5, 'maximum': 400}" << true
                                                 << Exclusions();
        QTest::newRow("SSPC-PA 2, five per spot") << "{'ruleSet': 3, 'ndft': 150, 'spotSize': 5}" << true
                                                  << Exclusions();
        QTest::newRow("SSPC-PA 2 with readings excluded")
            << "{'ruleSet': 3, 'ndft': 110, 'spotSize': 3}" << true
            << Exclusions{{1, "On a weld or edge"}, {2, "Probe misplaced"}, {20, "=cut, \"edge\""}};
        QTest::newRow("limits only") << "{'minimum': 105, 'maximum': 108.5}" << true << Exclusions();
        QTest::newRow("limits only, the readings out of them excluded")
            << "{'minimum': 102, 'maximum': 130}" << true
            << Exclusions{{0, "Repeat reading"}, {1, "Repeat reading"}, {38, "Probe misplaced"}};
        // Job details with no requirements write no Summary sheet, so the import brings back
        // default settings.
        QTest::newRow("job details alone: no Summary") << "{'project': 'Unjudged'}" << false << Exclusions();
    }

    // Exported and imported again, an item comes back with its settings and
    // the same verdict and figures; without a Summary sheet it has none.
    void importRestoresInspection()
    {
        QFETCH(QString, settingsJson);
        QFETCH(bool, restored);
        QFETCH(Exclusions, exclusions);

        // The fixture marks every OL reading with 1; those whose text holds -OL are set to -1
        // here, and the rest keep their mark.
        prepare(40, false);
        // The over-range readings as the gauge gives them, "-OL" below range.
        for (DmmData *reading : w.item(w.node(1, 0))->dataList())
            reading->setOverRange(reading->textUm().contains("-OL") ? -1 : reading->overRange());
        const InspectionSettings settings = InspectionSettings::fromJson(settingsJson.replace('\'', '"'));
        w.item(w.node(1, 0))->setInspection(settings);
        for (auto it = exclusions.cbegin(); it != exclusions.cend(); ++it)
            QVERIFY(w.item(w.node(1, 0))->setExclusion(it.key(), it.value()));
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        // Collects the verdict label and every cell of the rules tree, the figures that must read
        // the same after the round trip.
        const auto judged = [this] {
            QStringList texts{w.window->findChild<QLabel *>("lblVerdict")->text()};
            auto *rules = w.window->findChild<QTreeWidget *>("twRules");
            for (int r = 0; r < rules->topLevelItemCount(); ++r)
                for (int c = 0; c < rules->columnCount(); ++c)
                    texts << rules->topLevelItem(r)->text(c);
            return texts;
        };
        const QStringList exported = judged();
        exportWorkbook("inspected.xlsx");

        answerModals({[this](QWidget *dialog) { chooseFile(dialog, path("inspected.xlsx")); },
                      clickMessageBox(QMessageBox::Ok)});
        w.trigger("actionImport");
        // The import lands as the second item of the group.
        ItemData *imported = w.item(w.node(1, 1));
        QCOMPARE(imported->name(), QString("Import1"));
        QCOMPARE(imported->dataList().size(), 40);
        // Without a Summary sheet, the imported item has default settings and its figures are not
        // compared.
        QCOMPARE(imported->inspection(), restored ? settings : InspectionSettings());
        if (restored)
            QCOMPARE(judged(), exported);
        Exclusions importedExclusions;
        // Gathers the excluded readings by index with their reasons, to compare with the
        // exclusions set before export.
        for (int i = 0; i < imported->dataList().size(); ++i) {
            if (imported->dataList().at(i)->isExcluded())
                importedExclusions.insert(i, imported->dataList().at(i)->exclusionReason());
        }
        QCOMPARE(importedExclusions, exclusions);
    }

    // The gauge behind an item's readings, its register entry and its
    // checks come back with the workbook into a session that never saw them.
    void gaugeRecordComesBack()
    {
        SessionGauges *gauges = w.window->findChild<Session *>()->gauges();
        // The register gets a gauge, and the session is told that this gauge is connected, before
        // the check and the live readings are added.
        QVERIFY(gauges->putGauge({"FT-3", "MG-1", "P-7", "CAL-12", QDate(2026, 1, 5), QDate(2027, 1, 5), {1, 2, "um"}}));
        gauges->setConnected({"FT-3", "MG-1", "2.1", "P-7", {}});
        const QDateTime start(QDate(2026, 5, 4), QTime(13, 0));
        GaugeCheck check = foilCheck("MG-1", start, 251);
        QVERIFY(gauges->addCheck(check));
        ItemData *item = newItem("Deck", 0);
        w.activate(w.node(1, 0));
        Session *session = w.window->findChild<Session *>();
        session->startRecording();
        for (int i = 1; i <= 5; ++i)
            QVERIFY(session->addLiveReading(makeReading(140 + i, "um", "Fe", start.addSecs(60 * i))));
        session->stopRecording();
        // A second check an hour after the first reads 280, after all the readings.
        check.read = 280;
        check.time = start.addSecs(3600);
        QVERIFY(gauges->addCheck(check));
        const GaugeRecord record = gauges->recordOf(item);
        QCOMPARE(record.checks.size(), 2);
        // The record holds both checks and no valid coverage, and the same must hold after import.
        QVERIFY(!record.coverage.isValid());
        exportWorkbook("gauged.xlsx");

        // A new window and session that have never seen the gauge or its checks.
        w.closeWindow();
        w.openConnected();
        answerModals({[this](QWidget *dialog) { chooseFile(dialog, path("gauged.xlsx")); },
                      clickMessageBox(QMessageBox::Ok)});
        w.trigger("actionImport");
        SessionGauges *fresh = w.window->findChild<Session *>()->gauges();
        ItemData *imported = w.item(w.node(1, 1));
        QCOMPARE(imported->name(), QString("Import1"));
        // The record rebuilt from the workbook equals the one taken before export, and the page
        // shows NOT VALID.
        QVERIFY(fresh->recordOf(imported) == record);
        QVERIFY(!fresh->recordOf(imported).coverage.isValid());
        QCOMPARE(w.label("lblVerdict"), QString("NOT VALID"));
    }

    // The report lists each excluded reading with its reason, brackets it
    // among the readings and counts it nowhere.
    void reportListsExcludedReadings()
    {
        prepare(40, true);
        // Index 4 is the fifth reading, 104 at 09:30:04, which leaves 39 counted.
        QVERIFY(w.item(w.node(1, 0))->setExclusion(4, "On a weld or edge"));
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        QCOMPARE(writeReport(), saved("inspection.pdf"));
        const QString file = path("inspection.pdf");
        const QString first = pdfText(file, 1);
        QVERIFY(first.contains("1 reading excluded, not counted"));
        QVERIFY(first.contains(QRegularExpression("Readings\\s+39\\b")));
        const QString all = pdfText(file);
        // The excluded table gives its number, time, value and reason, and among the readings it
        // shows with its value in brackets.
        QVERIFY(all.contains(QRegularExpression("Excluded readings — Measure1\\s+No.\\s+Time\\s+Value \\(µm\\)\\s+Reason\\s+"
                                                "5\\s+2026-03-01 09:30:04\\s+104(\\.0)?\\s+On a weld or edge")));
        QVERIFY(all.contains(QRegularExpression("\\b5\\s+09:30:04\\s+\\(104(\\.0)? µm\\)")));
    }

    // With no report settings, or none that say anything, the report is
    // the same to the byte.
    void reportWithoutSettingsUnchanged()
    {
        prepare(300, true);
        const QString settingsFile = ReportSettings::defaultFile();
        QDir().mkpath(QFileInfo(settingsFile).path());
        // A null array leaves no file at all, "{}" writes an empty object, and the third text is
        // cut-off JSON.
        const auto writeSettings = [&](const QByteArray &json) {
            QFile::remove(settingsFile);
            QFile file(settingsFile);
            if (!json.isNull() && file.open(QIODevice::WriteOnly))
                file.write(json);
        };
        const auto bytes = [this](const QString &name) {
            QFile file(path(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // The report carries its time to the second: all three are written
        // within one.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const qint64 second = QDateTime::currentSecsSinceEpoch();
            for (const char *name : {"none.pdf", "empty.pdf", "broken.pdf"})
                QFile::remove(path(name));
            writeSettings(QByteArray());
            writeReport("none.pdf");
            writeSettings("{}");
            writeReport("empty.pdf");
            writeSettings("{\"company\": ");
            writeReport("broken.pdf");
            if (QDateTime::currentSecsSinceEpoch() == second)
                break;
        }
        QFile::remove(settingsFile);
        QVERIFY(!bytes("none.pdf").isEmpty());
        // Empty settings and unreadable settings give the same bytes as no settings file.
        QCOMPARE(bytes("empty.pdf"), bytes("none.pdf"));
        QCOMPARE(bytes("broken.pdf"), bytes("none.pdf"));
    }

    // The firm's header on every page, client and references on the first,
    // the sign-off on a last page of its own.
    void reportWithLetterhead()
    {
        prepare(2000, true);
        QCOMPARE(writeReport("plain.pdf"), saved("plain.pdf"));
        const int plainPages = pdfPageCount(path("plain.pdf"));

        // A 400×200 red logo, whose colour can be found in the rendered corner of each page.
        QImage logo(400, 200, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(path("logo.png")));
        ReportSettings settings = letterheadSettings();
        QString error;
        settings.logo = ReportSettings::readLogo(path("logo.png"), &error);
        QVERIFY(settings.save(ReportSettings::defaultFile(), &error));
        const QString message = writeReport("letterhead.pdf");
        QFile::remove(ReportSettings::defaultFile());
        QCOMPARE(message, saved("letterhead.pdf"));

        const QString file = path("letterhead.pdf");
        const int pages = pdfPageCount(file);
        // The letterhead takes room, so the same readings need more pages than the plain report.
        QVERIFY2(pages > plainPages, qPrintable(QString("%1 %2").arg(pages).arg(plainPages)));
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(file, page);
            QVERIFY2(text.contains("Reed & Daughters Coatings") && text.contains("2100 Portby"),
                     qPrintable(QString::number(page)));
            QVERIFY(text.contains(QRegularExpression(QString("\\b%1\\s*/\\s*%2\\b").arg(page).arg(pages))));
            // The logo: red at the page's top left.
            runChecked("pdftoppm", {"-png", "-singlefile", "-r", "20", "-f", QString::number(page), "-l",
                                    QString::number(page), "-x", "0", "-y", "0", "-W", "60", "-H", "40", file,
                                    path("corner")});
            const QImage picture(path("corner.png"));
            QVERIFY(!picture.isNull());
            bool red = false;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    red = red || (qRed(picture.pixel(x, y)) > 200 && qGreen(picture.pixel(x, y)) < 50);
            QVERIFY2(red, qPrintable(QString::number(page)));
        }
        const QString first = pdfText(file, 1);
        for (const char *text : {"DFT survey", "Northern Shipyard", "Proc. 12-7, rev. C", "Harbour crane 3", "PASS"})
            QVERIFY2(first.contains(text), text);
        // The settings' own title is on the first page and the default heading is not.
        QVERIFY(!first.contains("Coating thickness inspection report"));
        // The sign-off is on the last page only, not on the page before it.
        QVERIFY(!pdfText(file, pages - 1).contains("Inspected by"));
        const QString last = pdfText(file, pages);
        for (const char *text : {"Inspected by", "K. Reed", "2026-03-02", "Reviewed by", "A. Lind", "Signature"})
            QVERIFY2(last.contains(text), text);
    }
};

MERIDO_TEST_MAIN(TestInspectionExports)
#include "tst_inspectionexports.moc"
