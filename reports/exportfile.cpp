/*
 * Writes export files so that each file is either complete or absent. save writes into a QSaveFile
 * through writeChecked, which wraps the file in a CheckedDevice, and commits only if both the
 * writer and the device report success; otherwise it cancels the write. failureReason looks at the
 * target and its folder to explain a failure to the user, and falls back to the writer's own error
 * text.
 */
#include "exportfile.h"

#include "checkeddevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace {
// Less room than this left on a disk counts as full: no export fits in it.
const qint64 fullDiskBytes = 64 * 1024;
}

namespace ExportFile {

QString withSuffix(const QString &fileName, const QString &suffix)
{
    // "report.final" keeps its suffix "final" and is returned unchanged; "report" with suffix
    // "pdf" becomes "report.pdf".
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

bool writeChecked(QIODevice *target, const std::function<bool(QIODevice *)> &write, QString *error)
{
    CheckedDevice checked(target);
    // Both results must hold, because a writer that ignores a short write can still return true.
    if (write(&checked) && !checked.failed())
        return true;
    if (error)
        *error = checked.failure();
    return false;
}

bool save(const QString &fileName, const std::function<bool(QIODevice *)> &write, QString *error)
{
    QSaveFile file(fileName);
    QString writeError;
    if (!file.open(QIODevice::WriteOnly)) {
        writeError = file.errorString();
    } else if (writeChecked(&file, write, &writeError)) {
        // A commit fails only when the last of the buffer could not be
        // written: the system's error number says why.
        errno = 0;
        if (file.commit())
            return true;
        const int code = errno;
        writeError = code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString();
    }
    if (error)
        *error = writeError;
    // Drops whatever was written, so any file already at fileName stays as it was.
    file.cancelWriting();
    return false;
}

QString failureReason(const QString &fileName, const QString &writerError)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("ExportFile", text); };
    const QFileInfo target(fileName);
    const QString folder = target.absolutePath();
    const QFileInfo folderInfo(folder);
    const QString file = QDir::toNativeSeparators(target.absoluteFilePath());
    const QString folderName = QDir::toNativeSeparators(folder);
    // The checks run from the most specific cause to the least: a folder in the file's place, then
    // the folder's state, then the file, and disk space last.
    if (target.isDir())
        return tr("%1 is a folder.").arg(file);
    if (!folderInfo.isDir())
        return tr("The folder %1 does not exist.").arg(folderName);
    const QStorageInfo disk(folder);
    if (!folderInfo.isWritable() || disk.isReadOnly())
        return tr("The folder %1 is read-only.").arg(folderName);
    if (target.exists() && !target.isWritable())
        return tr("The file %1 is read-only.").arg(file);
    // Free space is only trusted when the volume could be queried; less than 64 KiB counts as
    // full.
    if (disk.isValid() && disk.bytesAvailable() < fullDiskBytes)
        return tr("The disk of %1 is full.").arg(folderName);
    return writerError.isEmpty() ? tr("%1 could not be written.").arg(file) : writerError;
}

}
