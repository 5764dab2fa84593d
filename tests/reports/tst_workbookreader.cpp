/*
 * Tests the spreadsheet import from the bottom up: WorkbookReader turns a legacy or zipped
 * workbook into rows of QVariant cells, SheetGrid keeps cells as the used range, ReadingRow turns
 * one five-cell row into a reading or a reason, SkippedRows sums up the refused rows, and
 * WorkbookImport runs a whole read on a thread. Rows are compared as text through show(), one line
 * per row with cells joined by '|'. Damaged and fuzz-found files must fail within a time limit,
 * leaving no rows and an error text.
 */
#include "reportfixtures.h"
#include "reports/readingrow.h"
#include "reports/sheetgrid.h"
#include "reports/workbookimport.h"
#include "reports/workbookreader.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

// The workbook readers on files of real spreadsheet programs, hand-made
// sheets and damaged files.
class TestWorkbookReader : public QObject
{
    Q_OBJECT

    // A cell as text: "n:" number, "t:" date-time, "s:" text, "" empty.
    static QString show(const QVariant &cell)
    {
        switch (cell.type()) {
        case QVariant::Invalid:
            return QString();
        case QVariant::Double:
            // 'g' with 15 significant digits prints 125 as 125 and 98.5 as 98.5, without trailing
            // zeros or binary rounding noise.
            return QStringLiteral("n:") + QString::number(cell.toDouble(), 'g', 15);
        case QVariant::DateTime:
            return QStringLiteral("t:") + cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        case QVariant::String:
            return QStringLiteral("s:") + cell.toString();
        default:
            // Any other type is marked ?: so an unexpected conversion shows up in the comparison.
            return QStringLiteral("?:") + cell.toString();
        }
    }

    static QStringList show(const QVector<SheetGrid::Row> &rows)
    {
        QStringList lines;
        for (const SheetGrid::Row &row : rows) {
            QStringList cells;
            for (const QVariant &cell : row)
                cells << show(cell);
            // An empty cell adds nothing between its separators, so a number followed by four
            // empty cells reads n:3||||.
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

private slots:
    void spreadsheetFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");

        // Both file formats must give these same five rows; the over-range values keep their
        // leading blanks as text.
        const QStringList calc{
            "s:No.|s:Time|s:Value|s:Unit|s:Basis",
            "n:1|t:2026-03-01 09:30:00.000|n:125|s:um|s:Fe",
            "n:2|t:2026-03-01 09:30:05.000|s:   -OL|s:um|s:Fe",
            "n:3|t:2026-03-01 09:30:10.000|s:    OL|s:um|s:NFe",
            "n:4|t:2026-03-01 09:31:00.000|n:98.5|s:um|s:Fe",
            "n:5|t:2026-03-02 23:59:59.000|n:0|s:um|s:NFe",
        };
        QTest::newRow("legacy .xls by a spreadsheet program") << "calc.xls" << calc;
        QTest::newRow(".xlsx by a spreadsheet program, shared strings") << "calc.xlsx" << calc;
        // The used range starts at the first row and column holding a value.
        QTest::newRow("no header, cells out of order, empty cells, runs") << "out-of-order.xlsx"
            << QStringList{"n:1|t:2026-03-01 09:30:00.000||s:um|s:Fe",
                           "n:2|t:2026-03-01 09:30:50.000|s:130|s:um|s:NFe",
                           "n:3||||"};
        // The last cell holds sequences that stay as written: _x00D_ has three digits and _xGGGG_
        // none that are hexadecimal.
        QTest::newRow("escaped characters in inline and shared strings") << "escapes.xlsx"
            << QStringList{"n:1|s:Fe\r\nground|s:_x000D_ and \ttab|s:\r end _x00D_ _xGGGG_"};
    }

    void spreadsheetFiles()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);

        // The kept column count comes from the first expected line: four separators give five
        // columns, three give four.
        WorkbookReader reader(expected.first().count(QLatin1Char('|')) + 1);
        // When reading fails, its errorString becomes the failure message.
        QVERIFY2(reader.read(fixture(file)), qPrintable(reader.errorString()));
        QCOMPARE(show(reader.rows()), expected);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("file");

