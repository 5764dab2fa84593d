/*
 * Tests the job side of an inspection: AreaVerdict for an area whose sampling plan is not yet met,
 * overallOutcome across a job's areas, and JobReport's cover lines, inspector list and page
 * layout. Each test builds JobArea values through area(), which makes the readings, keeps them in
 * owned for cleanup to delete, and computes the area's InspectionStatistics from the settings. The
 * page tests write the PDF to a temporary file and read it back through the pdftotext tool, one
 * text per page, so they need that tool installed.
 */
#include "device/dmmdata.h"
#include "inspection/areaverdict.h"
#include "reports/jobreport.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// The verdict of an area while its sampling plan is short, the verdict over
// a job's areas, and the job report's cover table against figures worked
// out by hand and as the PDF's text reads.
class TestJobReport : public QObject
{
    Q_OBJECT

    QList<DmmData *> owned;

    JobArea area(const QString &name, const InspectionSettings &settings, const QList<double> &micrometres)
    {
        // The statistics field starts from the settings alone and is replaced below once the
        // readings are in.
        JobArea area{name, {}, InspectionStatistics(settings), {}, {}};
        for (double um : micrometres) {
            owned << makeReading(um);
            area.readings << owned.last();
        }
        // Statistics are computed over the area's readings in the settings' unit.
        area.statistics = InspectionStatistics::of(area.readings, settings.unit, settings);
        return area;
    }

    // IMO PSPC at an NDFT of 100 with a filled-in job; areaSize sets the sampling plan, and 0
    // leaves the area without one.
    static InspectionSettings imo(double areaSize)
    {
        InspectionSettings settings;
        settings.ruleSet = RuleSet::ImoPspc;
        settings.ndft = 100;
        settings.areaSize = areaSize;
        settings.job = {"Tank farm", "Tank 3", "Shell, ring 1", "A. Inspector", "", ""};
        settings.coat = "total system";
        return settings;
    }

    // The text of each page of the report, written to the file.
    static QStringList textOfPages(JobReport &report, const QString &fileName)
    {
        QFile file(fileName);
        // If the file cannot be opened or the report fails to write, the list comes back empty.
        if (!file.open(QIODevice::WriteOnly) || !report.write(&file))
            return {};
        file.close();
        QProcess pdftotext;
        // -layout keeps columns apart so that table rows read as lines; the trailing dash sends
        // the text to standard output.
        pdftotext.start("pdftotext", {"-layout", fileName, "-"});
        pdftotext.waitForFinished(60000);
        // Pages are split at form feeds. If the tool cannot run, the output is empty and the list
        // ends up empty once the last piece is dropped.
        QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
        pages.removeLast(); // after the last page's form feed
        return pages;
    }

private slots:
    void cleanup()
    {
        // Readings made by area() are freed after each test; the JobArea values only point at
        // them.
        qDeleteAll(owned);
        owned.clear();
    }

