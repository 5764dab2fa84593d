/*
 * Runs a query, prepared or given as text, and reports the driver's error text on failure.
 */
#include "storesql.h"

#include <QSqlError>
#include <QSqlQuery>

bool StoreSql::exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

bool StoreSql::exec(QSqlQuery &query, const QString &statement, QString *error)
{
    if (query.exec(statement))
        return true;
    *error = query.lastError().text();
    return false;
}
