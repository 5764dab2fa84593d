/*
 * Drives the main window's Export and Import actions end to end. Each test queues answers for the
 * modal dialogs, file choosers and message boxes the action will open, in the order they appear.
 * It then triggers the action and checks the message shown, the files in a fresh temporary folder,
 * the tabs visited, and the item tree and reading table. init builds a new window and folder
 * before every test function and data row, and cleanup deletes the window, so no test sees
 * another's items or files. Widgets are found by object name, so renaming one in the window breaks
 * these lookups.
 */
#include "app/widget.h"
#include "items/tvitemmodel.h"
#include "reportfixtures.h"
#include "reports/readingrow.h"
#include "reports/workbookreader.h"
#include "reports/workbookwriter.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>


// Export and Import on the whole window, driven through their dialogs.
class TestReportCommands : public QObject
{
    Q_OBJECT

    Widget *window = nullptr;
    // The item tree. Its top-level rows are groups; node(1, 0) is Measure1, and imported items
    // follow it in that group.
    QTreeView *tree = nullptr;
    // Replaced in init, so each test starts with an empty folder. Resetting the unique_ptr
    // destroys the previous QTemporaryDir and, with it, its folder.
    std::unique_ptr<QTemporaryDir> dir;

    QAbstractItemModel *model() { return tree->model(); }
    // With a negative child this returns the group row, otherwise that child under it. For
    // example, node(1, 2) is the third item of the second group.
    QModelIndex node(int group, int child = -1)
    {
        const QModelIndex top = model()->index(group, 0);
        return child < 0 ? top : model()->index(child, 0, top);
    }
    // Takes the ItemData pointer that the tree model exposes through its own role.
    ItemData *item(const QModelIndex &index) { return index.data(TvItemModel::ItemDataRole).value<ItemData *>(); }
    QAction *action(const char *name) { return window->findChild<QAction *>(name); }
    QAbstractItemModel *table() { return window->findChild<QTableView *>("tv")->model(); }
    QTabWidget *tabs() { return window->findChild<QTabWidget *>("tabWidget"); }
    QString label(const char *name) { return window->findChild<QLabel *>(name)->text(); }
    // Items under the second group: 1 while only Measure1 exists, 2 after a successful import.
    int liveItems() { return model()->rowCount(node(1)); }
    // An empty name stays empty instead of becoming the folder's own path. Rows such as "chooser
    // cancelled" pass it to the file chooser that way.
    QString path(const QString &name) { return name.isEmpty() ? QString() : dir->filePath(name); }

    void activate(const QModelIndex &index)
    {
        // The set-active action works on the current tree item, so the index is made current
        // before the action is triggered.
        tree->setCurrentIndex(index);
        action("actionItemSetToActive")->trigger();
    }

    // Measure1 with n readings, reloaded into every view.
    void fillMeasure1(int n)
    {
        // Copies each generated reading into Measure1 with its value, unit, basis and time. The
        // unique_ptr deletes the source item when the function returns.
        ItemData *measure = item(node(1, 0));
        std::unique_ptr<ItemData> source(itemWithReadings(n));
        for (DmmData *reading : source->dataList())
            measure->appendData(makeReading(reading->valueUm(), reading->unit(), reading->basis(), reading->time()), true);
        // Activating the group and then Measure1 again makes the window reload Measure1, so every
        // view shows the readings just added.
        activate(node(0));
        activate(node(1, 0));
    }

    // Picks an output in the export dialog, optionally runs "..." first,
    // and presses OK, or cancels the dialog.
    static std::function<void(QWidget *)> exportAs(const QString &button, bool pressSceneButton = false)
    {
        // An empty button name cancels the dialog. Otherwise the radio button picks the output,
        // "..." optionally opens the scene chooser (which the next queued answer must handle), and
        // OK closes the dialog.
        return [button, pressSceneButton](QWidget *widget) {
            QVERIFY2(widget->objectName() == "dlgExport", "the modal widget is no export dialog");
            if (button.isEmpty()) {
                cancelDialog(widget);
                return;
            }
            widget->findChild<QRadioButton *>(button)->click();
            if (pressSceneButton)
                widget->findChild<QPushButton *>("btnScenePic")->click();
            widget->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        };
    }

    static std::function<void(QWidget *)> file(const QString &name)
    {
        // Wraps chooseFile so a file answer can sit in the same list as the other dialog answers.
        return [name](QWidget *dialog) { chooseFile(dialog, name); };
    }

