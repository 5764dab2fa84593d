/*
 * Tests the serial gauge protocol. GaugeFrame builds and checks framed lines, GaugeLineReader cuts
 * a byte stream into GaugeLine values and passes each one to a callback, and GaugeReading::create
 * turns a reading line into a DmmData record. readAll feeds the reader in pieces, each through its
 * own QBuffer, so the reader must keep partial lines between calls; it also tracks the most the
 * reader held back. The rows cover a well-formed record of each type, the reason text of each
 * rejected line, recovery after noise, stopping on request, replays of fuzzer files and the unit
 * and basis conversion of records.
 */
#include "support/testsupport.h"

#include "gaugeframe.h"
#include "gaugeline.h"
#include "gaugelinereader.h"
#include "gaugereading.h"

#include "device/dmmdata.h"

#include <QBuffer>
#include <QDir>

#include <memory>

// Lets GaugeLine serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(GaugeLine)

namespace {
GaugeLine reading(GaugeLine::Type type, const QString &text, const QString &unit,
                  const QString &basis = QStringLiteral("FE"), int overRange = 0)
{
    GaugeLine line;
    line.type = type;
    line.valueText = text;
    line.value = text.toDouble();
    line.unit = unit;
    line.basis = basis;
    line.overRange = overRange;
    return line;
}

// Builds the expected line for records that carry only a count, such as MEM and END, and for the
// requests, where the tests pass 0.
GaugeLine counted(GaugeLine::Type type, int count)
{
    GaugeLine line;
    line.type = type;
    line.count = count;
    return line;
}

// A complete framed LIVE line in micrometres with basis FE and range OK; only the value differs
// between calls.
QByteArray live(const QByteArray &value)
{
    return GaugeFrame::frame("LIVE," + value + ",um,FE,OK");
}

// Every line the reader hands over for the given bytes, fed in pieces of
// the given size; kept tells the most it held back between pieces.
QVector<GaugeLine> readAll(const QByteArray &bytes, int piece, qsizetype *kept = nullptr)
{
    QVector<GaugeLine> lines;
    GaugeLineReader reader;
    // Every piece goes through a fresh QBuffer, so whatever joins pieces together is state the
    // reader itself keeps. The handler returns true to keep reading.
    for (int at = 0; at < bytes.size(); at += piece) {
        QBuffer buffer;
        buffer.setData(bytes.mid(at, piece));
        buffer.open(QIODevice::ReadOnly);
        reader.read(&buffer, [&lines](const GaugeLine &line) {
            lines << line;
            return true;
        });
        // buffered is sampled after each piece, when the reader holds only the unfinished tail.
        if (kept)
            *kept = qMax(*kept, reader.buffered());
    }
    return lines;
}
}

class TestGaugeLineReader : public QObject
{
    Q_OBJECT

private slots:
    void checksumIsCrc16Ccitt();
    void parsesGoodLines_data();
    void parsesGoodLines();
    void rejectsBadLines_data();
    void rejectsBadLines();
    void resynchronises_data();
    void resynchronises();
    void stopsWhenHandlerSaysSo();
    void replaysFuzzCases();
    void makesRecords_data();
    void makesRecords();
};

void TestGaugeLineReader::checksumIsCrc16Ccitt()
{
    // The usual CRC check input "123456789" pins the algorithm. The second check pins the framing:
    // '$', the payload, '*', four upper-case hex digits of the checksum, then CR LF.
    QCOMPARE(GaugeFrame::checksum("123456789", 9), quint16(0x29B1));
    QCOMPARE(GaugeFrame::frame("LIVE,120,um,FE,OK"), QByteArray("$LIVE,120,um,FE,OK*4E74\r\n"));
}

