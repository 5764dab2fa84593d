/*
 * Keeps one folder per kind of file in an INI file: remember() stores the folder of a saved file,
 * and proposal() joins that folder with a name made by fileNameFrom().
 */
#include "saveplace.h"

#include "store/privatefile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/merido/save-folders.ini");
}
}

namespace SavePlace {

QString fileNameFrom(const QString &title)
{
    // Each run of refused characters becomes one blank: "a/b: c." gives "a b  c.", simplified to
    // "a b c.", and the trailing dot is then removed, giving "a b c".
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]+"));
    static const QRegularExpression dotsAtEnds(QStringLiteral("^[. ]+|[. ]+$"));
    QString name = title;
    name.replace(refused, QStringLiteral(" "));
    name = name.simplified().left(100);
    return name.remove(dotsAtEnds);
}

QString proposal(const QString &kind, const QString &title)
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    QString folder = settings.value(kind).toString();
    // A folder that is no longer a directory falls back to the documents folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    const QString name = fileNameFrom(title);
    return QDir(folder).filePath(name.isEmpty() ? date : name + QStringLiteral(" ") + date);
}

void remember(const QString &kind, const QString &savedFile)
{
    const QString file = settingsFile();
    PrivateFile::prepare(file);
    QSettings settings(file, QSettings::IniFormat);
    // Only the folder is kept, not the file's name.
    settings.setValue(kind, QFileInfo(savedFile).absolutePath());
}

}