    // The scene file the next export dialog offers.
    QString offeredScene()
    {
        QString shown;
        answerNextModal([&shown](QWidget *dialog) {
            // The dialog is opened only to read the scene field, then cancelled, so this call
            // exports nothing.
            shown = dialog->findChild<QLineEdit *>("edtSceneName")->text();
            cancelDialog(dialog);
        });
        action("actionExport")->trigger();
        return shown;
    }

    // Runs Import on a file and returns the message shown.
    QString import(const QString &fileName)
    {
        QString message;
        // The chooser gets the file, and the message box after the import is confirmed with OK,
        // with its text kept in message.
        answerModals({file(fileName), clickMessageBox(QMessageBox::Ok, &message)});
        action("actionImport")->trigger();
        return message;
    }

    // Display texts of one table row, used to compare the table before export with the table after
    // import.
    QStringList tableRow(QAbstractItemModel *rows, int row)
    {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c)
            cells << rows->index(row, c).data().toString();
        return cells;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        window = new Widget;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        tree = window->findChild<QTreeView *>("tvItems");
    }
    void cleanup() { delete window; }

    // A cancelled dialog exports nothing, and the wait cursor is gone.
    void cancelledDialog()
    {
        // A cancelled export must still restore the cursor and must leave the folder empty.
        answerModals({exportAs(QString())});
        action("actionExport")->trigger();
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(QDir(dir->path()).isEmpty());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("message");

        // "written" is the file expected on disk; a name without a suffix gets .jpg. An empty
        // "written" means no file at all, after a cancelled chooser or a missing folder. "message"
        // holds %1 for the missing folder's native path.
        QTest::newRow("histogram") << "rbHistogram" << "histogram.jpg" << "histogram.jpg" << "";
        QTest::newRow("chart, no suffix") << "rbChart" << "chart" << "chart.jpg" << "";
        QTest::newRow("chooser cancelled") << "rbChart" << "" << "" << "";
        QTest::newRow("unwritable") << "rbHistogram" << "no-such-folder/h.jpg" << ""
                                    << "The datas is exported failed.\nThe folder %1 does not exist.";
    }

    // A picture of the current contents, silent on success, a warning when
    // it could not be saved.
    void pictures()
    {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, message);

        fillMeasure1(5);
        QString shown;
        // Answers are queued in the order the dialogs open: the export dialog, the file chooser,
        // then a warning only when the row expects one.
        QList<std::function<void(QWidget *)>> answers{exportAs(button), file(path(chosen))};
        if (!message.isEmpty())
            answers << clickMessageBox(QMessageBox::Ok, &shown);
        answerModals(answers);
        action("actionExport")->trigger();

        // An empty message has no %1, so arg leaves it empty, and shown must then stay empty
        // because no message box came.
        QCOMPARE(shown, message.arg(QDir::toNativeSeparators(path("no-such-folder"))));
        QVERIFY(!QGuiApplication::overrideCursor());
        if (written.isEmpty()) {
            QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
            return;
        }
        // The file written must read as a JPEG image wider than 100 pixels.
        QImageReader picture(path(written));
        QCOMPARE(picture.format(), QByteArray("jpeg"));
        QVERIFY(picture.size().width() > 100);
        QVERIFY(QFile::remove(path(written)));
    }

    // From the chart page: every page is shown once and the chart page is
    // current again; the chosen scene is stored and heads the report.
    void pdfReport()
    {
        fillMeasure1(30);
        // Starts on the third tab, so the spy can show the export visiting every page and ending
        // where it began.
        tabs()->setCurrentIndex(2);
        // The spy is created after the tab is set, so it records only the switches the export
        // makes.
        QSignalSpy pages(tabs(), &QTabWidget::currentChanged);
        const QString scene = path("scene.png");
        // The scene picture is copied into the folder, so the stored name can later be compared
        // with this path.
        QVERIFY(QFile::copy(fixture("scene.png"), scene));
        const QString report = path("report.pdf");
        QString message;
        // Passing true presses "...", so the first chooser picks the scene and the second one the
        // report.
        answerModals({exportAs("rbPdf", true), file(scene), file(report), clickMessageBox(QMessageBox::Ok, &message)});
        action("actionExport")->trigger();

        QCOMPARE(message, QString("The datas is exported successfully."));
        QVERIFY(!QGuiApplication::overrideCursor());
        QList<int> shown;
        for (const QList<QVariant> &signal : pages)
            shown << signal.at(0).toInt();
        // Pages 0, 1 and 2 each become current once. Since the export ends on page 2, where it
        // started, no switch back is recorded.
        QCOMPARE(shown, (QList<int>{0, 1, 2}));
        QCOMPARE(tabs()->currentIndex(), 2);
        // The first page carries all three picture headings, and a later page lists the readings
        // with their times.
        QVERIFY(pdfPageCount(report) >= 3);
        const QString first = pdfText(report, 1);
        for (const char *heading : {"Scene picture:", "Histogram:", "Chart:"})
            QVERIFY2(first.contains(heading), heading);
        QVERIFY(pdfText(report, 2).contains("2026-03-01 09:30:00"));
        QCOMPARE(offeredScene(), scene);
    }

    // Only a scene file that exists is stored; one that is gone is still
    // offered, and the report then has no scene picture.
    void sceneFileKept()
    {
        const QString scene = path("kept.png");
        QVERIFY(QFile::copy(fixture("scene.png"), scene));
        // Chosen, then the report's chooser cancelled: stored all the same.
        answerModals({exportAs("rbPdf", true), file(scene), file(QString())});
        action("actionExport")->trigger();
        QCOMPARE(offeredScene(), scene);

        // With the scene file deleted, the report is still written, without a scene picture, and
        // the name is still offered.
        QVERIFY(QFile::remove(scene));
        const QString report = path("without-scene.pdf");
        answerModals({exportAs("rbPdf"), file(report), clickMessageBox(QMessageBox::Ok)});
        action("actionExport")->trigger();
        QVERIFY(!pdfText(report, 1).contains("Scene picture:"));
        QCOMPARE(offeredScene(), scene);

        // "..." cancelled empties the field; the stored name stays.
        answerModals({exportAs("rbPdf", true), file(QString()), file(path("emptied.pdf")), clickMessageBox(QMessageBox::Ok)});
        action("actionExport")->trigger();
        QVERIFY(!pdfText(path("emptied.pdf"), 1).contains("Scene picture:"));
        QCOMPARE(offeredScene(), scene);
    }

    // A scene picture typed rather than chosen heads the report and is
    // offered again.
    void typedScenePicture()
    {
        fillMeasure1(3);
        const QString scene = path("typed.png");
        QVERIFY(QFile::copy(fixture("scene.png"), scene));
        const QString report = path("typed.pdf");
        // Types the scene path instead of using "...", so the only file chooser that follows is
        // the one for the report.
        const auto typeScene = [scene](QWidget *dialog) {
            dialog->findChild<QRadioButton *>("rbPdf")->click();
            dialog->findChild<QLineEdit *>("edtSceneName")->setText(scene);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        };
        answerModals({typeScene, file(report), clickMessageBox(QMessageBox::Ok)});
        action("actionExport")->trigger();
        QVERIFY(pdfText(report, 1).contains("Scene picture:"));
        QCOMPARE(offeredScene(), scene);
    }

    void unwritableFiles_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("reason");

        // "reason" holds %1 for the temporary folder. The test fills it with the native path and
        // puts the failure line above it.
        QTest::newRow("workbook, missing folder") << "rbTable" << "no-such-folder/readings"
                                                  << "The folder %1/no-such-folder does not exist.";
        QTest::newRow("PDF report, missing folder") << "rbPdf" << "no-such-folder/readings"
                                                    << "The folder %1/no-such-folder does not exist.";
        // The name chosen gets its suffix, and that names a folder.
        QTest::newRow("workbook, a folder in its place") << "rbTable" << "folder" << "%1/folder.xlsx is a folder.";
        QTest::newRow("PDF report, a folder in its place") << "rbPdf" << "folder" << "%1/folder.pdf is a folder.";
        QTest::newRow("CSV, missing folder") << "rbCsv" << "no-such-folder/readings"
                                             << "The folder %1/no-such-folder does not exist.";
    }

    // Failure is reported as failure with its reason, and no file is left
    // behind.
    void unwritableFiles()
    {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, reason);

        fillMeasure1(3);
        // Makes folder.xlsx for workbook rows and folder.pdf for the others. The "folder" rows
        // then find a folder where the suffixed file would go.
        QVERIFY(QDir(dir->path()).mkpath(button == "rbTable" ? "folder.xlsx" : "folder.pdf"));
        QString message;
        answerModals({exportAs(button), file(path(chosen)), clickMessageBox(QMessageBox::Ok, &message)});
        action("actionExport")->trigger();
        QCOMPARE(message, "The datas is exported failed.\n" + reason.arg(QDir::toNativeSeparators(dir->path())));
        // Only files are listed, so the folder made above may remain, but no partly written file
        // may.
        QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void exportedNames_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");

        QTest::newRow("PDF without a suffix") << "rbPdf" << "report" << "report.pdf";
        QTest::newRow("PDF with its suffix") << "rbPdf" << "report.pdf" << "report.pdf";
        // An .xls name, in either case, becomes .xlsx with the stem kept as typed.
        QTest::newRow("workbook named .xls") << "rbTable" << "readings.xls" << "readings.xlsx";
        QTest::newRow("workbook named .XLS") << "rbTable" << "READINGS.XLS" << "READINGS.xlsx";
        QTest::newRow("CSV without a suffix") << "rbCsv" << "readings" << "readings.csv";
        QTest::newRow("CSV with its suffix") << "rbCsv" << "readings.csv" << "readings.csv";
    }

    // The file gets the suffix of its contents, and when that is not the
    // name chosen, the success message names the file written.
    void exportedNames()
    {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, written);

        fillMeasure1(3);
        QString message;
        answerModals({exportAs(button), file(path(chosen)), clickMessageBox(QMessageBox::Ok, &message)});
        action("actionExport")->trigger();
        QString expected("The datas is exported successfully.");
        // The written path is added on a second line only when the suffix changed the name. For
        // example, readings becomes readings.csv, while readings.csv needs no second line.
        if (written != chosen)
            expected += "\n" + QDir::toNativeSeparators(path(written));
        QCOMPARE(message, expected);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{written});
    }

