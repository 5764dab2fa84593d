// The team store's secrets never reach a file: libpq's own parser takes
// them out of every connection string before it is saved in team.ini or
// noted in the local copy, and a desktop without a keychain says so in the
// dialog, which then remembers nothing.
#include "support/testsupport.h"
#include "team/teamconfig.h"
#include "team/teamconninfo.h"
#include "team/teamcopy.h"
#include "team/teamdialog.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {
// The options as a sorted list of key=value texts, to compare two
// connections whatever their form.
QStringList optionsOf(const QString &connection)
{
    TeamConninfo::Options options;
    TeamConninfo::parse(connection, &options);
    QStringList pairs;
    for (const TeamConninfo::Option &option : qAsConst(options))
        pairs << option.keyword + QLatin1Char('=') + option.value;
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

QStringList secretValues(const QString &connection)
{
    TeamConninfo::Options options;
    TeamConninfo::parse(TeamConninfo::secretsOf(connection), &options);
    QStringList values;
    for (const TeamConninfo::Option &option : qAsConst(options))
        values << option.value;
    return values;
}

// Every file below the folder, read whole.
QByteArray allBytes(const QString &folder)
{
    QByteArray bytes;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}
}

class TeamSecretsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A session bus that is not there: the keychain cannot be reached.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/merido-no-bus");
    }

    void secretsStripped_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("without");
        QTest::addColumn<QStringList>("secrets");
        QTest::addColumn<QStringList>("fragments"); // found in no file
        QTest::newRow("password among the pairs")
            << "host=db.example dbname=jobs user=dan password=Kq7xZr9w" << "user=dan dbname=jobs host=db.example"
            << QStringList{"Kq7xZr9w"} << QStringList{"Kq7xZr9w"};
        QTest::newRow("escaped space") << R"(host=db user=dan password=Kq7x\ Zr9w dbname=jobs)"
                                       << "user=dan dbname=jobs host=db" << QStringList{"Kq7x Zr9w"}
                                       << QStringList{"Kq7x", "Zr9w"};
        QTest::newRow("quoted, with a quote and a backslash")
            << R"(host=db password='Kq7x \'Zr9w\\' user=dan)" << "user=dan host=db" << QStringList{R"(Kq7x 'Zr9w\)"}
            << QStringList{"Kq7x", "Zr9w"};
        QTest::newRow("sslpassword") << "host=db sslkey=/home/dan/key.pem sslpassword=Pw4ssl8k user=dan"
                                     << "user=dan host=db sslkey=/home/dan/key.pem" << QStringList{"Pw4ssl8k"}
                                     << QStringList{"Pw4ssl8k"};
        QTest::newRow("uri with a password") << "postgresql://dan:Kq7x%20Zr9w@db/jobs?sslmode=verify-full"
                                             << "user=dan dbname=jobs host=db sslmode=verify-full"
                                             << QStringList{"Kq7x Zr9w"} << QStringList{"Kq7x", "Zr9w"};
        QTest::newRow("uri query with both")
            << "postgresql://db/jobs?user=dan&password=Kq7xZr9w&sslpassword=Pw4ssl8k" << "user=dan dbname=jobs host=db"
            << QStringList{"Kq7xZr9w", "Pw4ssl8k"} << QStringList{"Kq7xZr9w", "Pw4ssl8k"};
        QTest::newRow("no secret: kept as typed") << "service=site  sslmode=require"
                                                  << "service=site  sslmode=require" << QStringList() << QStringList();
        QTest::newRow("unreadable: nothing kept")
            << "host=db password=Kq7x Zr9w" << "" << QStringList() << QStringList{"Kq7x", "Zr9w"};
    }

    // The secrets come out whole, in any form libpq reads, and what the
    // keychain keeps restores the connection; neither team.ini nor the
    // local copy holds any part of them.
    void secretsStripped()
    {
        QFETCH(QString, connection);
        QFETCH(QString, without);
        QFETCH(QStringList, secrets);
        QFETCH(QStringList, fragments);
        QCOMPARE(TeamConninfo::withoutSecrets(connection), without);
        QCOMPARE(secretValues(connection), secrets);
        if (!without.isEmpty())
            QCOMPARE(optionsOf(TeamConninfo::merged(without, TeamConninfo::secretsOf(connection))),
                     optionsOf(connection));

        const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QDir(config).removeRecursively();
        TeamConfig::save({connection, QStringLiteral("Dan")});
        QTemporaryDir folder;
        {
            TeamCopy copy(folder.path(), TeamConfig::connectOptions(connection));
            QString error;
            QVERIFY2(copy.open(&error), qPrintable(error));
        }
        const QByteArray written = allBytes(config) + allBytes(folder.path());
        QVERIFY(written.contains("Dan"));
        for (const QString &fragment : qAsConst(fragments))
            QVERIFY2(!written.contains(fragment.toUtf8()), qPrintable(fragment));
    }

    void dialogWithoutKeychain_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("remembered before: kept so") << true;
        QTest::newRow("ticked now: cannot be") << false;
    }

    // Without a keychain the dialog says so once it is to be used, and
    // cannot be asked to remember; the password typed is given for this
    // session. A connection libpq cannot read keeps the dialog open with
    // libpq's reason.
    void dialogWithoutKeychain()
    {
        QFETCH(bool, remembered);
        TeamDialog dialog(TeamConfig{QStringLiteral("host=db user=dan"), QStringLiteral("Dan"), remembered});
        dialog.show();
        auto *note = dialog.findChild<QLabel *>(QStringLiteral("keychainNote"));
        auto *remember = dialog.findChild<QCheckBox *>(QStringLiteral("rememberPassword"));
        remember->setChecked(true);
        QTRY_VERIFY(!remember->isEnabled());
        QCOMPARE(remember->isChecked(), remembered);
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().startsWith(QLatin1String("The desktop's keychain cannot be reached")),
                 qPrintable(note->text()));

        auto *connection = dialog.findChild<QLineEdit *>(QStringLiteral("connection"));
        connection->setText(QStringLiteral("host=db port"));
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QVERIFY2(note->text().startsWith(QLatin1String("The server cannot be read: missing \"=\" after \"port\"")),
                 qPrintable(note->text()));

        connection->setText(QStringLiteral("host=db user=dan"));
        dialog.findChild<QLineEdit *>(QStringLiteral("password"))->setText(QStringLiteral("Kq7x Zr9w"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(TeamConninfo::password(dialog.config().connection), QStringLiteral("Kq7x Zr9w"));
        QCOMPARE(TeamConninfo::withoutSecrets(dialog.config().connection), QStringLiteral("user=dan host=db"));
        QCOMPARE(dialog.config().rememberPassword, remembered);
    }
};

MERIDO_TEST_MAIN(TeamSecretsTest)
#include "tst_teamsecrets.moc"