    void areaVerdict_data()
    {
        QTest::addColumn<InspectionSettings>("settings");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("missing");

        // 20 m² asks for 4 readings under IMO PSPC.
        QTest::newRow("short of the plan") << imo(20) << QList<double>{120, 130} << int(AreaVerdict::Incomplete)
                                           << "2 readings missing";
        // Three readings already sit below 90, which is 90 % of NDFT 100, so even a fourth good
        // reading leaves only one of four reaching it.
        QTest::newRow("short, below 90 % for good")
            << imo(20) << QList<double>{50, 50, 50} << int(AreaVerdict::Fail) << "1 reading missing";
        // Only two of three readings reach NDFT so far, but none is below 90, so the area stays
        // INCOMPLETE instead of failing.
        QTest::newRow("short, under 90 % at NDFT so far")
            << imo(20) << QList<double>{95, 100, 100} << int(AreaVerdict::Incomplete) << "1 reading missing";
        InspectionSettings iso = imo(20);
        iso.ruleSet = RuleSet::Iso19840;
        // ISO 19840 with a plan of 10 readings: two taken leave 8 missing.
        iso.requiredReadings = 10;
        QTest::newRow("ISO short, mean below NDFT so far")
            << iso << QList<double>{95, 99} << int(AreaVerdict::Incomplete) << "8 readings missing";
        // 79.9 is below 80 % of NDFT 100, which fails the area before the plan is met.
        QTest::newRow("ISO short, a reading below 80 %")
            << iso << QList<double>{79.9, 150} << int(AreaVerdict::Fail) << "8 readings missing";
        // A maximum of 200 makes 200.1 a failing reading in the same way.
        iso.hasMaximum = true;
        iso.maximum = 200;
        QTest::newRow("ISO short, a reading above the maximum")
            << iso << QList<double>{200.1, 150} << int(AreaVerdict::Fail) << "8 readings missing";
        InspectionSettings sspc = imo(10); // one area of 5 spots
        sspc.ruleSet = RuleSet::SspcPa2;
        // Five spots of three readings make 15: after 4 readings 11 remain and, with one spot
        // complete, 4 spots are missing; that spot's readings at 79 are below 80, which fails the
        // area.
        QTest::newRow("SSPC short, a complete spot below 80 %")
            << sspc << QList<double>{79, 79, 79, 120} << int(AreaVerdict::Fail) << "11 readings, 4 spots missing";
        // After 3 readings 12 remain; the one complete spot has a mean of 90, under NDFT, yet the
        // area is only INCOMPLETE.
        QTest::newRow("SSPC short, area mean below so far")
            << sspc << QList<double>{90, 90, 90} << int(AreaVerdict::Incomplete) << "12 readings, 4 spots missing";
        QTest::newRow("plan met") << imo(20) << QList<double>{120, 130, 110, 100} << int(AreaVerdict::Pass) << "";
        QTest::newRow("plan met, failing") << imo(20) << QList<double>{50, 50, 50, 50} << int(AreaVerdict::Fail)
                                           << "";
        // With no area size there is no plan, so the single reading is judged as it stands and
        // passes.
        QTest::newRow("no area size: judged as before") << imo(0) << QList<double>{120} << int(AreaVerdict::Pass)
                                                        << "";
        // Default settings carry no requirements, so the outcome is None.
        QTest::newRow("no requirements") << InspectionSettings() << QList<double>{120} << int(AreaVerdict::None)
                                         << "";
    }

    void areaVerdict()
    {
        QFETCH(InspectionSettings, settings);
        QFETCH(QList<double>, values);
        // area() gives the same statistics each time for the same input, so building the area
        // again below is enough for the comparison with InspectionRules.
        const AreaVerdict verdict = AreaVerdict::of(area("A", settings, values).statistics);
        QTEST(int(verdict.outcome), "outcome");
        QTEST(verdict.missing, "missing");
        // The rules stand beside INCOMPLETE as they are so far.
        QCOMPARE(verdict.rules.outcome, InspectionRules::judge(area("A", settings, values).statistics).outcome);
    }

    void overall_data()
    {
        using O = AreaVerdict;
        QTest::addColumn<QList<int>>("areas");
        QTest::addColumn<int>("overall");
        // Fail outranks Incomplete, an area not judged counts as Incomplete beside judged ones,
        // and a job without areas is None.
        QTest::newRow("every area passes") << QList<int>{O::Pass, O::Pass} << int(O::Pass);
        QTest::newRow("one short") << QList<int>{O::Pass, O::Incomplete} << int(O::Incomplete);
        QTest::newRow("one not judged") << QList<int>{O::Pass, O::None} << int(O::Incomplete);
        QTest::newRow("one fails, one short") << QList<int>{O::Incomplete, O::Fail, O::Pass} << int(O::Fail);
        QTest::newRow("no areas") << QList<int>{} << int(O::None);
    }

