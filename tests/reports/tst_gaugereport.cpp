/*
 * Builds gauge records from a register, foil checks and reading times, and checks three things:
 * which checks a record keeps, that the Summary sheet rows written from a record read back equal,
 * and that both PDFs carry the verification block and verdict. The Summary sheet test also checks
 * that bad cells come back as faults naming their row. The helpers make checks adjusted on one
 * surface and register entries that differ only in serial and due date. One shared record has its
 * second check failing after the readings it covers. PDF text comes from running the pdftotext
 * tool on a file in a temporary folder, so that tool must be on the path. Readings made by a test
 * go into one list that cleanup frees after each test function.
 */
#include "device/dmmdata.h"
#include "inspection/inspectionstatistics.h"
#include "reports/inspectionreport.h"
#include "reports/inspectionsummary.h"
#include "reports/jobreport.h"
#include "reports/jobview.h"
#include "support/testsupport.h"
#include "support/gaugefixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The gauges and checks behind an item's readings as the reports carry
// them: which checks are printed, the Summary sheet's round trip, and the
// block, the NOT VALID verdict and an overdue calibration in the PDFs.
class TestGaugeReport : public QObject
{
    Q_OBJECT

    static QDateTime at(int day, const QString &time)
    {
        // Every moment built here falls in one fixed month; the day and an "hh:mm" string pick it,
        // and a string that does not parse gives an invalid time.
        return QDateTime(QDate(2026, 3, day), QTime::fromString(time, "hh:mm"));
    }

    // Wraps the fixtures' foilCheck and sets the surface it was adjusted on, so every check in
    // this file carries the same one and records compare equal on it.
    static GaugeCheck check(const QString &gauge, const QDateTime &time, double read)
    {
        GaugeCheck check = foilCheck(gauge, time, read);
        check.adjustedOn = "smooth steel";
        return check;
    }

    // Entries share model, probe, certificate, calibration day and accuracy; only serial and due
    // date vary, so a test can make a calibration overdue through the due date alone.
    static RegisteredGauge gauge(const QString &serial, const QDate &due)
    {
        RegisteredGauge entry;
        entry.model = "FT-3";
        entry.serial = serial;
        entry.probe = "P-1187";
        entry.certificate = "CAL-2025-0412";
        entry.calibrated = QDate(2025, 3, 1);
        entry.due = due;
        entry.accuracy = {1, 2, "um"};
        return entry;
    }

    // 251 at 13:00, readings at 13:10 and 13:20 with gauge A, 280 at 14:05.
    static GaugeRecord failedAfterTheSeries(const QDate &due)
    {
        // The 251 read at 13:00 passes and the 280 read at 14:05 fails; the verdict text checked
        // in reportsCarryTheBlock names that second check and its time.
        const QList<GaugeCheck> checks{check("A", at(2, "13:00"), 251), check("A", at(2, "14:05"), 280)};
        const QList<ReadingRecord> readings{{1, at(2, "13:10"), "A"}, {2, at(2, "13:20"), "A"}};
        // The last argument pairs gauge A with the probe that the overdue warning in
        // reportsCarryTheBlock names.
        return GaugeRecord::of(GaugeRegister({gauge("A", due)}), checks, readings, {{"A", "P-1187"}});
    }

    // Writes the PDF through the callback into a temporary file and returns pdftotext's layout
    // text; if the file cannot be opened or the callback returns false, the result is empty and
    // every contains() check on it fails.
    static QString pdfText(const std::function<bool(QIODevice *)> &write)
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("report.pdf"));
        if (!file.open(QIODevice::WriteOnly) || !write(&file))
            return {};
        file.close();
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", file.fileName(), "-"});
        // Waits at most a minute; a missing or slower tool leaves the output empty or cut short.
        pdftotext.waitForFinished(60000);
        // The PDF's text has the font's ligatures.
        return QString::fromUtf8(pdftotext.readAllStandardOutput()).replace("ﬁ", "fi").replace("ﬃ", "ffi");
    }

    // Readings made with makeReading in a test; cleanup deletes them after each test function, so
    // statistics and records built from them must not be used across tests.
    QList<DmmData *> owned;

