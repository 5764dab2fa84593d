/*
 * Checks the CSV writer for an item's readings in two ways. First, single fields are checked for
 * quoting and formula escaping. Then whole files written by ReadingsCsv::write are parsed back by
 * Python's csv module, run as a child process, and each parsed cell is compared with the reading
 * it came from. The readings' times cross a daylight-saving change. initTestCase sets the time
 * zone before the test functions run, so every time written in readBack carries that zone's
 * offsets. failedWrite checks that write returns false on a device it cannot write.
 */
#include "reportfixtures.h"
#include "reports/readingscsv.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <ctime>

// The CSV table of an item's readings, read back by Python's csv module.
class TestReadingsCsv : public QObject
{
    Q_OBJECT

    // Each record of a CSV file as Python's csv module reads it, with the
    // time cell turned into seconds since the epoch (null when empty).
    static QJsonArray readWithPython(const QString &file)
    {
        // The script skips the header and appends one cell to each record: the time parsed into
        // epoch seconds. That lets the C++ side compare instants without parsing offsets itself.
        // strict=True makes the csv module raise on malformed quoting instead of guessing.
        const QString script = QStringLiteral(
            "import csv, json, sys, datetime\n"
            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
            "    rows = list(csv.reader(f, strict=True))\n"
            "for row in rows[1:]:\n"
            "    row.append(datetime.datetime.fromisoformat(row[1]).timestamp() if row[1] else None)\n"
            "print(json.dumps(rows))\n");
        // The file path is the script's first argument. The printed JSON becomes an array whose
        // element 0 is the header row as parsed.
        return QJsonDocument::fromJson(runChecked("/usr/bin/python3", {"-c", script, file})).array();
    }

private slots:
    void initTestCase()
    {
        // A zone with daylight saving, so that both offsets are written.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library reread TZ, so local times from here on follow the zone just
        // set.
        tzset();
    }

