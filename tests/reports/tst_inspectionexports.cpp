#include "app/widget.h"
#include "inspection/inspectionpage.h"
#include "inspection/inspectionreport.h"
#include "reportfixtures.h"
#include "reports/workbookwriter.h"
#include "reports/ziparchive.h"
#include "support/windowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QDir>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>


// The inspection report and the "Summary" sheet, written through the window.
class TestInspectionExports : public QObject
{
    Q_OBJECT

    WindowDriver w;
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString &name) { return dir->filePath(name); }
    InspectionPage *page() { return w.window->findChild<InspectionPage *>(); }

    // Measure1 holds readings of 100, 101, ... um (two of them over range)
    // and, optionally, the requirements NDFT 120 um with ISO 19840.
    void prepare(int readings, bool withRequirements)
    {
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
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
    }

    QString writeReport(const QString &name = "inspection.pdf")
    {
        QString message;
        answerModals({[this, name](QWidget *dialog) { chooseFile(dialog, path(name)); },
                      clickMessageBox(QMessageBox::Ok, &message)});
        page()->findChild<QPushButton *>("btnReport")->click();
        return message;
    }

    QString saved(const QString &name)
    {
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
        archive.read(name, 1 << 24, &contents);
        return contents;
    }

    void exportWorkbook(const QString &name)
    {
        answerModals({[](QWidget *dialog) {
                          dialog->findChild<QRadioButton *>("rbTable")->click();
                          dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                      },
                      [this, name](QWidget *dialog) { chooseFile(dialog, path(name)); },
                      clickMessageBox(QMessageBox::Ok)});
        w.trigger("actionExport");
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        w.openConnected();
    }

    void cleanup() { delete w.window; }

    void reportReadsLikeADocument()
    {
        // 100 .. 1099 um against NDFT 120: the 20 readings below 120 are
        // 2 % of all, the mean is far above, nothing below 96; PASS.
        prepare(1000, true);
        QCOMPARE(writeReport(), saved("inspection.pdf"));
        const QString file = path("inspection.pdf");
        const int pages = pdfPageCount(file);
        QVERIFY2(pages >= 2 && pages < 10, qPrintable(QString::number(pages)));

        const QString first = pdfText(file, 1);
        for (const QString &text : QStringList{"Harbour crane 3", "ISO 19840", "PASS", "2026-03-01 09:30:00", "2026-03-01 09:46:39",
                                    "Fe, NFe", "Readings from 80 % to below 100 % of NDFT"})
            QVERIFY2(first.contains(text), qPrintable(text));
        QVERIFY(first.contains(QRegularExpression("Over range\\s+2\\b")));
        QVERIFY(first.contains(QRegularExpression(QString("\\b1\\s*/\\s*%1\\b").arg(pages))));
        const QString last = pdfText(file, pages);
        QVERIFY(last.contains(QRegularExpression(QString("\\b%1\\s*/\\s*%1\\b").arg(pages))));
        QVERIFY(last.contains("1000"));
        // Out-of-limit readings are marked: none below 96 here.
        QVERIFY(!pdfText(file).contains(" *"));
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
        QVERIFY(runWithFileSizeLimit(4096, [&] { message = writeReport("full.pdf"); }));
        QCOMPARE(message, QString("The inspection report could not be saved."));
        QCOMPARE(QDir(dir->path()).entryList({"full*"}, QDir::Files), QStringList());
#endif
    }

    void reportMarksOutOfLimitValues()
    {
        prepare(30, true);
        page()->findChild<QDoubleSpinBox *>("spnNdft")->setValue(130); // 80 % is 104: 100, 103 below (101, 102 over range)
        QCOMPARE(writeReport(), saved("inspection.pdf"));
        const QString text = pdfText(path("inspection.pdf"));
        QVERIFY(text.contains("FAIL"));
        QCOMPARE(text.count(QRegularExpression("\\b\\d+ \\*")), 2);
        QVERIFY(text.contains("OL"));
    }

    // Job details typed just before saving are in the report and the
    // Summary sheet, though typing them needs no recount.
    void jobDetailsTypedLastAreWritten()
    {
        prepare(20, true);
        auto *project = page()->findChild<QLineEdit *>("edtProject");
        project->selectAll();
        QTest::keyClicks(project, "Dry dock 7");
        QCOMPARE(writeReport(), saved("inspection.pdf"));
        QVERIFY(pdfText(path("inspection.pdf"), 1).contains("Dry dock 7"));
        exportWorkbook("inspected.xlsx");
        QVERIFY(member(path("inspected.xlsx"), "xl/worksheets/sheet2.xml").contains("Dry dock 7"));
    }

    void paperFollowsTheLocale()
    {
        QCOMPARE(InspectionReport::pageSizeFor(QLocale(QLocale::English, QLocale::UnitedStates)), QPageSize::Letter);
        QCOMPARE(InspectionReport::pageSizeFor(QLocale(QLocale::German, QLocale::Germany)), QPageSize::A4);
    }

    void summarySheetOnlyWithRequirements()
    {
        prepare(20, false);
        exportWorkbook("plain.xlsx");
        QVERIFY(!member(path("plain.xlsx"), "xl/workbook.xml").contains("Summary"));

        w.item(w.node(1, 0))->setInspection(InspectionSettings::fromJson("{\"ndft\":120,\"ruleSet\":1}"));
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        exportWorkbook("inspected.xlsx");
        QVERIFY(member(path("inspected.xlsx"), "xl/workbook.xml").contains("name=\"Summary\""));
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

        QTest::newRow("ISO 19840: mean exactly the NDFT")
            << QStringList{"267", "252", "261", "254", "258", "208"} << "um" << 1 << 250.0 << 0.0 << 0.0 << "PASS"
            << QStringList{"Mean", "250.0 µm", "at least 250.0 µm", "less than 20 %", "Readings 6"};
        QTest::newRow("ISO 19840: OL above the maximum")
            << QStringList{"120", "130", "140", "OL"} << "um" << 1 << 100.0 << 0.0 << 300.0 << "FAIL"
            << QStringList{"Readings above the maximum", "1 (25.0 %)", "none above 300.0", "Readings 4", "Above maximum 1 (25.0 %)"};
        QTest::newRow("ISO 19840: -OL not judged")
            << QStringList{"120", "-OL", "130", "140"} << "um" << 1 << 100.0 << 0.0 << 0.0 << "PASS"
            << QStringList{"1 reading over range not judged", "Over range 1"};
        QTest::newRow("SSPC-PA 2 in mil: a spot mean exactly 80 % of the minimum")
            << QStringList{"3.15", "3.15", "3.30", "5.00", "5.00", "5.00"} << "mil" << 3 << 0.0 << 4.0 << 6.0 << "PASS"
            << QStringList{"Area mean", "4.10 mil", "3.20 mil – 7.20 mil", "1 (1–3)", "3.20", "2 (4–6)"};
    }

    void importedAndJudged()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, unit);
        QStandardItemModel rows(values.size(), 5);
        for (int r = 0; r < values.size(); ++r) {
            const QStringList cells{QString::number(r + 1), QString("2026-03-01 09:30:%1").arg(r, 2, 10, QChar('0')),
                                    values.at(r), unit, "Fe"};
            for (int c = 0; c < cells.size(); ++c)
                rows.setData(rows.index(r, c), cells.at(c));
        }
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
        page()->findChild<QCheckBox *>("chkMinimum")->setChecked(minimum > 0);
        page()->findChild<QDoubleSpinBox *>("spnMinimum")->setValue(minimum);
        page()->findChild<QCheckBox *>("chkMaximum")->setChecked(maximum > 0);
        page()->findChild<QDoubleSpinBox *>("spnMaximum")->setValue(maximum);
        w.window->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(3);
        QFETCH(QString, verdict);
        QTRY_COMPARE(page()->findChild<QLabel *>("lblVerdict")->text(), verdict);

        QCOMPARE(writeReport(), saved("inspection.pdf"));
        const QString report = pdfText(path("inspection.pdf")).simplified();
        QFile::copy(path("inspection.pdf"), "/tmp/i18-report-" + QString(QTest::currentDataTag()).left(12) + ".pdf"); // SCRATCH
        QVERIFY2(report.contains("Verdict " + verdict), qPrintable(report.left(2000)));
        exportWorkbook("judged.xlsx");
        const QString summary = QString::fromUtf8(member(path("judged.xlsx"), "xl/worksheets/sheet2.xml"));
        QVERIFY(summary.contains(">" + verdict + "<"));
        QFETCH(QStringList, reported);
        for (const QString &text : reported)
            QVERIFY2(report.contains(text), qPrintable(text + " in " + report.left(3000)));
    }
};

MERIDO_TEST_MAIN(TestInspectionExports)
#include "tst_inspectionexports.moc"