        QTest::newRow("text file named .xlsx") << fixture("not-a-workbook.xlsx");
        QTest::newRow("truncated archive") << fixture("truncated.xlsx");
        QTest::newRow("malformed sheet XML") << fixture("bad-xml.xlsx");
        QTest::newRow("cell beyond the sheet's limits") << fixture("bad-reference.xlsx");
        QTest::newRow("document type with entities") << fixture("doctype.xlsx");
        QTest::newRow("sheet inflating to 200 MB") << fixture("zip-bomb.xlsx");
        QTest::newRow("one row more than a sheet holds") << fixture("too-many-rows.xlsx");
        QTest::newRow("missing file") << fixture("no-such-file.xlsx");
        QTest::newRow("folder") << fixture(QString());
        // Every fixture whose name starts with fuzz- becomes a row of its own, named by the file.
        const QStringList findings = QDir(fixture(QString())).entryList({"fuzz-*"}, QDir::Files);
        // Makes sure the fixture folder was found, so the fuzz rows cannot silently vanish.
        QVERIFY(!findings.isEmpty());
        for (const QString &finding : findings)
            QTest::newRow(qPrintable(finding)) << fixture(finding);
    }

    // Fails cleanly and quickly, with nothing read.
    void unreadableFiles()
    {
        QFETCH(QString, file);

        // Five kept columns, as the reading rows use.
        WorkbookReader reader(5);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!reader.read(file));
#ifdef MERIDO_SANITIZED
        const int limitMs = 5000;
#else
        const int limitMs = 1000;