    void overall()
    {
        QFETCH(QList<int>, areas);
        QList<AreaVerdict::Outcome> outcomes;
        for (int outcome : areas)
            outcomes << AreaVerdict::Outcome(outcome);
        QTEST(int(overallOutcome(outcomes)), "overall");
    }

    void coverTable()
    {
        InspectionSettings mil = imo(215.3); // ft², just over 20 m²: 5 readings
        // convertedTo switches the settings to mil; the area size and its unit are then set
        // explicitly to 215.3 ft².
        mil = mil.convertedTo("mil");
        mil.areaSize = 215.3;
        mil.areaUnit = "ft²";
        mil.job.area = "Roof";
        const QList<JobArea> areas{area("Measure1", imo(20), {100, 110, 120, 130}),
                                   area("Measure2", imo(20), {100, 110}),
                                   area("Measure3", mil, {101.6, 127}),
                                   area("Loose", InspectionSettings(), {80, 90, 100})};
        // Standard deviations are over n - 1: 100 and 110 give 10 / √2 ≈ 7.07, shown 7.1; 4.00 and
        // 5.00 mil give 1 / √2 ≈ 0.707, shown 0.71; 80, 90 and 100 give 10. The area without
        // requirements shows dashes, Limits only and a bare count of 3.
        const QList<QStringList> expected{
            // mean 115, SD sqrt(500 / 3)
            {"Measure1", "Shell, ring 1", "total system", "IMO PSPC 90/10", "20.0 m²", "4 of 4", "µm", "115.0", "100.0",
             "130.0", "12.9", "PASS", ""},
            {"Measure2", "Shell, ring 1", "total system", "IMO PSPC 90/10", "20.0 m²", "2 of 4", "µm", "105.0", "100.0",
             "110.0", "7.1", "INCOMPLETE", "2 readings missing"},
            // 4.00 and 5.00 mil
            {"Measure3", "Roof", "total system", "IMO PSPC 90/10", "215.3 ft²", "2 of 5", "mil", "4.50", "4.00", "5.00",
             "0.71", "INCOMPLETE", "3 readings missing"},
            {"Loose", "—", "—", "Limits only", "—", "3", "µm", "90.0", "80.0", "100.0", "10.0", "—", "no requirements"}};
        for (int i = 0; i < areas.size(); ++i)
            QCOMPARE(JobReport::coverLine(areas.at(i)), expected.at(i));
        // A cover line holds one cell more than there are headings.
        QCOMPARE(JobReport::coverHeadings().size() + 1, expected.first().size());
        // The cover names each inspector once, also when the team's areas come from several.
        QCOMPARE(JobReport::inspectorsOf(areas), QString("A. Inspector"));
        // The padded name is trimmed and the empty one dropped, so each name appears once, in
        // order of first appearance.
        InspectionSettings bobs = imo(20);
        bobs.job.inspector = " B. Inspector ";
        InspectionSettings unnamed = imo(20);
        unnamed.job.inspector.clear();
        QCOMPARE(JobReport::inspectorsOf(areas + QList<JobArea>{area("Unnamed", unnamed, {}), area("Bob's", bobs, {})}),
                 QString("A. Inspector, B. Inspector"));

        // One cover page, every area's own report (its first page and one of
        // readings), then the job's sign-off page.
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        JobReport report(areas);
        QVERIFY(report.write(&pdf));
        QVERIFY(pdf.data().startsWith("%PDF"));
        // Four areas give 1 + 2 × 4 + 1 = 10 pages.
        QCOMPARE(report.pageCount(), 1 + 2 * areas.size() + 1);
        // Each page object in the raw PDF carries /Type /Page on its own line, so counting them
        // checks the written file itself.
        QCOMPARE(pdf.data().count("/Type /Page\n"), report.pageCount());
    }

