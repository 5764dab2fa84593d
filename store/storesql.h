#pragma once

class QSqlQuery;
class QString;

// Runs a prepared query, or the statement; on failure the error text goes
// to `error`.
namespace StoreSql {
bool exec(QSqlQuery &query, QString *error);
bool exec(QSqlQuery &query, const QString &statement, QString *error);
}
