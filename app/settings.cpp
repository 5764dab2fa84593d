// Window geometry, tool-bar state and the last scene picture, kept in
// options.xml between runs.
#include "widget.h"

#include "settingsplace.h"
#include "store/privatefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// This is the file name only; settingsFilePath adds the folder that settingsFolder chooses.
const QString fileName = QStringLiteral("options.xml");
}

QString settingsFilePath()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString folder = settingsFolder(appDir, QFileInfo(appDir).isWritable(),
                                          QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    // Only a folder other than the executable's is created; the executable's own folder already
    // exists.
    if (folder != appDir)
        QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

// Only a regular file is read or written: opening a FIFO or a device of that
// name would wait for ever.
static bool isRegularOrMissing(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() || !info.exists();
}

void Widget::saveSettings()
{
    QFile file(settingsFilePath());
    const QString shownName = QDir::toNativeSeparators(file.fileName());
    // A FIFO or device of that name is refused with a message before any open is tried.
    if (!isRegularOrMissing(file.fileName())) {
        QMessageBox::warning(this, QString(), tr("Can not open file.") + QLatin1Char('\n')
                                                  + tr("%1 is not a regular file.").arg(shownName));
        return;
    }
    PrivateFile::prepare(file.fileName());
    // Truncate removes the tail of an older, longer file, so nothing follows the new XML.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QMessageBox::warning(this, QString(), tr("Can not open file.") + QLatin1Char('\n')
                                                  + QStringLiteral("%1: %2").arg(shownName, file.errorString()));
        return;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("options"));
    // Geometry and tool-bar state are binary, so they are stored as hex text; restoreSettings
    // reads them back with fromHex.
    writer.writeTextElement(QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toHex()));
    // Version 0 is written here and must match the version that restoreState is given.
    writer.writeTextElement(QStringLiteral("State"), QString::fromLatin1(saveState(0).toHex()));
    writer.writeTextElement(QStringLiteral("SceneFileName"), sceneFileName);
    writer.writeEndElement();
    writer.writeEndDocument();
    file.close();
}

void Widget::restoreSettings()
{
    QFile file(settingsFilePath());
    // A missing file, or one that is not a regular file or cannot be opened, leaves the window as
    // it is, with no message.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&file);
    QString element;
    while (!reader.atEnd()) {
        reader.readNext();
        // The root element is skipped, so element holds the name of a child; a name that is not
        // recognised is read and ignored.
        if (reader.isStartElement()) {
            if (reader.name() != QLatin1String("options"))
                element = reader.name().toString();
        } else if (reader.isCharacters() && !element.isEmpty() && !reader.isWhitespace()) {
            const QString text = reader.text().toString();
            if (element == QLatin1String("Geometry"))
                restoreGeometry(QByteArray::fromHex(text.toLatin1()));
            else if (element == QLatin1String("State"))
                restoreState(QByteArray::fromHex(text.toLatin1()), 0);
            else if (element == QLatin1String("SceneFileName"))
                sceneFileName = text;
            // Clearing the name after its first text keeps later text from being applied to the
            // same setting.
            element.clear();
        }
    }
    file.close();
}