    // The readings list of an area's pages: number, time and value with its
    // unit; the excluded readings below the list when they fit there, on a
    // page of their own only when not. The histogram names a limit far
    // from the readings at its edge.
    void areaPages_data()
    {
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("excluded"); // the last ones
        QTest::addColumn<int>("areaPages");
        QTest::newRow("one excluded among 23: below the list") << 23 << 1 << 2;
        QTest::newRow("none excluded") << 23 << 0 << 2;
        // 200 readings fill several columns of the list, leaving no room below it, so the excluded
        // ones get a third area page.
        QTest::newRow("readings in several columns: excluded on their own") << 200 << 3 << 3;
    }

    void areaPages()
    {
        QFETCH(int, readings);
        QFETCH(int, excluded);
        InspectionSettings settings = imo(0);
        settings.ruleSet = RuleSet::Iso19840;
        settings.ndft = 120;
        settings.hasMaximum = true;
        settings.maximum = 360;
        QList<double> values;
        // Values cycle from 110 to 132, reading i being 110 + i mod 23; the readings are one
        // second apart from 09:30:00.
        for (int i = 0; i < readings; ++i)
            values << 110 + i % 23;
        JobArea one = area("Bay 1", settings, values);
        for (int i = 0; i < readings; ++i)
            one.readings.at(i)->setTime(QDateTime(QDate(2026, 3, 1), QTime(9, 30).addSecs(i)));
        // The last excluded readings are marked, and the statistics are computed again after the
        // marks are set.
        for (int i = readings - excluded; i < readings; ++i)
            one.readings.at(i)->setExclusion("On a weld");
        one.statistics = InspectionStatistics::of(one.readings, settings.unit, settings);

        QTemporaryDir dir;
        JobReport report({one});
        const QStringList pages = textOfPages(report, dir.filePath("job.pdf"));
        QFETCH(int, areaPages);
        // Cover, the area's pages and the sign-off page.
        QCOMPARE(pages.size(), 1 + areaPages + 1);
        const QString first = pages.at(1);
        QVERIFY2(first.contains("NDFT 120.0") && first.contains("Max 360.0 →"), qPrintable(first));
        const QString list = pages.at(2);
        QVERIFY2(list.contains("Readings — Bay 1 (2026-03-01)"), qPrintable(list));
        // The first reading: number 1, its time and 110 µm.
        QVERIFY(list.contains(QRegularExpression("\\b1\\s+09:30:00\\s+110 µm\\s")));
        if (excluded > 0) {
            // The last reading appears with its value in brackets: with 200 readings that is
            // number 200 at 09:33:19 and 110 + 199 mod 23 = 125 µm.
            QVERIFY(list.contains(QRegularExpression(QString("\\b%1\\s+%2\\s+\\(%3 µm\\)")
                                                         .arg(readings)
                                                         .arg(QTime(9, 30).addSecs(readings - 1).toString())
                                                         .arg(110 + (readings - 1) % 23))));
            // The cover is page 0 and the area starts at 1, so index areaPages is the area's last
            // page: with 2 area pages that is the readings list itself, with 3 the page after it.
            const int excludedPage = areaPages; // the area's last page
            QVERIFY(pages.at(excludedPage).contains("Excluded readings — Bay 1"));
            QCOMPARE(pages.at(excludedPage).count("On a weld"), excluded);
        }
    }

