#include "manualfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString manualFileName()
{
    return QStringLiteral(MERIDO_MANUAL_FILE);
}

QStringList manualFolders()
{
    const QDir appDir(QCoreApplication::applicationDirPath());
    // The installed demo runs from a folder inside the program's, and finds
    // the manual where the program does.
    return {QDir::currentPath(), appDir.absolutePath(),
            QDir::cleanPath(appDir.absoluteFilePath(QStringLiteral(MERIDO_DOC_DIR_FROM_APP))),
            QDir::cleanPath(appDir.absoluteFilePath(QStringLiteral("../" MERIDO_DOC_DIR_FROM_APP)))};
}

QString findManual(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo file(QDir(folder), manualFileName());
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}