#ifdef Q_OS_UNIX
    void fullDisk_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("readings");

        // Reading counts per output, chosen so that each export passes the 4096-byte limit set
        // below; the chart picture does so with 50.
        QTest::newRow("PDF report") << "rbPdf" << 5000;
        QTest::newRow("chart picture") << "rbChart" << 50;
        QTest::newRow("workbook") << "rbTable" << 5000;
        QTest::newRow("CSV") << "rbCsv" << 5000;
    }

    // A disk that fills up during the export: the file-size limit of the
    // process stands in for it, with no root needed. Failure is reported,
    // and no file, not even an empty one, is left behind.
    void fullDisk()
    {
        QFETCH(QString, button);
        QFETCH(int, readings);

        fillMeasure1(readings);
        QString message;
        answerModals({exportAs(button), file(path("export")), clickMessageBox(QMessageBox::Ok, &message)});
        // The export runs under a 4096-byte file-size limit, so writing past it fails. The
        // system's "File too large" error text must then reach the message.
        QVERIFY(runWithFileSizeLimit(4096, [this] { action("actionExport")->trigger(); }));
        QVERIFY2(message.startsWith("The datas is exported failed.\n"), qPrintable(message));
        QVERIFY2(message.contains("File too large"), qPrintable(message));
        // Not even an empty file may remain after the failed write.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
    }
