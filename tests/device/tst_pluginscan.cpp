/*
 * Runs the plug-in scan over folders laid out per test row and checks what it finds: whether the
 * interfaces are all covered, which class serves the meter, which interface names are missing, how
 * many files were rejected and why, and which file is passed over for which. Each case gets its
 * own temporary folder, filled by lay before scanPlugins reads it.
 */
#include "device/interfaces.h"
#include "device/pluginscan.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Files are copied into a fresh folder under the names given; "dir:" makes
// a folder and "text:" a file that is no library.
using Layout = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Layout)

class TestPluginScan : public QObject
{
    Q_OBJECT

private:
    // Entries are made in list order, each relative to the folder; any first value other than the
    // two markers is a source file copied in.
    static QString lay(const QTemporaryDir &dir, const Layout &layout)
    {
        for (const auto &entry : layout) {
            const QString target = dir.filePath(entry.second);
            if (entry.first == QLatin1String("dir:"))
                QDir().mkpath(target);
            else if (entry.first == QLatin1String("text:")) {
                QFile file(target);
                file.open(QIODevice::WriteOnly);
                file.write("not a library\n");
            } else {
                QFile::copy(entry.first, target);
            }
        }
        return dir.path();
    }

    // Empty string when there is no object, so an empty meter class compares equal to a scan that
    // found no meter.
    static QString classOf(QObject *object) { return object ? object->metaObject()->className() : QString(); }

private slots:
    void scan_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("meterClass");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<int>("rejected");

        // Names are built from the platform's library suffix; one row writes it in capitals to
        // check that the match ignores case.
        const QString so = QLatin1Char('.') + pluginSuffix();
        QTest::newRow("one plug-in with all four")
            << Layout{{FAKEGAUGE_PATH, "gauge" + so}} << true << "FakeGauge" << QStringList() << 0;
        QTest::newRow("two plug-ins sharing them")
            << Layout{{FAKEMETER_PATH, "a" + so}, {FAKEPORT_PATH, "b" + so}}
            << true << "FakeMeter" << QStringList() << 0;
        // When two files offer the same interface, the one later in name order supplies it: b
        // comes after A here.
        QTest::newRow("later entry wins")
            << Layout{{FAKEGAUGE_PATH, "A" + so}, {FAKEMETER_PATH, "b" + so}}
            << true << "FakeMeter" << QStringList() << 0;
        // Order is by name regardless of case, so B comes after a and FakeGauge wins.
        QTest::newRow("name order ignores case")
            << Layout{{FAKEMETER_PATH, "a" + so}, {FAKEGAUGE_PATH, "B" + so}}
            << true << "FakeGauge" << QStringList() << 0;
        QTest::newRow("suffix in capitals")
            << Layout{{FAKEGAUGE_PATH, "GAUGE" + so.toUpper()}} << true << "FakeGauge" << QStringList() << 0;
        // The folder named like a library is not counted, while readme.txt and broken are, giving
        // 2 rejections.
        QTest::newRow("folders and other files passed over")
            << Layout{{"dir:", "folder" + so}, {"text:", "readme.txt"}, {"text:", "broken" + so},
                      {FAKEGAUGE_PATH, "gauge" + so}}
            << true << "FakeGauge" << QStringList() << 2;
        // FakeMeter alone supplies the meter but not the two serial interfaces, which are listed
        // as missing in this order.
        QTest::newRow("missing interfaces")
            << Layout{{FAKEMETER_PATH, "meter" + so}} << false << "FakeMeter"
            << QStringList{"com.qz.SerialDeviceInf", "com.qz.SerialRS232VirInf"} << 0;
        QTest::newRow("empty folder")
            << Layout{} << false << QString()
            << QStringList{"com.qz.SerialDeviceInf", "com.qz.SerialRS232VirInf", "com.qz.IDmm", "com.qz.IMyDmm"} << 0;
    }

    void scan()
    {
        QFETCH(Layout, layout);
        QFETCH(bool, complete);
        QFETCH(QString, meterClass);
        QFETCH(QStringList, missing);
        QFETCH(int, rejected);

        QTemporaryDir dir;
        const PluginScan scan = scanPlugins(lay(dir, layout));
        QCOMPARE(scan.isComplete(), complete);
        QCOMPARE(scan.missingInterfaces(), missing);
        // Guarded because dmm is null when no plug-in offers the meter.
        QCOMPARE(classOf(scan.dmm ? scan.dmm->object() : nullptr), meterClass);
        QCOMPARE(scan.rejected.size(), rejected);
    }

    // The file passed over and the file used, once per pair of files.
    void overriddenFiles()
    {
        QTemporaryDir dir;
        const QString so = QLatin1Char('.') + pluginSuffix();
        const PluginScan scan = scanPlugins(
            lay(dir, {{FAKEGAUGE_PATH, "a" + so}, {FAKEMETER_PATH, "b" + so}, {FAKEPORT_PATH, "c" + so}}));
        // One pair per (passed over, used): a offers what b and c each also offer, and being first
        // in name order it loses once to each.
        const QVector<PluginScan::Overridden> expected{{dir.filePath("a" + so), dir.filePath("b" + so)},
                                                      {dir.filePath("a" + so), dir.filePath("c" + so)}};
        QCOMPARE(scan.overridden, expected);
        // The meter and port plug-ins overlap in no interface, so nothing is overridden.
        QTemporaryDir shared;
        QVERIFY(scanPlugins(lay(shared, {{FAKEMETER_PATH, "a" + so}, {FAKEPORT_PATH, "b" + so}})).overridden.isEmpty());
    }

    void rejectionReasons()
    {
        QTemporaryDir dir;
        const QString so = QLatin1Char('.') + pluginSuffix();
        // Expected in this order, broken before notes.txt, each message naming the file and why it
        // was refused.
        const PluginScan scan = scanPlugins(lay(dir, {{"text:", "notes.txt"}, {"text:", "broken" + so}}));
        QCOMPARE(scan.rejected.size(), 2);
        QVERIFY2(scan.rejected.at(0).contains("broken" + so) && scan.rejected.at(0).contains("failed to load"),
                 qPrintable(scan.rejected.at(0)));
        QVERIFY2(scan.rejected.at(1).contains("notes.txt: not a library"), qPrintable(scan.rejected.at(1)));
    }
};

MERIDO_TEST_MAIN(TestPluginScan)
#include "tst_pluginscan.moc"
