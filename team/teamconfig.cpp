#include "teamconfig.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <pwd.h>
#include <unistd.h>

namespace {
const char storeKey[] = "store";
const char inspectorKey[] = "inspector";

// What the dialog saved: team.ini in the user's configuration folder.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/team.ini");
}

// A value in libpq's key=value form: quoted when it holds blanks, quotes or
// backslashes, or is empty.
QString quoted(const QString &value)
{
    if (!value.isEmpty() && !value.contains(QRegularExpression(QStringLiteral("[\\s'\\\\]"))))
        return value;
    QString text = value;
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString fromUri(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    QStringList pairs;
    auto add = [&pairs](const QString &key, const QString &value) {
        if (!value.isEmpty())
            pairs << key + QLatin1Char('=') + quoted(value);
    };
    // A host in brackets is an IPv6 address; QUrl gives it without them.
    add(QStringLiteral("host"), url.host(QUrl::FullyDecoded));
    if (url.port() > 0)
        add(QStringLiteral("port"), QString::number(url.port()));
    add(QStringLiteral("user"), url.userName(QUrl::FullyDecoded));
    add(QStringLiteral("password"), url.password(QUrl::FullyDecoded));
    add(QStringLiteral("dbname"), url.path(QUrl::FullyDecoded).mid(1));
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        add(item.first, item.second);
    return pairs.join(QLatin1Char(' '));
}
}

TeamConfig TeamConfig::current()
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    TeamConfig config;
    config.connection = qEnvironmentVariable("MERIDO_TEAM_STORE", settings.value(storeKey).toString());
    config.inspector = qEnvironmentVariable("MERIDO_INSPECTOR", settings.value(inspectorKey).toString()).trimmed();
    if (config.inspector.isEmpty())
        config.inspector = accountName();
    return config;
}

void TeamConfig::save(const TeamConfig &config)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(storeKey, config.connection.trimmed());
    settings.setValue(inspectorKey, config.inspector.trimmed() == accountName() ? QString() : config.inspector.trimmed());
}

QString TeamConfig::accountName()
{
    if (const passwd *account = getpwuid(getuid())) {
        const QString fullName = QString::fromLocal8Bit(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        return fullName.isEmpty() ? QString::fromLocal8Bit(account->pw_name) : fullName;
    }
    return qEnvironmentVariable("USER");
}

QString TeamConfig::connectOptions(const QString &connection)
{
    const QString text = connection.trimmed();
    const bool uri = text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
    QString options = uri ? fromUri(text) : text;
    if (options.isEmpty() && uri)
        return QString();
    if (!options.contains(QLatin1String("connect_timeout")))
        options += (options.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("connect_timeout=5");
    return options;
}
