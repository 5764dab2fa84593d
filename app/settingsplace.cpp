/*
 * Chooses where options.xml is kept: on Windows always beside the executable; elsewhere in the
 * user's configuration folder when the executable's folder cannot be written or lies under /usr or
 * /opt, and beside the executable otherwise.
 */
#include "settingsplace.h"

#include <QDir>

namespace {
bool isUnderSystemPrefix(const QString &folder)
{
    // The trailing slash makes /usr itself match the /usr/ prefix while /usrlocal does not.
    const QString path = QDir::cleanPath(folder) + QLatin1Char('/');
    for (const char *prefix : {"/usr/", "/opt/"}) {
        if (path.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}
}

QString settingsFolder(const QString &executableFolder, bool executableFolderWritable, const QString &configFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(executableFolderWritable)
    Q_UNUSED(configFolder)
    return executableFolder;
#else
    if (!executableFolderWritable || isUnderSystemPrefix(executableFolder))
        return configFolder;
    return executableFolder;
#endif
}