void TestGaugeLineReader::parsesGoodLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<GaugeLine>("expected");

    // The bytes are written out in full here, so the framing is checked against literal bytes and
    // not only against GaugeFrame::frame.
    QTest::newRow("live micrometres") << QByteArray("$LIVE,120,um,FE,OK*4E74\r\n")
                                      << reading(GaugeLine::Live, "120", "um");
    QTest::newRow("live mils") << GaugeFrame::frame("LIVE,4.72,mil,NFE,OK")
                               << reading(GaugeLine::Live, "4.72", "mil", "NFE");
    QTest::newRow("negative, three decimals") << GaugeFrame::frame("LIVE,-0.125,mil,FE,OK")
                                              << reading(GaugeLine::Live, "-0.125", "mil");
    // An over-range reading has an empty value field; OL gives overRange 1 and -OL gives -1.
    QTest::newRow("over range") << GaugeFrame::frame("LIVE,,um,FE,OL")
                                << reading(GaugeLine::Live, QString(), "um", "FE", 1);
    QTest::newRow("negative over range") << GaugeFrame::frame("LIVE,,mil,FE,-OL")
                                         << reading(GaugeLine::Live, QString(), "mil", "FE", -1);
    GaugeLine stored = reading(GaugeLine::Stored, "118", "um", "Fe-2");
    // A seven-digit index and a leap-day time just before midnight test the parsing of both
    // fields.
    stored.index = 1000000;
    stored.time = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58));
    QTest::newRow("stored reading")
        << GaugeFrame::frame("REC,1000000,2024-02-29T23:59:58,118,um,Fe-2,OK") << stored;
    QTest::newRow("count") << GaugeFrame::frame("MEM,10000") << counted(GaugeLine::Count, 10000);
    QTest::newRow("empty memory") << GaugeFrame::frame("MEM,0") << counted(GaugeLine::Count, 0);
    QTest::newRow("end") << GaugeFrame::frame("END,10000") << counted(GaugeLine::End, 10000);
    QTest::newRow("request") << GaugeFrame::frame("GETMEM") << counted(GaugeLine::MemoryRequest, 0);
    GaugeLine identity = counted(GaugeLine::Identity, 0);
    identity.identity = {"Merido 3", "MG-004711", "2.4.1", "P-1187", QDate(2026, 1, 15)};
    QTest::newRow("identity") << GaugeFrame::frame("ID,Merido 3,MG-004711,2.4.1,P-1187,2026-01-15") << identity;
    // A 16-character serial is accepted, while the 17-character one among the rejected rows is
    // not. Empty probe and date fields are allowed, and the date stays null.
    identity.identity = {"M", "0123456789ABCDEF", "1", "", QDate()};
    QTest::newRow("identity: built-in probe, no calibration date")
        << GaugeFrame::frame("ID,M,0123456789ABCDEF,1,,") << identity;
    QTest::newRow("identity request") << GaugeFrame::frame("GETID") << counted(GaugeLine::IdentityRequest, 0);
    // A line feed without a carriage return, and lower-case hex in the checksum, are both
    // accepted.
    QTest::newRow("line feed alone") << QByteArray("$LIVE,120,um,FE,OK*4E74\n")
                                     << reading(GaugeLine::Live, "120", "um");
    QTest::newRow("lower-case checksum") << QByteArray("$LIVE,120,um,FE,OK*4e74\r\n")
                                         << reading(GaugeLine::Live, "120", "um");
}

void TestGaugeLineReader::parsesGoodLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(GaugeLine, expected);
    const QVector<GaugeLine> lines = readAll(bytes, bytes.size());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].problem, QString());
    // Equality covers the parsed fields. The check below encodes the expected line and compares it
    // with the payload between '$' and '*' framed again, so the bare-LF and lower-case rows are
    // compared with the canonical framing, not with their raw bytes.
    QVERIFY(lines[0] == expected);
    // What the emulator sends for the line is what came in.
    QCOMPARE(GaugeFrame::encode(expected), GaugeFrame::frame(bytes.mid(1, bytes.indexOf('*') - 1)));
}