    // A job of many areas, one with long texts, one failing, one short of
    // its plan: the cover holds every field and the whole table over two
    // pages, every page the letterhead and "n / N", the last page alone the
    // sign-off.
    void reportThroughItsText()
    {
        // The bays follow ISO 19840 at NDFT 120 with no area or coat, which the cover shows as
        // dashes.
        InspectionSettings iso = imo(0);
        iso.ruleSet = RuleSet::Iso19840;
        iso.ndft = 120;
        iso.job.project = "Tank 3 repaint";
        iso.job.area.clear();
        iso.coat.clear();
        const QString longName = "Area 1 - North shell course 1 between nozzles N3 and N4, outside";
        InspectionSettings longTexts = iso;
        longTexts.job.area = "Shell course 1 from the manway to the ladder, both sides";
        // The second area keeps IMO PSPC with a plan of 4 readings and has its own inspector.
        InspectionSettings planned = imo(20);
        planned.job.project = iso.job.project;
        planned.job.inspector = "B. Inspector";
        QList<JobArea> areas{area(longName, longTexts, {100, 103, 105}), area("Shell course 2", planned, {120, 130})};
        // 38 further bays of two passing readings bring the job to 40 areas, enough to run the
        // cover table onto a second page.
        for (int i = 3; i <= 40; ++i)
            areas << area(QString("Bay %1").arg(i), iso, {130, 140});
        ReportSettings settings;
        settings.company = "Reed & Daughters Coatings";
        settings.address = "Quay 4\n2100 Portby";
        settings.title = "Tank 3 DFT survey";
        settings.reference = "Proc. 12-7, rev. C";
        settings.client = "Northern Shipyard";
        settings.reportNumber = "R-2026-014";
        settings.inspectedBy = SignOff{"K. Reed", "2026-03-02"};

        QTemporaryDir dir;
        JobReport report(areas);
        report.setReportSettings(settings);
        // A fixed date so the cover's date field can be checked.
        report.setDate(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        const QStringList pages = textOfPages(report, dir.filePath("job.pdf"));
        QCOMPARE(pages.size(), report.pageCount());

        QString cover;
        int signOffPages = 0;
        for (int p = 0; p < pages.size(); ++p) {
            // simplified() folds the layout's spacing, so the cells of a row read as single-spaced
            // text.
            const QString text = pages.at(p).simplified();
            QVERIFY2(text.contains("Reed & Daughters Coatings") && text.contains("2100 Portby"),
                     qPrintable(QString::number(p + 1)));
            // Every page carries its number over the total, as n / N.
            QVERIFY2(text.contains(QRegularExpression(QString("\\b%1 / %2\\b").arg(p + 1).arg(pages.size()))),
                     qPrintable(text));
            // The cover text is gathered from the first page and from any page continuing the
            // areas table.
            if (p == 0 || text.contains("Areas — continued"))
                cover += text + ' ';
            // Counts the pages holding the sign-off; exactly one is expected.
            signOffPages += text.contains("Inspected by");
        }
        QVERIFY2(pages.at(1).contains("Areas — continued"), "the table goes on on a second cover page");
        QCOMPARE(signOffPages, 1);
        QVERIFY(pages.last().contains("K. Reed") && pages.last().contains("Reviewed by"));

        // The long-named area decides the FAIL: (100 + 103 + 105) / 3 = 102.7, below 120. The
        // second area shows 2 of 4 readings with mean 125 and SD 7.1, and so is INCOMPLETE.
        for (const QString &field : QStringList{"Tank 3 DFT survey", "Job Tank 3 repaint", "Client Northern Shipyard",
                                     "Reference Proc. 12-7, rev. C", "Report number R-2026-014", "Date 2026-03-02",
                                     "Inspectors A. Inspector, B. Inspector", "Areas 40", "Overall verdict FAIL",
                                     "Why: Mean: 102.7 µm, required at least 120.0 µm; 1 more failed",
                                     "20.0 m² 2 of 4 µm 125.0 120.0 130.0 7.1 INCOMPLETE", "Why: 2 readings missing"})
            QVERIFY2(cover.contains(field), qPrintable(field + " in " + cover));
        // Long texts wrap in their cells, whole.
        QVERIFY(!cover.contains("…"));
        for (const QString &word : (longName + ' ' + longTexts.job.area).split(' '))
            QVERIFY2(cover.contains(word), qPrintable(word));
        // Each bay has mean 135 and SD 10 / √2 ≈ 7.1, and passes NDFT 120.
        for (int i = 3; i <= 40; ++i)
            QVERIFY2(cover.contains(QString("Bay %1 — — ISO 19840 — 2 µm 135.0 130.0 140.0 7.1 PASS").arg(i)),
                     qPrintable(QString::number(i)));
    }
};

MERIDO_TEST_MAIN(TestJobReport)
#include "tst_jobreport.moc"
