/*
 * Reads and writes the team store settings kept in team.ini under the application's configuration
 * location. On reading, the environment variables take precedence over that file. current()
 * combines the file with MERIDO_TEAM_STORE and MERIDO_INSPECTOR. save() prepares the file through
 * PrivateFile and writes the connection with its secrets taken out. connectOptions() turns a
 * connection into the key=value text handed to Qt's driver.
 */
#include "teamconfig.h"

#include "store/privatefile.h"
#include "team/teamconninfo.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace {
const char storeKey[] = "store";
const char inspectorKey[] = "inspector";
const char rememberKey[] = "rememberPassword";

// What the dialog saved: team.ini in the user's configuration folder.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/team.ini");
}
}

TeamConfig TeamConfig::current()
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    TeamConfig config;
    // qEnvironmentVariable returns the saved setting only when the variable is unset; a variable
    // that is set but empty gives an empty connection.
    config.connection = qEnvironmentVariable("MERIDO_TEAM_STORE", settings.value(storeKey).toString());
    config.inspector = qEnvironmentVariable("MERIDO_INSPECTOR", settings.value(inspectorKey).toString()).trimmed();
    if (config.inspector.isEmpty())
        config.inspector = accountName();
    config.rememberPassword = settings.value(rememberKey, false).toBool();
    return config;
}

void TeamConfig::save(const TeamConfig &config)
{
    PrivateFile::prepare(settingsFile());
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(storeKey, TeamConninfo::withoutSecrets(config.connection));
    // Nothing is stored when the name equals accountName(), so current() derives it again through
    // the empty-inspector fallback.
    settings.setValue(inspectorKey, config.inspector.trimmed() == accountName() ? QString() : config.inspector.trimmed());
    // Only true is written; false removes the key, which current() reads back as false by default.
    if (config.rememberPassword)
        settings.setValue(rememberKey, true);
    else
        settings.remove(rememberKey);
}

QString TeamConfig::accountName()
{
    // When getpwuid finds no entry, the USER variable is used instead.
    if (const passwd *account = getpwuid(getuid())) {
        // The first comma-separated part of the GECOS field is taken as the full name, so "A
        // B,room,," gives "A B".
        const QString fullName = QString::fromLocal8Bit(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        return fullName.isEmpty() ? QString::fromLocal8Bit(account->pw_name) : fullName;
    }
    return qEnvironmentVariable("USER");
}

QString TeamConfig::connectOptions(const QString &connection)
{
    const QString text = connection.trimmed();
    TeamConninfo::Options options;
    // Unreadable text gives an empty string, which startTeam reports as a refused connection.
    if (!TeamConninfo::parse(text, &options))
        return QString();
    // Qt's driver puts its own pairs before the options: a URI must be made
    // pairs to be read at all.
    const bool uri = text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
    QString pairs = uri ? TeamConninfo::join(options) : text;
    const bool timeout = std::any_of(options.cbegin(), options.cend(), [](const TeamConninfo::Option &option) {
        return option.keyword == QLatin1String("connect_timeout");
    });
    // The blank is added only between pairs: "host=db" becomes "host=db connect_timeout=5", while
    // an empty connection becomes "connect_timeout=5" alone.
    if (!timeout)
        pairs += (pairs.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("connect_timeout=5");
    return pairs;
}