void TestGaugeLineReader::rejectsBadLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // A checksum off by one digit is a mismatch, but a non-hex digit counts as no checksum at all.
    QTest::newRow("checksum off by one") << QByteArray("$LIVE,120,um,FE,OK*4E75\r\n") << "bad checksum";
    QTest::newRow("no checksum") << QByteArray("$LIVE,120,um,FE,OK\r\n") << "no checksum";
    QTest::newRow("checksum not hex") << QByteArray("$LIVE,120,um,FE,OK*4G74\r\n") << "no checksum";
    QTest::newRow("control character") << GaugeFrame::frame("LIVE,1\x01" "0,um,FE,OK") << "bad characters";
    QTest::newRow("unknown record") << GaugeFrame::frame("HELLO,1") << "unknown record";
    QTest::newRow("field missing") << GaugeFrame::frame("LIVE,120,um,FE") << "wrong number of fields";
    QTest::newRow("field too many") << GaugeFrame::frame("LIVE,120,um,FE,OK,1") << "wrong number of fields";
    // With range OK a value is required; six integer digits, four decimals and a point with
    // nothing after it are each refused.
    QTest::newRow("no value in range") << GaugeFrame::frame("LIVE,,um,FE,OK") << "bad value";
    QTest::newRow("six digits") << GaugeFrame::frame("LIVE,123456,um,FE,OK") << "bad value";
    QTest::newRow("four decimals") << GaugeFrame::frame("LIVE,1.2345,mil,FE,OK") << "bad value";
    QTest::newRow("bare point") << GaugeFrame::frame("LIVE,12.,um,FE,OK") << "bad value";
    // A value beside OL is refused, just as OK without a value is.
    QTest::newRow("value beside OL") << GaugeFrame::frame("LIVE,120,um,FE,OL") << "over-range";
    QTest::newRow("unknown unit") << GaugeFrame::frame("LIVE,120,mm,FE,OK") << "bad unit";
    QTest::newRow("basis too long") << GaugeFrame::frame("LIVE,120,um,ABCDEFGHI,OK") << "bad basis";
    QTest::newRow("basis empty") << GaugeFrame::frame("LIVE,120,um,,OK") << "bad basis";
    QTest::newRow("unknown range") << GaugeFrame::frame("LIVE,120,um,FE,ok") << "bad range";
    // Counts above 1000000 and signed counts are refused, and a stored index of 0 is refused too.
    QTest::newRow("count too large") << GaugeFrame::frame("MEM,1000001") << "bad count";
    QTest::newRow("count signed") << GaugeFrame::frame("END,-1") << "bad count";
    QTest::newRow("index zero") << GaugeFrame::frame("REC,0,2024-05-01T10:15:30,118,um,FE,OK") << "bad index";
    QTest::newRow("30 February") << GaugeFrame::frame("REC,1,2024-02-30T10:15:30,118,um,FE,OK") << "bad time";
    QTest::newRow("hour 24") << GaugeFrame::frame("REC,1,2024-05-01T24:00:00,118,um,FE,OK") << "bad time";
    // Eighty extra bytes push the line past the length the reader accepts.
    QTest::newRow("too long") << GaugeFrame::frame("LIVE,120,um,FE,OK," + QByteArray(80, 'x')) << "too long";
    QTest::newRow("identity without serial") << GaugeFrame::frame("ID,Merido,,2.4.1,P-1,2026-01-15") << "bad name";
    QTest::newRow("identity, a name of 17") << GaugeFrame::frame("ID,Merido,0123456789ABCDEFG,2.4.1,P-1,")
                                            << "bad name";
    QTest::newRow("identity, 30 February") << GaugeFrame::frame("ID,Merido,MG-1,2.4.1,P-1,2026-02-30")
                                           << "bad date";
    // The calibration date must be a date alone, without a time part.
    QTest::newRow("identity, date and time") << GaugeFrame::frame("ID,Merido,MG-1,2.4.1,P-1,2026-01-15T10:00")
                                             << "bad date";
    QTest::newRow("identity, field missing") << GaugeFrame::frame("ID,Merido,MG-1,2.4.1,P-1")
                                             << "wrong number of fields";
}

