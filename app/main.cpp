#include "app/widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(MERIDO_APP_ID));
    Widget w;
    w.show();
    return a.exec();
}
