// Renders the manual's chapters and pictures to one PDF:
// manual-pdf OUT.pdf CHAPTER_DIR PICTURES_DIR ICON.svg VERSION
#include "manualbook.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Both settings must come before QGuiApplication is built; placePictures relies on the 96 dpi
    // attribute.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // Wrong argument count exits 2; load and print failures exit 1.
    if (args.size() != 6) {
        err << "usage: manual-pdf OUT.pdf CHAPTER_DIR PICTURES_DIR ICON.svg VERSION\n";
        return 2;
    }
    QPdfWriter writer(args.at(1));
    ManualBook book(&writer);
    QString error;
    if (!book.load(args.at(2), args.at(3), &error)) {
        err << "manual-pdf: " << error << '\n';
        return 1;
    }
    if (!book.print(args.at(4), args.at(5))) {
        err << "manual-pdf: cannot write " << args.at(1) << '\n';
        return 1;
    }
    return 0;
}
