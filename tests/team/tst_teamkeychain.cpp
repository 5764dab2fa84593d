// A password remembered through the desktop's keychain (a GNOME Keyring in
// a D-Bus session of the test's own): the window connects with it to a
// PostgreSQL server of the test's own after a restart, and no file in the
// data, configuration or cache folders holds any part of it. Every file
// Merido keeps there is its user's alone. Forgotten, it is gone from the
// keychain, and the next start has no password.
#include "headlessinspector.h"

#include "app/widget.h"
#include "reports/reportsettings.h"
#include "store/sessionstore.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"
#include "team/teamconfig.h"
#include "team/teamconninfo.h"
#include "team/teamkeychain.h"
#include "throwawayserver.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

namespace {
const int syncMs = 20000;
// Blanks, a ';' and quotes: what a connection string would mangle.
const QString password = QStringLiteral(R"(Kq7x Zr9w;'\)");
const QStringList fragments{QStringLiteral("Kq7x"), QStringLiteral("Zr9w")};
const QString refused = QStringLiteral("Team store refused: the server refused the user name or password");

// The regular files below the folder.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator found(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString file = found.next();
        if (QFileInfo(file).isFile() && !QFileInfo(file).isSymLink())
            files << file;
    }
    return files;
}
}

class TeamKeychainTest : public QObject
{
    Q_OBJECT

    ThrowawayServer server;
    QTemporaryDir home;
    QString dan; // the connection, without the password

    // The answer of the keychain for Dan's connection: his secrets, or why
    // there are none.
    QString keychainAnswer()
    {
        QString answer;
        bool answered = false;
        TeamKeychain::read(dan, this, [&](const QString &secrets, const QString &error) {
            answer = error.isEmpty() ? TeamConninfo::password(secrets) : error;
            answered = true;
        });
        if (!QTest::qWaitFor([&answered] { return answered; }, syncMs))
            return QStringLiteral("no answer");
        return answer;
    }

private slots:
    void initTestCase()
    {
        // Fresh folders of the test's own; no password from anywhere else.
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(variable))));
        qputenv("PGPASSFILE", "/nonexistent/merido-pgpass");
        qunsetenv("PGPASSWORD");
        qunsetenv("PGSERVICE");
        SessionStore::setFolderProvider([] { return SessionStore::defaultFolder(); });

        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY2(server.addTeamRoles({QStringLiteral("dan"), QStringLiteral("alice")}, &error), qPrintable(error));
        {
            // The tables, made by their owner, and the inspectors' names.
            HeadlessInspector owner(server.connection(QStringLiteral("merido_owner")), QString());
            QTRY_COMPARE_WITH_TIMEOUT(owner.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        }
        QString quoted = password;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        QVERIFY2(server.exec(QStringLiteral("ALTER ROLE dan PASSWORD '%1';"
                                            " INSERT INTO merido_roles VALUES ('dan', 'Dan'), ('alice', 'Alice')")
                                 .arg(quoted),
                             &error),
                 qPrintable(error));
        dan = QStringLiteral("host=127.0.0.1 port=%1 dbname=merido user=dan").arg(server.port());
    }

    void remembersThroughTheKeychain()
    {
        {
            WindowDriver w;
            w.openConnected();
            answerNextModal([this](QWidget *dialog) {
                dialog->findChild<QLineEdit *>(QStringLiteral("connection"))->setText(dan);
                dialog->findChild<QLineEdit *>(QStringLiteral("inspector"))->setText(QStringLiteral("Dan"));
                dialog->findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
                dialog->findChild<QCheckBox *>(QStringLiteral("rememberPassword"))->setChecked(true);
                qobject_cast<QDialog *>(dialog)->accept();
            });
            w.trigger("actionTeamStore");
            QTRY_COMPARE_WITH_TIMEOUT(w.label("teamStatus"), QStringLiteral("Team store: up to date"), syncMs);
            QCOMPARE(keychainAnswer(), password);
            w.trigger("actionStart");
            for (double um : {110, 120})
                QMetaObject::invokeMethod(fakeGauge(), "display", Q_ARG(const DmmData *, makeReading(um)));
            w.trigger("actionStop");
            w.closeWindow();
        }
        // Saved in libpq's own form, once the password was taken out.
        QCOMPARE(TeamConfig::current().connection,
                 QStringLiteral("user=dan dbname=merido host=127.0.0.1 port=%1").arg(server.port()));
        QVERIFY(TeamConfig::current().rememberPassword);

        // Another inspector's item, for the window's local copy.
        HeadlessInspector alice(server.connection(QStringLiteral("alice")), QStringLiteral("Alice"));
        alice.record(alice.store.createItem(QStringLiteral("Hold 9"), ItemData::MeasureData), 2);

        WindowDriver w;
        w.openConnected();
        QTRY_COMPARE_WITH_TIMEOUT(w.label("teamStatus"), QStringLiteral("Team store: up to date"), syncMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.tree()->model()->rowCount(), 3, syncMs);
        QString error;
        QVERIFY2(ReportSettings().save(ReportSettings::defaultFile(), &error), qPrintable(error));

        // Merido's own files, with the store's -wal and -shm and its lock
        // while the window is open.
        const QStringList own = filesBelow(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            + filesBelow(SessionStore::defaultFolder()) + QStringList{ReportSettings::defaultFile()};
        QVERIFY(own.contains(QDir(SessionStore::defaultFolder()).filePath(QStringLiteral("team-copy.db"))));
        QVERIFY(own.contains(QDir(SessionStore::defaultFolder()).filePath(QStringLiteral("session.db-wal"))));
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        for (const QString &file : own)
            QVERIFY2(QFile::permissions(file) == ownerOnly, qPrintable(file));
        w.closeWindow();
        const QString options = QDir(testBinDir()).filePath(QStringLiteral("options.xml"));
        QCOMPARE(QFile::permissions(options), ownerOnly);

        for (const QString &file : filesBelow(home.path()) + QStringList{options}) {
            QFile read(file);
            QVERIFY2(read.open(QIODevice::ReadOnly), qPrintable(file));
            const QByteArray bytes = read.readAll();
            for (const QString &fragment : fragments)
                QVERIFY2(!bytes.contains(fragment.toUtf8()), qPrintable(file));
        }
    }

    // Unticked, the password leaves the keychain; it serves the session it
    // was typed in, and the next start finds none.
    void forgottenWhenUnticked()
    {
        {
            WindowDriver w;
            w.openConnected();
            QTRY_COMPARE_WITH_TIMEOUT(w.label("teamStatus"), QStringLiteral("Team store: up to date"), syncMs);
            answerNextModal([](QWidget *dialog) {
                dialog->findChild<QCheckBox *>(QStringLiteral("rememberPassword"))->setChecked(false);
                qobject_cast<QDialog *>(dialog)->accept();
            });
            w.trigger("actionTeamStore");
            QVERIFY(!TeamConfig::current().rememberPassword);
            QTRY_COMPARE_WITH_TIMEOUT(w.label("teamStatus"), QStringLiteral("Team store: up to date"), syncMs);
            w.closeWindow();
        }
        QCOMPARE(keychainAnswer(), QStringLiteral("no password is remembered for this server"));
        WindowDriver w;
        w.openConnected();
        QTRY_VERIFY_WITH_TIMEOUT(w.label("teamStatus").startsWith(refused), syncMs);
        w.closeWindow();
    }
};

MERIDO_TEST_MAIN(TeamKeychainTest)
#include "tst_teamkeychain.moc"
