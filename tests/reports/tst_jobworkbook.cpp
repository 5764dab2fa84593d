/*
 * Checks that a job written by JobWorkbook::write reads back as the same areas, through its
 * Summary sheet and one sheet per area. sheetNames is table-driven: each row gives a list of area
 * names and the sheet names the whole list must turn into. roundTrip writes three areas, reads the
 * summary with WorkbookReader and readSummary, and imports each area sheet through WorkbookImport.
 * It then puts the summary's exclusions back on the imported readings and compares readings and
 * verdicts with what was written. Last it checks raw sheet cells and the CSV that
 * ReadingsCsv::writeJob makes for the same areas.
 */
#include "device/dmmdata.h"
#include "inspection/areaverdict.h"
#include "inspection/inspectionstatistics.h"
#include "items/itemdata.h"
#include "reports/jobworkbook.h"
#include "reports/readingscsv.h"
#include "reports/workbookimport.h"
#include "reports/workbookreader.h"
#include "support/testsupport.h"
#include "support/gaugefixtures.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// A job written as one workbook reads back as the same areas: readings,
// requirements, job details, exclusions and so the same verdicts. The area
// sheets hold values a spreadsheet can count with, and the sheet names are
// ones a spreadsheet takes.
class TestJobWorkbook : public QObject
{
    Q_OBJECT

    // Readings of `area` as written to a job workbook and read back.
    struct ReadBack
    {
        // Owned by the caller, which deletes them with qDeleteAll once they are compared.
        QList<DmmData *> readings;
        // Reading numbers in the same order as readings, used to find the reading a summary
        // exclusion names.
        QVector<int> numbers;
        QString unit;
        // Empty on success; "timed out" when the import does not finish.
        QString error;
    };

    // The import runs on its own and reports through finished, so the spy waits for that signal
    // before the results are taken.
    static ReadBack readArea(const QString &fileName, const QString &sheet)
    {
        WorkbookImport import;
        QSignalSpy finished(&import, &WorkbookImport::finished);
        import.start(fileName, sheet);
        // Waits at most 10000 ms; on timeout the error is set, so the caller's empty-error check
        // fails instead of hanging.
        if (!finished.wait(10000))
            return {{}, {}, {}, QStringLiteral("timed out")};
        return {import.takeReadings(), import.numbers(), import.shownUnit(), import.errorString()};
    }

    static QString verdictOf(const QList<DmmData *> &readings, const QString &unit, const InspectionSettings &settings)
    {
        // Statistics first, then the verdict from them, the same path for written and read
        // readings.
        const AreaVerdict verdict = AreaVerdict::of(InspectionStatistics::of(readings, unit, settings));
        // Outcome and missing text in one string, so one comparison covers both.
        return verdict.outcomeText() + QLatin1Char(' ') + verdict.missing;
    }

    static DmmData *reading(double um, const QString &unit, int second)
    {
        // Every reading has Fe basis and the same base time plus `second` seconds, so no two
        // readings in an area share a time.
        return makeReading(um, unit, QStringLiteral("Fe"), QDateTime(QDate(2026, 3, 1), QTime(9, 30)).addSecs(second));
    }

private slots:
    void sheetNames_data()
    {
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("sheets");
        QTest::newRow("plain names stay") << QStringList{"Area 1", "Shell course 2"}
                                          << QStringList{"Area 1", "Shell course 2"};
        // Each refused character becomes '_', so "[3]:" gives "_3__" and a tab gives '_'.
        QTest::newRow("refused characters")
            << QStringList{"Tank [3]: roof*?", "a/b\\c", "tab\there"}
            << QStringList{"Tank _3__ roof__", "a_b_c", "tab_here"};
        // A name longer than 31 characters keeps only its first 31.
        QTest::newRow("cut to 31 characters")
            << QStringList{"Area 1 - shell course 2 north side, lower strake"}
            << QStringList{"Area 1 - shell course 2 north s"};
        // Apostrophes come off both ends only; "''" is left empty and so gets "Area", while the
        // inner one in "it's" stays.
        QTest::newRow("no apostrophe at either end")
            << QStringList{"'quoted'", "''", "it's"} << QStringList{"quoted", "Area", "it's"};
        // An empty or blank name becomes "Area"; the second such name clashes with it and becomes
        // "Area (2)".
        QTest::newRow("empty") << QStringList{QString(), "   "} << QStringList{"Area", "Area (2)"};
        // Names equal when letter case is ignored clash; each later one gets " (n)", n counting
        // from 2, and keeps its own case.
        QTest::newRow("the same, letter case aside, numbered")
            << QStringList{"Deck", "deck", "DECK"} << QStringList{"Deck", "deck (2)", "DECK (3)"};
        // Summary and History are taken by the workbook, so even the first "Summary" is numbered;
        // "summary" is then the third such name and gets (3).
        QTest::newRow("names the workbook keeps are taken")
            << QStringList{"Summary", "summary", "History"} << QStringList{"Summary (2)", "summary (3)", "History (2)"};
        // The second name, cut to 31 characters, equals the first; " (2)" takes 4 characters, so
        // the name is cut to 27 first: "Area 1 - shell course 2 nor" plus " (2)" is 31.
        QTest::newRow("long and the same: cut before the number")
            << QStringList{"Area 1 - shell course 2 north side", "Area 1 - shell course 2 north side B"}
            << QStringList{"Area 1 - shell course 2 north s", "Area 1 - shell course 2 nor (2)"};
        // Clashes are found after the replacements, so three different inputs all end up as a_b.
        QTest::newRow("made the same by the rules")
            << QStringList{"a:b", "a/b", "a_b"} << QStringList{"a_b", "a_b (2)", "a_b (3)"};
        // 30 'x', one character outside 16 bits held as two QChars, then 'y': the pair counts as
        // one character, so the 31 characters kept end with the whole pair and 'y' is cut.
        QTest::newRow("characters beyond 16 bits count once")
            << QStringList{QString(30, 'x') + QString::fromUtf8("\xF0\x9F\x94\xA9") + "y"}
            << QStringList{QString(30, 'x') + QString::fromUtf8("\xF0\x9F\x94\xA9")};
    }