void TestGaugeLineReader::rejectsBadLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QVector<GaugeLine> lines = readAll(bytes, bytes.size());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].type, GaugeLine::Bad);
    // The reason only has to appear somewhere in the problem text, which may say more.
    QVERIFY2(lines[0].problem.contains(reason), qPrintable(lines[0].problem));
    // No character of the problem text may be a control character or DEL, so bytes such as the
    // 0x01 in the control-character row must not be copied into it as they are.
    for (const QChar c : lines[0].problem)
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(lines[0].problem));
}

void TestGaugeLineReader::resynchronises_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("skipped");

    const QByteArray a = live("120");
    const QByteArray b = live("121");
    // Removing index 8 drops the last '0' of "120", leaving "$LIVE,12,..." under a checksum that
    // no longer matches.
    QByteArray lostByte = a;
    lostByte.remove(8, 1);
    // The noise before the first '$' is reported as a single bad line, and the 1000-byte rows show
    // that its length does not change this.
    QTest::newRow("noise before a line") << QByteArray("\x00\xff junk", 7) + a + b << QStringList{"120", "121"} << 1;
    QTest::newRow("dollars in the noise") << "$$x$" + a << QStringList{"120"} << 1;
    QTest::newRow("a line of noise") << a + "garbage\r\n" + b << QStringList{"120", "121"} << 1;
    // Without its line end the first line runs into the second; only one bad line is reported, and
    // the second line is still read.
    QTest::newRow("lost line end") << a.chopped(2) + b << QStringList{"121"} << 1;
    QTest::newRow("lost byte") << lostByte + b << QStringList{"121"} << 1;
    QTest::newRow("line cut short") << a.left(12) + b << QStringList{"121"} << 1;
    QTest::newRow("long run of noise") << QByteArray(1000, 'x') + a << QStringList{"120"} << 1;
    QTest::newRow("long run ending in a line") << QByteArray(1000, 'x') + "\r\n" + a << QStringList{"120"} << 1;
    // Empty lines, including a stray CR, are passed over without counting as bad.
    QTest::newRow("blank lines") << "\r\n\n" + a + "\r\r\n" + b << QStringList{"120", "121"} << 0;
}

void TestGaugeLineReader::resynchronises()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, values);
    QFETCH(int, skipped);
    // Whole, in pieces, and byte by byte, as a serial port may deliver it.
    for (const int piece : {int(bytes.size()), 7, 1}) {
        QStringList seen;
        int bad = 0;
        qsizetype kept = 0;
        for (const GaugeLine &line : readAll(bytes, piece, &kept)) {
            if (line.type == GaugeLine::Bad)
                ++bad;
            else
                seen << line.valueText;
        }
        QCOMPARE(seen, values);
        QCOMPARE(bad, skipped);
        // However the bytes arrive, the reader never holds more than maxLength bytes, even through
        // 1000 bytes of noise.
        QVERIFY(kept <= GaugeFrame::maxLength);
    }
}

void TestGaugeLineReader::stopsWhenHandlerSaysSo()
{
    GaugeLineReader reader;
    // Two full lines followed by the first ten bytes of a third.
    const QByteArray bytes = live("1") + live("2") + live("3").left(10);
    int taken = 0;
    // feed returns false once the handler asks to stop. The handler runs only once, and the second
    // line and the partial third are dropped rather than kept, so buffered is 0.
    QVERIFY(!reader.feed(bytes.constData(), bytes.size(), [&taken](const GaugeLine &) {
        ++taken;
        return false;
    }));
    QCOMPARE(taken, 1);
    QCOMPARE(reader.buffered(), qsizetype(0));
}

