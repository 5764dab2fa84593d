#pragma once

#include <QString>
#include <QVector>

// Connection strings as libpq reads them, a list of key=value pairs
// ("host=db password='dan pw'") or a URI ("postgresql://ann:pw@db/jobs"),
// taken apart by libpq's own parser. The secrets are the keywords libpq
// itself marks as password fields (password, sslpassword, ...): they live in
// memory only and are taken out before a connection is saved, kept in a
// file, logged or shown.
namespace TeamConninfo {

struct Option
{
    QString keyword;
    QString value;
    bool secret = false;
};
using Options = QVector<Option>;

// The keywords the text sets, in libpq's order. False, with libpq's reason
// when given, when libpq cannot read it.
bool parse(const QString &connection, Options *options, QString *error = nullptr);
// libpq's key=value form, values quoted where it needs them.
QString join(const Options &options);

// The connection without its secrets: the text itself when it holds none,
// else its key=value form. Empty when libpq cannot read it.
QString withoutSecrets(const QString &connection);
// The connection without its secrets, always in libpq's key=value form:
// the same for every way of writing it, so that what is kept for it is
// found again.
QString identity(const QString &connection);
// Its secrets alone, as key=value pairs; empty when there are none.
QString secretsOf(const QString &connection);
// The password alone, and the connection without it: Qt's driver passes a
// password on quoted as it is, while it reads a ';' in the options as a
// blank.
QString password(const QString &connection);
QString withoutPassword(const QString &connection);
// The connection with the keywords of `more` added; those of `more` win.
// Empty when libpq cannot read either.
QString merged(const QString &connection, const QString &more);
// The connection with that password.
QString withPassword(const QString &connection, const QString &password);

}
