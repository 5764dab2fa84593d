/*
 * Gives files owner-only read and write: prepare first creates a missing file, empty and with its
 * folder, and prepareDatabase restricts existing -wal and -shm files first.
 */
#include "privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrivateFile {

bool prepare(const QString &path)
{
    QFile file(path);
    // NewOnly: made only where nothing is, not even a dangling link.
    if (!file.exists()
        && (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)))
        return false;
    file.close();
    // This runs whether or not the file was just made, so an existing file is restricted too.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

bool prepareDatabase(const QString &path)
{
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        restrict(path + suffix);
    return prepare(path);
}

void restrict(const QString &path)
{
    if (QFileInfo::exists(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}
