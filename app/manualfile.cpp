/*
 * Locates the user manual and checks whether the desktop can show it. manualFolders lists the
 * candidate folders, findManual returns the first folder that holds the manual's file name, and
 * desktopPdfViewer asks xdg-mime for the default PDF program.
 */
#include "manualfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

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
        // A directory that bears the manual's name does not count; only a file does.
        const QFileInfo file(QDir(folder), manualFileName());
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}

PdfViewer desktopPdfViewer()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    // The waits are bounded (2 s to start, 3 s to finish), so a missing or hung xdg-mime gives
    // Unknown instead of blocking; a hung one is killed first.
    if (!query.waitForStarted(2000))
        return PdfViewer::Unknown;
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return PdfViewer::Unknown;
    }
    // An empty reply means that no default program for PDF files is set.
    return query.readAllStandardOutput().trimmed().isEmpty() ? PdfViewer::None : PdfViewer::Known;
}
