#include "app/widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    // The installed demo is the program under the name merido-demo, with a
    // desktop entry of its own.
    const bool demo = QCoreApplication::applicationName() == QLatin1String("merido-demo");
    QGuiApplication::setDesktopFileName(QStringLiteral(MERIDO_APP_ID) + (demo ? QStringLiteral(".Demo") : QString()));
    Widget w;
    w.show();
    return a.exec();
}