    void field_data()
    {
        // Text with a comma, quote or line break is quoted, with inner quotes doubled. Text
        // starting with =, +, -, @, tab or carriage return gets a leading apostrophe. Quoting is
        // applied after that prefix when the text still needs it, as the carriage return and
        // HYPERLINK rows show.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("cell");

        QTest::newRow("plain") << "Fe" << QByteArray("Fe");
        QTest::newRow("empty") << "" << QByteArray("");
        QTest::newRow("UTF-8") << "Fé µm" << QByteArray("F\xc3\xa9 \xc2\xb5m");
        QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
        QTest::newRow("quote") << "say \"x\"" << QByteArray("\"say \"\"x\"\"\"");
        QTest::newRow("line break") << "a\nb" << QByteArray("\"a\nb\"");
        QTest::newRow("formula =") << "=1+1" << QByteArray("'=1+1");
        QTest::newRow("formula +") << "+1" << QByteArray("'+1");
        QTest::newRow("formula -") << "-OL" << QByteArray("'-OL");
        QTest::newRow("formula @") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        QTest::newRow("tab") << "\t=1" << QByteArray("'\t=1");
        QTest::newRow("carriage return") << "\r=1" << QByteArray("\"'\r=1\"");
        QTest::newRow("formula with a comma") << "=HYPERLINK(\"x\",\"y\")"
                                              << QByteArray("\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"");
        // Only the first character decides the apostrophe, so an = further in leaves the text as
        // it is.
        QTest::newRow("inside is harmless") << "a=b" << QByteArray("a=b");
    }

    void field()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, cell);
        QCOMPARE(ReadingsCsv::field(text), cell);
    }

    void readBack_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("exclusions");

        QTest::newRow("micrometres") << "um" << false;
        QTest::newRow("mils") << "mil" << false;
        QTest::newRow("micrometres, some readings excluded") << "um" << true;
    }

    // Every field of every line as a CSV reader sees it; the times span the
    // change to summer time and keep their instant.
    void readBack()
    {
        QFETCH(QString, unit);
        QFETCH(bool, exclusions);

        const QStringList bases{"Fe", "NFe", "a,b", "say \"x\"", "two\nlines", "=1+1", "Fé"};
        // Starts two seconds before the switch to summer time in the zone set above. With 7-second
        // steps, the 40 readings cover 273 seconds, enough for the check at the end to find both
        // offsets.
        const QDateTime start(QDate(2026, 3, 29), QTime(1, 59, 58));
        QList<DmmData *> readings;
        // Values rise by 2.5 from 100. The bases cycle through the seven texts, so the comma,
        // quote, line-break and formula bases each occur five or six times.
        for (int i = 0; i < 40; ++i)
            readings << makeReading(100 + 2.5 * i, unit, bases.at(i % bases.size()), start.addSecs(i * 7));
        // One upward and one downward over-range reading close the list. The last one loses its
        // time, so an empty time cell is checked too.
        readings << makeOverRangeReading(1) << makeOverRangeReading(-1);
        readings.last()->setTime(QDateTime());
        const QStringList reasons{"Probe misplaced", "on a weld, or \"edge\"", "=HYPERLINK(1)", "-OL"};
        // With exclusions, readings 3, 12, 21 and 30 each get one reason. The reasons include one
        // with a comma and quotes, and two that start like formulas.
        for (int i = 0; exclusions && i < reasons.size(); ++i)
            readings.at(3 + 9 * i)->setExclusion(reasons.at(i));
        QTemporaryDir dir;
        const QString file = dir.filePath("readings.csv");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(ReadingsCsv::write(&out, readings, unit));
        out.close();

        const QJsonArray rows = readWithPython(file);
        // One header record plus exactly one record per reading, so the line breaks inside bases
        // must stay inside quoted fields.
        QCOMPARE(rows.size(), readings.size() + 1);
        const QStringList header{"No.", "Time", "Value", "Unit", "Basis", "Over range"};
        QCOMPARE(rows.at(0).toVariant().toStringList(), exclusions ? header + QStringList({"Excluded", "Reason"}) : header);
        // The appended seconds cell follows the six or eight written cells: index 6 without
        // exclusions, 8 with them.
        const int time = header.size() + (exclusions ? 2 : 0); // seconds since the epoch, after the cells
        QSet<QString> offsets;
        for (int i = 0; i < readings.size(); ++i) {
            const DmmData *reading = readings.at(i);
            const QJsonArray row = rows.at(i + 1).toArray();
            QCOMPARE(row.size(), time + 1);
            QCOMPARE(row.at(0).toString(), QString::number(i + 1));
            if (reading->time().isValid()) {
                QCOMPARE(qint64(row.at(time).toDouble()), reading->time().toSecsSinceEpoch());
                // An ISO time with an offset ends in six characters such as +01:00, so collecting
                // them shows which offsets were written.
                offsets << row.at(1).toString().right(6);
            } else {
                QCOMPARE(row.at(1).toString(), QString());
            }
            const QString text = unit == "um" ? reading->textUm() : reading->textMil();
            QCOMPARE(row.at(2).toString(), reading->overRange() ? QString() : text);
            QCOMPARE(row.at(3).toString(), unit);
            // Among the bases, only "=1+1" starts with a formula character, so only it comes back
            // with the apostrophe.
            const QString basis = reading->basis().startsWith('=') ? "'" + reading->basis() : reading->basis();
            QCOMPARE(row.at(4).toString(), basis);
            // A downward over range writes -OL. That begins with a minus, so it comes back
            // prefixed like any other formula-like cell.
            QCOMPARE(row.at(5).toString(), QString(reading->overRange() > 0 ? "OL" : reading->overRange() < 0 ? "'-OL" : ""));
            if (exclusions) {
                const QString reason = reading->exclusionReason();
                QCOMPARE(row.at(6).toString(), QString(reading->isExcluded() ? "yes" : ""));
                // The reasons "=HYPERLINK(1)" and "-OL" cover both prefixed cases; the other two
                // must come back exactly as set.
                QCOMPARE(row.at(7).toString(), reason.startsWith('=') || reason.startsWith('-') ? "'" + reason : reason);
            }
        }
        QCOMPARE(offsets, (QSet<QString>{"+01:00", "+02:00"}));
        qDeleteAll(readings);
    }

    // A failed write is reported.
    void failedWrite()
    {
        QList<DmmData *> readings{makeReading(100)};
        QBuffer closed;
        // A QBuffer is not open until open() is called, so nothing can be written and write must
        // report false.
        QVERIFY(!ReadingsCsv::write(&closed, readings, "um"));
        qDeleteAll(readings);
    }
};

MERIDO_TEST_MAIN(TestReadingsCsv)
#include "tst_readingscsv.moc"