#endif
        QVERIFY2(timer.elapsed() < limitMs, qPrintable(QString::number(timer.elapsed())));
        // A failed read keeps no rows at all.
        QVERIFY(reader.rows().isEmpty());
        QVERIFY(!reader.errorString().isEmpty());
    }

    void readingRows_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("um");
        QTest::addColumn<double>("mil");
        QTest::addColumn<QString>("textUm");
        QTest::addColumn<QString>("textMil");

        // mil is µm divided by 25.4: 125 / 25.4 = 4.921… shown as 4.92, and 12 / 25.4 = 0.472…
        // shown as 0.47.
        QTest::newRow("micrometres") << "125" << "um" << 125.0 << 125 / 25.4 << "125" << "4.92";
        QTest::newRow("unit in capitals") << "12" << "UM" << 12.0 << 12 / 25.4 << "12" << "0.47";
        // 4.92 mil is 124.968 µm, whose text in µm is expected as 125.
        QTest::newRow("mils") << "4.92" << "mil" << 4.92 * 25.4 << 4.92 << "125" << "4.92";
        // Over-range values carry zero in both units and a six-character text right-aligned, "
        // -OL" or "    OL"; a bare OL is padded to that width.
        QTest::newRow("negative over range") << "   -OL" << "um" << 0.0 << 0.0 << "   -OL" << "   -OL";
        QTest::newRow("over range, any spelling") << "OL" << "mil" << 0.0 << 0.0 << "    OL" << "    OL";
        // -0.5 / 25.4 = -0.0197…, shown as -0.02.
        QTest::newRow("below zero, as a gauge may show") << "-0.5" << "um" << -0.5 << -0.5 / 25.4 << "-0.5" << "-0.02";
        // 99999.999 / 25.4 = 3937.0078…, shown as 3937.01.
        QTest::newRow("the largest the gauge shows") << "99999.999" << "um" << 99999.999 << 99999.999 / 25.4
                                                     << "99999.999" << "3937.01";
    }

    void readingRows()
    {
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(double, um);
        QFETCH(double, mil);
        QFETCH(QString, textUm);
        QFETCH(QString, textMil);

        const QDateTime time(QDate(2026, 3, 1), QTime(9, 30, 5));
        // The cells are number, time, value, unit and basis; the returned reading is held by
        // unique_ptr, so the test owns and frees it.
        std::unique_ptr<DmmData> reading(ReadingRow::toReading({1.0, time, value, unit, "Fe"}));
        QVERIFY(reading);
        QCOMPARE(reading->valueUm(), um);
        QCOMPARE(reading->valueMil(), mil);
        QCOMPARE(reading->textUm(), textUm);
        QCOMPARE(reading->textMil(), textMil);
        QCOMPARE(reading->unit(), unit);
        QCOMPARE(reading->basis(), QString("Fe"));
        QCOMPARE(reading->time(), time);

        // The time as text in the export's format, as a workbook may hold it.
        reading.reset(ReadingRow::toReading({1.0, "2026-03-01 09:30:05", value, unit, "Fe"}));
        QCOMPARE(reading->time(), time);
        // Without the basis the row has four cells, and no reading comes back.
        QVERIFY(!ReadingRow::toReading({1.0, time, value, unit}));
    }

    // Each row that is no reading, and the few words that say why.
    void malformedRows_data()
    {
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("fault");

        const QDateTime time(QDate(2026, 3, 1), QTime(9, 30, 5));
        // row builds a valid five-cell row around the value, using the given unit, time or basis
        // where a case needs a bad one.
        const auto row = [&time](const QVariant &value, const QVariant &unit = "um", const QVariant &at = QVariant(),
                                 const QVariant &basis = "Fe") {
            return QVariantList{1.0, at.isValid() ? at : time, value, unit, basis};
        };
        QTest::newRow("four cells") << QVariantList{1.0, time, "125", "um"} << "fewer than five columns";
        QTest::newRow("empty value cell") << row(QVariant()) << "no value";
        QTest::newRow("blanks for a value") << row("   ") << "no value";
        QTest::newRow("text") << row("abc") << "the value \"abc\" is not a number";
        QTest::newRow("error value") << row("#DIV/0!") << "the value \"#DIV/0!\" is not a number";
        QTest::newRow("NaN") << row("NaN") << "the value \"NaN\" is not a number";
        QTest::newRow("an L in a text") << row("LOL") << "the value \"LOL\" is not a number";
        QTest::newRow("1e308") << row("1e308") << "the value \"1e308\" is beyond what the gauge shows";
        // An infinite double is named inf in the message.
        QTest::newRow("infinite number cell") << row(qInf()) << "the value \"inf\" is beyond what the gauge shows";
        // 99999.9995 is just above the 99999.999 accepted in readingRows.
        QTest::newRow("just beyond five digits") << row("99999.9995", "mil")
                                                 << "the value \"99999.9995\" is beyond what the gauge shows";
        // Text starting with =, + or @ is refused as a formula, even +125; a long one is cut in
        // the message with an ellipsis.
        QTest::newRow("formula") << row("=cmd|' /C calc'!A0")
                                 << "the value \"=cmd|' /C calc'\u2026\" looks like a formula";
        QTest::newRow("number with a plus") << row("+125") << "the value \"+125\" looks like a formula";
        QTest::newRow("formula basis") << row("125", "um", QVariant(), "@SUM(A1)")
                                       << "the basis \"@SUM(A1)\" looks like a formula";
        QTest::newRow("unknown unit") << row("125", "furlong") << "the unit \"furlong\" is neither um nor mil";
        QTest::newRow("a number for a unit") << row("125", 4.0) << "the unit \"4\" is neither um nor mil";
        QTest::newRow("impossible date") << row("125", "um", "2026-02-30 10:00:00") << "no valid time";
        // A bare number in the time cell is not taken as a time.
        QTest::newRow("a number for a time") << row("125", "um", 46082.0) << "no valid time";
    }

    void malformedRows()
    {
        QFETCH(QVariantList, row);
        QFETCH(QString, fault);

        QString why;
        QVERIFY(!ReadingRow::toReading(row.toVector(), &why));
        QCOMPARE(why, fault);
    }

    // How many rows were skipped, the first few by row number, and how many
    // more.
    void skippedRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");

        QTest::newRow("none") << 0 << "";
        // One row takes the singular: row and a reading.
        QTest::newRow("one") << 1 << "1 row skipped, not a reading:\nrow 2: no value";
        QTest::newRow("as many as listed") << SkippedRows::listed
            << "5 rows skipped, not readings:\nrow 2: no value\nrow 3: no value\nrow 4: no value\n"
               "row 5: no value\nrow 6: no value";
        // 1204 rows skipped and SkippedRows::listed of them listed, five as the row above shows,
        // so 1204 − 5 = 1199 more.
        QTest::newRow("more") << 1204
            << "1204 rows skipped, not readings:\nrow 2: no value\nrow 3: no value\nrow 4: no value\n"
               "row 5: no value\nrow 6: no value\nand 1199 more";
    }

    void skippedRows()
    {
        QFETCH(int, count);
        QFETCH(QString, text);

        SkippedRows skipped;
        // The numbers start at 2, as the sheet row below a header row 1.
        for (int i = 0; i < count; ++i)
            skipped.add(i + 2, "no value");
        QCOMPARE(skipped.count(), count);
        QCOMPARE(skipped.text(), text);
    }

    // The readings read on a thread of their own are those of the rows; a
    // cancelled read gives none and no error.
    void readOnAThread_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("error");

        // calc.xlsx gives five readings, one for each row under its header.
        QTest::newRow("workbook") << "calc.xlsx" << false << 5 << 0 << "";
        // Of the three rows of out-of-order.xlsx, one becomes a reading and one is skipped.
        QTest::newRow("a row that is no reading") << "out-of-order.xlsx" << false << 1 << 1 << "";
        QTest::newRow("unreadable") << "truncated.xlsx" << false << 0 << 0 << "not a zip archive";
        // cancel() is called right after start(), before the read can finish.
        QTest::newRow("cancelled") << "blank-rows.xlsx" << true << 0 << 0 << "";
    }

    void readOnAThread()
    {
        QFETCH(QString, file);
        QFETCH(bool, cancel);
        QFETCH(int, readings);
        QFETCH(int, skipped);
        QFETCH(QString, error);

        WorkbookImport import;
        // The spy is connected before start, so a quick finish cannot be missed.
        QSignalSpy finished(&import, &WorkbookImport::finished);
        import.start(fixture(file));
        if (cancel)
            import.cancel();
        QVERIFY(finished.wait(10000));
        // takeReadings hands the readings over, and the test deletes them.
        const QList<DmmData *> taken = import.takeReadings();
        QCOMPARE(taken.size(), readings);
        qDeleteAll(taken);
        QCOMPARE(import.skippedRows().count(), skipped);
        QCOMPARE(import.errorString(), error);
        // A cancelled import reports no error text, only wasCancelled.
        QCOMPARE(import.wasCancelled(), cancel);
    }

    void emptyFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("empty.xls"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A zero-byte file named .xls is refused, not read as an empty sheet.
        WorkbookReader reader(5);
        QVERIFY(!reader.read(file.fileName()));
    }

    // The rectangle of the cells present, cut after the kept columns; far
    // positions cost nothing until they hold a value.
    void usedRange()
    {
        // Three kept columns, counted from the first column holding a value.
        SheetGrid grid(3);
        QVERIFY(grid.isEmpty());
        // setCell takes row, column and value.
        QVERIFY(grid.setCell(4, 2, 1.0));
        QVERIFY(grid.setCell(2, 3, QStringLiteral("x")));
        // Column 9 lies past the kept columns but is still accepted.
        QVERIFY(grid.setCell(3, 9, 2.0));
        // Writing the same position again replaces its value.
        QVERIFY(grid.setCell(4, 2, 3.0));
        // Positions at or past the limits, or negative, are refused.
        QVERIFY(!grid.setCell(SheetGrid::maxRows, 0, 4.0));
        QVERIFY(!grid.setCell(0, SheetGrid::maxColumns, 4.0));
        QVERIFY(!grid.setCell(-1, 0, 4.0));
        // Used rows run from 2 to 4 and used columns start at 2, so columns 2, 3 and 4 are kept
        // and column 9 is cut: row 2 gives |s:x|, row 3 only held column 9 and gives ||, row 4
        // gives n:3||.
        QCOMPARE(show(grid.rows()), (QStringList{"|s:x|", "||", "n:3||"}));

        SheetGrid tall(5);
        QVERIFY(tall.setCell(0, 0, 1.0));
        // With cells only in the first and last allowed rows, rows() still gives maxRows rows
        // between them.
        QVERIFY(tall.setCell(SheetGrid::maxRows - 1, 4, 1.0));
        QCOMPARE(tall.rows().size(), SheetGrid::maxRows);
    }
};

MERIDO_TEST_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