    void sheetNames()
    {
        QFETCH(QStringList, areas);
        QFETCH(QStringList, sheets);
        // The whole list goes in at once, because numbering depends on the names before.
        QCOMPARE(JobWorkbook::sheetNames(areas), sheets);
    }

    // Three areas under different rules and units, one with an exclusion,
    // one with an over-range reading.
    void roundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fileName = dir.filePath("job.xlsx");

        InspectionSettings sspc;
        sspc.job = {"Tank 3 repaint", "Tank 3", "Shell", "A. Inspector", "G1", "primer"};
        sspc.ruleSet = RuleSet::SspcPa2;
        sspc.ndft = 120;
        sspc.hasMinimum = true;
        sspc.minimum = 100;
        sspc.areaSize = 10;
        // Copies the SSPC settings and changes only rule set, roughness and area.
        InspectionSettings iso = sspc;
        iso.ruleSet = RuleSet::Iso19840;
        iso.roughness = 10;
        iso.job.area = "Roof";
        // Limits only, in mil: no minimum, a maximum of 8 and area size 0.
        InspectionSettings limits = sspc;
        limits.ruleSet = RuleSet::LimitsOnly;
        limits.unit = "mil";
        limits.ndft = 5;
        limits.hasMinimum = false;
        limits.minimum = 0;
        limits.hasMaximum = true;
        limits.maximum = 8;
        limits.areaSize = 0;
        limits.job.area = "Bottom";

        QList<DmmData *> shell, roof, bottom;
        for (int i = 0; i < 15; ++i)
            shell << reading(110 + i * 3, "um", i);
        // The fifth reading, number 5, is excluded; the sheet and CSV checks below look for it.
        shell[4]->setExclusion("on a weld");
        for (int i = 0; i < 6; ++i)
            roof << reading(130 + i, "um", 100 + i);
        // Inserted at index 2, so the roof has 7 readings and the over-range one is number 3.
        roof.insert(2, makeOverRangeReading(1));
        for (int i = 0; i < 5; ++i)
            bottom << reading(125 + i * 20, "mil", 200 + i);
        // The roof was measured with a registered gauge, checked before and after.
        GaugeRecord roofGauge;
        roofGauge.gauges << RegisteredGauge{"FT-3", "MG-1", "P-7", "CAL-12", QDate(2026, 1, 5), QDate(2027, 1, 5),
                                            {1, 2, "um"}};
        for (int minutes : {-5, 20})
            roofGauge.checks << foilCheck("MG-1", roof.first()->time().addSecs(60 * minutes), 252);
        // "Shell: east" holds a colon, so its sheet name differs from the area name.
        const QList<JobWorkbook::Area> areas{{"Shell: east", sspc, "um", shell, {}},
                                             {"Roof", iso, "um", roof, roofGauge},
                                             {"Bottom", limits, "mil", bottom, {}}};
        const JobRecord record{"Tank 3 repaint", "Harbour Fuels", "PO 4471", "R-2026-031", "SSPC-PA 2",
                               "Tank 3", {"A. Inspector", "2026-12-13"}, {"B. Reviewer", ""}};
        QString error;
        QVERIFY2(JobWorkbook::write(fileName, record, areas, &error), qPrintable(error));

