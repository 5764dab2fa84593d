/*
 * Wraps libpq's PQconninfoParse to turn a connection string or URI into a list of keyword/value
 * options. An option is marked secret when its dispchar begins with '*'. join() turns such a list
 * back into key=value text. The helpers without() and joined() filter the list: withoutSecrets and
 * withoutPassword drop options, while identity and secretsOf split the non-secret options from the
 * secret ones. merged() lays one parsed string over another, and withPassword uses it to set a
 * password.
 */
#include "teamconninfo.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include <libpq-fe.h>

namespace TeamConninfo {

namespace {
QString quoted(const QString &value)
{
    // Values with no whitespace, quote or backslash go out bare; any other value, including an
    // empty one, is quoted. For example, dan pw becomes 'dan pw', it's becomes 'it\'s', and an
    // empty value becomes ''.
    if (!value.isEmpty() && !value.contains(QRegularExpression(QStringLiteral("[\\s'\\\\]"))))
        return value;
    QString text = value;
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool isPassword(const Option &option)
{
    return option.keyword == QLatin1String("password");
}

// The connection without the options `drop` picks: the text itself when it
// has none, else its key=value form. Empty when libpq cannot read it.
QString without(const QString &connection, const std::function<bool(const Option &)> &drop)
{
    Options options;
    if (!parse(connection, &options))
        return QString();
    // Comparing the counts shows whether anything was dropped; if nothing was, the trimmed text is
    // returned as it came, so a URI stays a URI.
    const int count = options.size();
    options.erase(std::remove_if(options.begin(), options.end(), drop), options.end());
    return options.size() == count ? connection.trimmed() : join(options);
}

// The secrets of the connection, or all its other options, as key=value pairs.
QString joined(const QString &connection, bool secrets)
{
    Options options;
    // The result of parse is ignored here: unreadable text leaves options empty, so join gives an
    // empty string.
    parse(connection, &options);
    options.erase(std::remove_if(options.begin(), options.end(),
                                 [secrets](const Option &option) { return option.secret != secrets; }),
                  options.end());
    return join(options);
}
}

bool parse(const QString &connection, Options *options, QString *error)
{
    char *message = nullptr;
    PQconninfoOption *parsed = PQconninfoParse(connection.toLocal8Bit().constData(), &message);
    if (!parsed) {
        if (error)
            *error = message ? QString::fromLocal8Bit(message).trimmed() : QStringLiteral("out of memory");
        PQfreemem(message);
        return false;
    }
    if (options) {
        options->clear();
        // The array ends at the entry with a null keyword; an entry with a null val was not set by
        // the text, so only the keywords that are set are kept, in libpq's order.
        for (const PQconninfoOption *option = parsed; option->keyword; ++option) {
            if (option->val)
                options->append({QString::fromLocal8Bit(option->keyword), QString::fromLocal8Bit(option->val),
                                  option->dispchar && option->dispchar[0] == '*'});
        }
    }
    // The values are already copied into QStrings, so freeing libpq's array leaves options intact.
    PQconninfoFree(parsed);
    return true;
}

QString join(const Options &options)
{
    QStringList pairs;
    for (const Option &option : options)
        pairs << option.keyword + QLatin1Char('=') + quoted(option.value);
    return pairs.join(QLatin1Char(' '));
}

QString withoutSecrets(const QString &connection)
{
    return without(connection, [](const Option &option) { return option.secret; });
}

QString identity(const QString &connection)
{
    return joined(connection, false);
}

QString secretsOf(const QString &connection)
{
    return joined(connection, true);
}

QString password(const QString &connection)
{
    Options options;
    // Unreadable text leaves options empty, so the password comes back empty.
    parse(connection, &options);
    const auto found = std::find_if(options.cbegin(), options.cend(), isPassword);
    return found == options.cend() ? QString() : found->value;
}

QString withoutPassword(const QString &connection)
{
    return without(connection, isPassword);
}

QString merged(const QString &connection, const QString &more)
{
    Options options;
    Options added;
    if (!parse(connection, &options) || !parse(more, &added))
        return QString();
    for (const Option &option : qAsConst(added)) {
        // A keyword from more replaces the existing entry in place, keeping its position; new
        // keywords are appended. For example, "host=a password=x" merged with "password=y" gives
        // "host=a password=y".
        auto same = std::find_if(options.begin(), options.end(),
                                 [&option](const Option &known) { return known.keyword == option.keyword; });
        if (same != options.end())
            *same = option;
        else
            options.append(option);
    }
    return join(options);
}

QString withPassword(const QString &connection, const QString &password)
{
    // The password passes through join, so quoted() escapes it before merged parses it back; an
    // empty password becomes password=''.
    return merged(connection, join({{QStringLiteral("password"), password, true}}));
}

}