private slots:
    void cleanup()
    {
        qDeleteAll(owned);
        owned.clear();
    }

    // Checks as "gauge day hh:mm", readings of gauge A on day 2 from 10:00
    // to 11:00; the times of the checks printed.
    void printedChecks_data()
    {
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("printed");

        // The readings run from 10:00 to 11:00 on day 2, so every check of day 2 is kept, before,
        // during and after them, while the checks of days 1 and 3 are dropped.
        QTest::newRow("the day's checks before, all during, the day's after")
            << QStringList{"A 1 08:00", "A 2 08:00", "A 2 09:00", "A 2 10:30", "A 2 11:00", "A 2 17:00", "A 3 08:00"}
            << QStringList{"2 08:00", "2 09:00", "2 10:30", "2 11:00", "2 17:00"};
        // With no check on the readings' day, the record keeps both checks of the last earlier
        // day, however far back, and the next later check.
        QTest::newRow("the last day with a check before, however long ago")
            << QStringList{"A 1 08:00", "A 1 09:00", "A 3 08:00"} << QStringList{"1 08:00", "1 09:00", "3 08:00"};
        // Only the readings' gauge counts: B's checks at 09:00 and 12:00 are dropped and A's 09:30
        // check is kept.
        QTest::newRow("another gauge's checks are not printed")
            << QStringList{"B 2 09:00", "A 2 09:30", "B 2 12:00"} << QStringList{"2 09:30"};
    }

    void printedChecks()
    {
        QFETCH(QStringList, checks);
        QFETCH(QStringList, printed);
        QList<GaugeCheck> all;
        for (const QString &text : checks) {
            const QStringList parts = text.split(' ');
            // Every check reads 250, so which checks are kept depends only on gauge and time.
            all << check(parts.at(0), at(parts.at(1).toInt(), parts.at(2)), 250);
        }
        const QList<ReadingRecord> readings{{1, at(2, "10:00"), "A"}, {2, at(2, "11:00"), "A"}};
        // The register is empty, so the one gauge's first cell must be the not-in-register text.
        const GaugeRecord record = GaugeRecord::of(GaugeRegister(), all, readings, {{"A", ""}});
        QStringList times;
        for (const GaugeCheck &c : record.checks)
            times << c.time.toString("d hh:mm");
        QCOMPARE(times, printed);
        QCOMPARE(record.gauges.size(), 1);
        // Exactly one gauge entry comes from the readings' one gauge, even with no register entry
        // behind it.
        QCOMPARE(GaugeRecord::gaugeCells(record.gauges.first()).first(), QString("not in the register"));
    }

    // The Summary sheet gives back every gauge and check as written, and
    // leaves out a row it cannot take, saying why.
    void summaryRoundTrip()
    {
        // A due date after the checks. A second gauge, B, has an empty due date and a check in mil
        // against a coated standard, so the round trip also covers another unit and a null date.
        GaugeRecord record = failedAfterTheSeries(QDate(2027, 3, 1));
        GaugeCheck mil = check("B", at(2, "15:00"), 10.44);
        mil.accuracy = {0.04, 2, "mil"};
        mil.standard = {"", "coated standard", 10, 0.2, false, "mil"};
        record.checks << mil;
        record.gauges << gauge("B", QDate());

        InspectionSettings settings;
        settings.ndft = 200;
        // One 240 um reading is enough for the statistics that the summary needs.
        owned << makeReading(240);
        const QVector<QVariantList> rows =
            inspectionSummary("Area 1", settings, InspectionStatistics::of(owned, "um", settings), owned, record);
        QVector<QVector<QVariant>> cells;
        for (const QVariantList &row : rows)
            cells << row.toVector();
        const SummarySheet sheet = SummarySheet::read(cells);
        QVERIFY(sheet.faults.isEmpty());
        QCOMPARE(sheet.gauge.gauges, record.gauges);
        // Three checks come back: A's two, then B's. Index 1 is A's 280 read, which fails, and B's
        // check passes.
        QCOMPARE(sheet.gauge.checks.size(), 3);
        QVERIFY(sheet.gauge == record);
        QVERIFY(!sheet.gauge.checks.at(1).passed());
        QVERIFY(sheet.gauge.checks.at(2).passed());

        // A check whose read value is no number, and a gauge in centimetres.
        int checkRow = -1, gaugeRow = -1;
        // Finds the first row that starts with the model name, which is a gauge row, and A's check
        // row with 280 in column 8, the column both tampered cells use.
        for (int r = 0; r < cells.size(); ++r) {
            if (cells.at(r).value(0).toString() == "FT-3" && gaugeRow < 0)
                gaugeRow = r;
            if (cells.at(r).value(1).toString() == "A" && cells.at(r).value(8).toDouble() == 280)
                checkRow = r;
        }
        // Both rows must be found and lie below the first row.
        QVERIFY(checkRow > 0 && gaugeRow > 0);
        // A number followed by junk, and a length unit the reader does not take.
        cells[checkRow][8] = "2.8e2x";
        cells[gaugeRow][8] = "cm";
        const SummarySheet broken = SummarySheet::read(cells);
        // Each bad row is dropped on its own, one check and one gauge fewer, and each gives one
        // fault.
        QCOMPARE(broken.gauge.checks.size(), 2);
        QCOMPARE(broken.gauge.gauges.size(), 1);
        QCOMPARE(broken.faults.size(), 2);
        // Faults number rows from one, so the row index plus one is looked for.
        QVERIFY2(broken.faults.join('\n').contains(QString("row %1").arg(checkRow + 1)), qPrintable(broken.faults.join('\n')));
        QVERIFY(broken.faults.join('\n').contains("\"cm\""));
    }

    // The inspection report and the job report name the failed check in the
    // verdict, print the block, and warn of a calibration overdue on the
    // report's date.
    void reportsCarryTheBlock()
    {
        // The due date falls before the report's date, so the calibration is overdue when the
        // report is dated.
        const GaugeRecord record = failedAfterTheSeries(QDate(2026, 3, 1));
        InspectionSettings settings;
        settings.ndft = 200;
        QList<DmmData *> readings;
        // Two readings at the record's reading times, between the passing 13:00 check and the
        // failing 14:05 one.
        for (const char *time : {"13:10", "13:20"}) {
            owned << makeReading(240, "um", "Fe", at(2, time));
            readings << owned.last();
        }
        const InspectionStatistics statistics = InspectionStatistics::of(readings, "um", settings);
        // The exact verdict text both PDFs must hold, with the failing check's time, the foil's
        // nominal value and the value read.
        const QString failed = "NOT VALID — gauge verification failed at 14:05 (250 µm foil read 280 µm)";
        const QString overdue = "The calibration of gauge A with probe P-1187 was due on 2026-03-01.";

        InspectionReport report("Area 1", readings, statistics);
        report.setGaugeRecord(record);
        report.setDate(at(2, "16:00"));
        // simplified() joins line breaks and space runs from the layout so phrases can be found
        // whole.
        const QString text = pdfText([&](QIODevice *device) { return report.write(device); }).simplified();
        for (const QString &expected : {failed, overdue, QString("Gauge and verification — Area 1"),
                                        QString("CAL-2025-0412"), QString("30.0 µm"), QString("FAIL")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(text.contains("NOT VALID"));

        // The Job tab's line of the area says so too.
        QCOMPARE(JobView::line("Area 1", statistics, record.coverage).value(2), QString("NOT VALID"));

        JobReport job({JobArea{"Area 1", readings, statistics, {}, record}});
        job.setDate(at(2, "16:00"));
        // pdftotext puts a form feed between pages, so the first part is the cover page.
        const QString cover = pdfText([&](QIODevice *device) { return job.write(device); }).split('\f').first().simplified();
        QVERIFY2(cover.contains("Overall verdict NOT VALID"), qPrintable(cover));
        QVERIFY(cover.contains(overdue));
    }
};

QTEST_MAIN(TestGaugeReport)
#include "tst_gaugereport.moc"