        // The reader is given the summary's columns before it reads the Summary sheet.
        WorkbookReader summaryReader(JobWorkbook::summaryColumns);
        QVERIFY2(summaryReader.read(fileName, "Summary"), qPrintable(summaryReader.errorString()));
        const JobWorkbook::Summary job = JobWorkbook::readSummary(summaryReader.rows(), summaryReader.firstRowNumber());
        QVERIFY(job.found);
        QCOMPARE(job.job, QString("Tank 3 repaint"));
        // The job record read back must equal the written one.
        QCOMPARE(job.record, record);
        QCOMPARE(job.areas.size(), areas.size());
        for (int a = 0; a < areas.size(); ++a) {
            const JobWorkbook::Area &written = areas.at(a);
            const JobWorkbook::SummaryArea &read = job.areas.at(a);
            QCOMPARE(read.name, written.name);
            QVERIFY(read.summary.found);
            QVERIFY2(read.summary.faults.isEmpty(), qPrintable(read.summary.faults.join('\n')));
            QCOMPARE(read.summary.settings, written.settings);
            QVERIFY(read.summary.gauge == written.gauge);

            ReadBack back = readArea(fileName, read.sheet);
            QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
            QCOMPARE(back.unit, written.unit);
            QCOMPARE(back.readings.size(), written.readings.size());
            // The summary keeps exclusions as reading number and reason; indexOf on numbers finds
            // the imported reading each one belongs to.
            for (auto it = read.summary.exclusions.cbegin(); it != read.summary.exclusions.cend(); ++it)
                back.readings.at(back.numbers.indexOf(it.key()))->setExclusion(it.value());
            for (int i = 0; i < back.readings.size(); ++i) {
                const DmmData *was = written.readings.at(i);
                const DmmData *is = back.readings.at(i);
                QCOMPARE(is->time(), was->time());
                QCOMPARE(is->unit(), was->unit());
                // Both texts are made in the written unit, so the values are compared as shown.
                QCOMPARE(ItemData::textIn(is, was->unit()), ItemData::textIn(was, was->unit()));
                QCOMPARE(is->overRange(), was->overRange());
                QCOMPARE(is->exclusionReason(), was->exclusionReason());
            }
            // The verdict from read settings and readings must match the one from the written
            // ones.
            QCOMPARE(verdictOf(back.readings, written.unit, read.summary.settings),
                     verdictOf(written.readings, written.unit, written.settings));
            qDeleteAll(back.readings);
        }

        // The values are numbers, an over-range one empty with its text
        // beside it, and whether each reading counts can be filtered on.
        WorkbookReader roofSheet(9);
        QVERIFY(roofSheet.read(fileName, job.areas.at(1).sheet));
        const QVector<QVector<QVariant>> rows = roofSheet.rows();
        // A header row plus the 7 roof readings.
        QCOMPARE(rows.size(), 1 + roof.size());
        // The value column is a Double, so a spreadsheet can compute with it; the first roof
        // reading is 130.
        QCOMPARE(rows.at(1).value(2).type(), QVariant::Double);
        QCOMPARE(rows.at(1).value(2).toDouble(), 130.0);
        // Row 3 is the inserted over-range reading: its value cell is empty and column 5 holds
        // "OL".
        QVERIFY(!rows.at(3).value(2).isValid());
        QCOMPARE(rows.at(3).value(5).toString().trimmed(), QString("OL"));
        WorkbookReader shellSheet(9);
        QVERIFY(shellSheet.read(fileName, job.areas.at(0).sheet));
        // The colon in "Shell: east" became '_'.
        QCOMPARE(job.areas.at(0).sheet, QString("Shell_ east"));
        // Row 5 is reading 5, the excluded one: column 7 says it does not count and column 8 gives
        // its reason; row 6 counts.
        QCOMPARE(shellSheet.rows().at(5).value(7).toString(), QString("No"));
        QCOMPARE(shellSheet.rows().at(5).value(8).toString(), QString("on a weld"));
        QCOMPARE(shellSheet.rows().at(6).value(7).toString(), QString("Yes"));

        // The job's CSV table: job and area lead every line.
        QBuffer csv;
        csv.open(QIODevice::WriteOnly);
        QVERIFY(ReadingsCsv::writeJob(&csv, "Tank 3, repaint", areas));
        // Lines end in CRLF, so after splitting on '\n' each line still ends in '\r'.
        const QList<QByteArray> lines = csv.data().split('\n');
        QCOMPARE(lines.first(), QByteArray("Job,Area,No.,Time,Value,Unit,Basis,Over range,Excluded,Reason\r"));
        QVERIFY(lines.at(5).startsWith("\"Tank 3, repaint\",Shell: east,5,"));
        QVERIFY(lines.at(5).endsWith(",yes,on a weld\r"));
        QVERIFY(lines.at(16).startsWith("\"Tank 3, repaint\",Roof,1,"));
        // The last '\n' leaves one empty piece, hence the final + 1.
        QCOMPARE(lines.size(), 1 + shell.size() + roof.size() + bottom.size() + 1);

        qDeleteAll(shell);
        qDeleteAll(roof);
        qDeleteAll(bottom);
    }

    // A single item's workbook is no job's; its summary is left to the
    // single import.
    void singleItemSummaryIsNoJob()
    {
        // Rows shaped like a single item's summary, led by "Item".
        const QVector<QVector<QVariant>> rows{{"Item", "Measure1"}, {"Project", "Tank 3"}, {"Rule set", "Limits only"}};
        QVERIFY(!JobWorkbook::readSummary(rows).found);
    }
};

QTEST_GUILESS_MAIN(TestJobWorkbook)
#include "tst_jobworkbook.moc"
