// Help > About: what this program is, and where it keeps its files.
#include "widget.h"

#include "settingsplace.h"

#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

// The About text is rich text, so every path is HTML-escaped after its separators are made native;
// a path holding < or & is then shown as written rather than read as markup.
void Widget::on_actionAbout_triggered()
{
    const auto folder = [](QStandardPaths::StandardLocation location) {
        return QDir::toNativeSeparators(QStandardPaths::writableLocation(location)).toHtmlEscaped();
    };
    // All seven placeholders are filled by one multi-argument arg call, so a version or path that
    // itself contains %1 is not replaced a second time.
    const QString text =
        tr("<h3>Merido %1</h3>"
           "<p>The desktop companion of the Merido hand-held coating-thickness gauge.</p>"
           "<p>Built with Qt %2, running on Qt %3.</p>"
           "<p>Licence: %4.</p>"
           "<p>Window settings: %5<br>Settings folder: %6<br>Data folder: %7</p>")
            .arg(QStringLiteral(MERIDO_VERSION), QStringLiteral(QT_VERSION_STR),
                 QString::fromLatin1(qVersion()), QStringLiteral(MERIDO_LICENSE_NAME),
                 QDir::toNativeSeparators(settingsFilePath()).toHtmlEscaped(),
                 folder(QStandardPaths::AppConfigLocation),
                 folder(QStandardPaths::AppDataLocation));
    QMessageBox::about(this, tr("About Merido"), text);
}