// Seeds and findings of the fuzzer (fuzz/serial), run here on every build.
void TestGaugeLineReader::replaysFuzzCases()
{
    // FUZZ_CASES_DIR names the folder that holds the seeds and regressions subfolders.
    const QDir root(QStringLiteral(FUZZ_CASES_DIR));
    int files = 0;
    for (const QString &folder : {QStringLiteral("seeds"), QStringLiteral("regressions")}) {
        const QDir dir(root.filePath(folder));
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files)) {
            QFile file(entry.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            qsizetype kept = 0;
            // Each file is read byte by byte, then as one piece, since a piece of size + 1 exceeds
            // the file. Reading lines are turned into records and deleted at once, so create must
            // cope with every line the reader accepts.
            for (const GaugeLine &line : readAll(bytes, 1, &kept) + readAll(bytes, bytes.size() + 1)) {
                if (line.type == GaugeLine::Live || line.type == GaugeLine::Stored)
                    delete GaugeReading::create(line, line.time);
            }
            QVERIFY2(kept <= GaugeFrame::maxLength, qPrintable(entry.fileName()));
            ++files;
        }
    }
    // Fails when no file was found, so a wrong folder cannot pass silently.
    QVERIFY(files > 0);
}

void TestGaugeLineReader::makesRecords_data()
{
    QTest::addColumn<GaugeLine>("line");
    QTest::addColumn<double>("valueUm");
    QTest::addColumn<double>("valueMil");
    QTest::addColumn<QString>("textUm");
    QTest::addColumn<QString>("textMil");
    QTest::addColumn<QString>("basis"); // one spelling of the two bases everywhere

    // The other unit is derived at 25.4 micrometres per mil. The text in the sent unit is kept,
    // and the other is formatted: 120 um gives 120 / 25.4 = 4.724..., shown as "4.72", and 4.72
    // mil gives 119.888 um, shown as "120".
    QTest::newRow("micrometres") << reading(GaugeLine::Live, "120", "um") << 120.0 << 120 / 25.4
                                 << "120" << "4.72" << "Fe";
    QTest::newRow("mils") << reading(GaugeLine::Live, "4.72", "mil", "NFE") << 4.72 * 25.4 << 4.72
                          << "120" << "4.72" << "NFe";
    // The leading zero and the decimal of "0125.0" survive only in the micrometre text; the mil
    // text is 125 / 25.4 = 4.921..., shown as "4.92", and "nfe" becomes "NFe".
    QTest::newRow("text kept as sent") << reading(GaugeLine::Live, "0125.0", "um", "nfe") << 125.0
                                       << 125 / 25.4 << "0125.0" << "4.92" << "NFe";
    // Over-range records hold 0 in both units and a six-character right-aligned OL, with a minus
    // for -OL; a basis other than the two known ones, such as DUAL-2, passes unchanged.
    QTest::newRow("over range") << reading(GaugeLine::Live, QString(), "mil", "Fe", 1) << 0.0 << 0.0
                                << "    OL" << "    OL" << "Fe";
    QTest::newRow("negative over range") << reading(GaugeLine::Stored, QString(), "um", "DUAL-2", -1)
                                         << 0.0 << 0.0 << "   -OL" << "   -OL" << "DUAL-2";
}

void TestGaugeLineReader::makesRecords()
{
    QFETCH(GaugeLine, line);
    QFETCH(double, valueUm);
    QFETCH(double, valueMil);
    QFETCH(QString, textUm);
    QFETCH(QString, textMil);
    QFETCH(QString, basis);
    const QDateTime time(QDate(2024, 5, 1), QTime(10, 15, 30));
    // create returns a record without a parent, as the last check confirms, so the caller owns it
    // and unique_ptr frees it.
    const std::unique_ptr<DmmData> data(GaugeReading::create(line, time));
    QCOMPARE(data->time(), time);
    QCOMPARE(data->valueUm(), valueUm);
    QCOMPARE(data->valueMil(), valueMil);
    QCOMPARE(data->textUm(), textUm);
    QCOMPARE(data->textMil(), textMil);
    QCOMPARE(data->unit(), line.unit);
    QCOMPARE(data->basis(), basis);
    QVERIFY(!data->parent());
}

MERIDO_TEST_MAIN(TestGaugeLineReader)
#include "tst_gaugelinereader.moc"