#endif

    // The workbook, named without a suffix, gets ".xlsx"; imported again it
    // gives the same table.
    void workbookRoundTrip()
    {
        fillMeasure1(20);
        QString message;
        answerModals({exportAs("rbTable"), file(path("readings")), clickMessageBox(QMessageBox::Ok, &message)});
        action("actionExport")->trigger();
        QCOMPARE(message, "The datas is exported successfully.\n" + QDir::toNativeSeparators(path("readings.xlsx")));
        QVERIFY(QFileInfo::exists(path("readings.xlsx")));

        // Rows are captured before import, because the imported item becomes active and its
        // readings replace the table.
        QList<QStringList> exported;
        for (int r = 0; r < table()->rowCount(); ++r)
            exported << tableRow(table(), r);
        QCOMPARE(import(path("readings.xlsx")), QString("The datas is imported successfully."));
        // The import becomes the second item of the group, named Import1.
        QCOMPARE(node(1, 1).data().toString(), QString("Import1"));
        QCOMPARE(table()->rowCount(), 20);
        for (int r = 0; r < 20; ++r)
            QCOMPARE(tableRow(table(), r), exported.at(r));
        // The Num label counts the 20 readings read back.
        QCOMPARE(label("lcdNum"), QString("Num:20"));
    }

    void importedItems_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<QString>("average");

        const QString ok = "The datas is imported successfully.";
        // First row as the table shows it for both calc fixtures, the .xls and the .xlsx.
        const QStringList calcRow{"1", "2026-03-01 09:30:00", "125", "um", "Fe"};
        QTest::newRow("legacy .xls") << "calc.xls" << ok << 5 << "um" << calcRow << "Avg:74.5";
        QTest::newRow(".xlsx of a spreadsheet program") << "calc.xlsx" << ok << 5 << "um" << calcRow << "Avg:74.5";
        // UM is micrometres to the import, but not "um" to the item.
        QTest::newRow("unit in capitals") << "capitals.xlsx" << ok << 1 << "UM"
                                          << QStringList{"1", "2026-03-01 09:30:00", "0.47", "UM", "Fe"} << "Avg:0.47";
        // A workbook with only its header still imports, as an item with no readings and an
        // average of 0.0.
        QTest::newRow("header only") << "header-only.xlsx" << ok << 0 << "um" << QStringList() << "Avg:0.0";
        QTest::newRow("mixed units: the last row's wins") << "mixed-units.xlsx" << ok << 2 << "mil"
            << QStringList{"1", "2026-03-01 09:30:00", "4.92", "mil", "Fe"} << "Avg:4.92";
        QTest::newRow("a million blank rows between two readings") << "blank-rows.xlsx" << ok << 2 << "um"
                                                                   << calcRow << "Avg:125.0";
    }

    void importedItems()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(int, count);
        QFETCH(QString, unit);
        QFETCH(QStringList, firstRow);
        QFETCH(QString, average);

        QCOMPARE(import(fixture(file)), message);
        // Exactly Measure1 and the imported item.
        QCOMPARE(liveItems(), 2);
        ItemData *imported = item(node(1, 1));
        QCOMPARE(imported->name(), QString("Import1"));
        QCOMPARE(imported->type(), ItemData::ImportData);
        QVERIFY(node(1, 1).data(TvItemModel::ActiveRole).toBool());
        QCOMPARE(imported->unit(), unit);
        QCOMPARE(table()->rowCount(), count);
        if (count)
            QCOMPARE(tableRow(table(), 0), firstRow);
        QCOMPARE(label("lcdNum"), QString("Num:%1").arg(count));
        QCOMPARE(label("lcdAvg"), average);
        // The tree must be enabled again once the import is over.
        QVERIFY(tree->isEnabled());
    }

    void overRangeTexts()
    {
        QCOMPARE(import(fixture("calc.xls")), QString("The datas is imported successfully."));
        const QList<DmmData *> readings = item(node(1, 1))->dataList();
        // A downward over-range reading shows -OL in six characters in both units. An upward one
        // shows OL and stores a value of 0.
        QCOMPARE(readings.at(1)->textUm(), QString("   -OL"));
        QCOMPARE(readings.at(1)->textMil(), QString("   -OL"));
        QCOMPARE(readings.at(2)->textMil(), QString("    OL"));
        QCOMPARE(readings.at(2)->valueUm(), 0.0);
        QCOMPARE(readings.at(0)->overRange(), 0);
        QCOMPARE(readings.at(1)->overRange(), -1);
        QCOMPARE(readings.at(2)->overRange(), 1);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");

        // Each reason follows the failure line on its own line, and no item is added.
        QTest::newRow("not a workbook") << "not-a-workbook.xlsx" << "neither an .xlsx nor an .xls workbook";
        QTest::newRow("truncated") << "truncated.xlsx" << "not a zip archive";
        QTest::newRow("damaged .xls") << "fuzz-freexl-stack-underflow.bin" << "not a readable .xls workbook";
        QTest::newRow("entities") << "doctype.xlsx" << "sheet: document type declarations are not accepted at byte 21";
        QTest::newRow("more rows than a sheet holds") << "too-many-rows.xlsx" << "sheet: more rows than a sheet holds";
        QTest::newRow("rows of four cells") << "four-columns.xlsx"
            << "No row is a reading.\n2 rows skipped, not readings:\nrow 2: fewer than five columns\n"
               "row 3: fewer than five columns";
    }

    // The reason on a line of its own below the message, and no item.
    void unreadableFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);

        QCOMPARE(import(fixture(file)), "The datas is imported failed.\n" + reason);
        // Only Measure1 remains after a failed import.
        QCOMPARE(liveItems(), 1);
        QVERIFY(tree->isEnabled());
        QCOMPARE(item(node(1, 0))->name(), QString("Measure1"));
    }

    // Rows that are no reading are skipped and named by their row on the
    // sheet; when none is left, nothing is imported.
    void malformedRows_data()
    {
        // Each list becomes one sheet row below the header row the writer adds, so the first list
        // is sheet row 2 in the messages.
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("count");

        const QDateTime time(QDate(2026, 3, 1), QTime(9, 30, 5));
        // Builds a five-cell row in which only the value and unit vary.
        const auto row = [&time](const QVariant &value, const QVariant &unit = "um") {
            return QVariantList{1.0, time, value, unit, "Fe"};
        };
        // The blank third row is passed over silently. Only row 4, with a value that is not a
        // number, is listed, so 2 readings are imported.
        QTest::newRow("a bad row among readings, after a blank one")
            << QList<QVariantList>{row("125"), QVariantList(), row("abc"), row(130.0)}
            << "The datas is imported successfully.\n1 row skipped, not a reading:\n"
               "row 4: the value \"abc\" is not a number" << 2;
        // A count of -1 marks a file where nothing is imported. An over-long rejected value is cut
        // short with an ellipsis in the message.
        QTest::newRow("no row is a reading")
            << QList<QVariantList>{row("NaN"), row("=cmd|' /C calc'!A0"), row(QVariant())}
            << "The datas is imported failed.\nNo row is a reading.\n3 rows skipped, not readings:\n"
               "row 2: the value \"NaN\" is not a number\n"
               "row 3: the value \"=cmd|' /C calc'\u2026\" looks like a formula\nrow 4: no value" << -1;
        const QVariantList furlong = row("125", "furlong");
        // Seven bad rows: five are listed and the remaining two are counted. The final mil row is
        // the one reading imported.
        QTest::newRow("more bad rows than listed")
            << QList<QVariantList>{furlong, furlong, furlong, furlong, furlong, furlong, furlong, row("125", "mil")}
            << "The datas is imported successfully.\n7 rows skipped, not readings:\n"
               "row 2: the unit \"furlong\" is neither um nor mil\nrow 3: the unit \"furlong\" is neither um nor mil\n"
               "row 4: the unit \"furlong\" is neither um nor mil\nrow 5: the unit \"furlong\" is neither um nor mil\n"
               "row 6: the unit \"furlong\" is neither um nor mil\nand 2 more" << 1;
    }

    void malformedRows()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QString, message);
        QFETCH(int, count);

        // The sheet has ReadingRow::cellCount columns. Shorter lists leave their last cells empty,
        // and an empty list leaves a whole blank row.
        QStandardItemModel sheet(rows.size(), ReadingRow::cellCount);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.at(r).size(); ++c)
                sheet.setData(sheet.index(r, c), rows.at(r).at(c));
        }
        using Kind = WorkbookWriter::ColumnKind;
        // Typed columns keep numbers and times as numbers and times in the workbook that Import
        // then reads.
        WorkbookWriter writer({"No.", "Time", "Value", "Unit", "Basis"},
                              {Kind::Number, Kind::DateTime, Kind::Number, Kind::Text, Kind::Text});
        QVERIFY(writer.write(path("rows.xlsx"), sheet));

        QCOMPARE(import(path("rows.xlsx")), message);
        // A negative count means failure, so only Measure1 remains.
        QCOMPARE(liveItems(), count < 0 ? 1 : 2);
        if (count >= 0) {
            QCOMPARE(item(node(1, 1))->dataList().size(), count);
            QCOMPARE(table()->rowCount(), count);
        }
        QVERIFY(tree->isEnabled());
    }

    // The number counts the items named Import..., groups included, so a
    // gap makes a name come twice.
    void importNames()
    {
        // Three imports give Import1, Import2 and Import3 at rows 1 to 3 of the group.
        for (int i = 0; i < 3; ++i)
            import(fixture("header-only.xlsx"));
        // Deletes Import2 once its confirmation is answered with Yes, so Import3 moves up to row
        // 2.
        tree->setCurrentIndex(node(1, 2));
        answerNextModal(clickMessageBox(QMessageBox::Yes));
        action("actionItemDelete")->trigger();
        QCOMPARE(item(node(1, 2))->name(), QString("Import3"));

        import(fixture("header-only.xlsx"));
        // With only two items named Import... left, the next number is 3 again, and Import3 occurs
        // twice.
        QCOMPARE(item(node(1, 3))->name(), QString("Import3"));
        // Renamed to start with Import, the group counts as well: three items plus the group make
        // four, so the next name is Import5.
        item(node(1))->setName("Imports");
        import(fixture("header-only.xlsx"));
        QCOMPARE(item(node(1, 4))->name(), QString("Import5"));
    }
};

MERIDO_TEST_MAIN(TestReportCommands)
#include "tst_reportcommands.moc"
