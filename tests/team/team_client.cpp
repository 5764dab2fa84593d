// A headless inspector for the crash test: it opens the data folder given,
// records the number of readings given into a new item "Crash", writes them
// and sends them to the team store until it is killed.
#include "headlessinspector.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    HeadlessInspector client(args.at(2), args.at(3), args.at(1));
    const int count = args.at(4).toInt();
    if (count > 0)
        client.record(client.store.createItem(QStringLiteral("Crash"), ItemData::MeasureData), count);
    std::printf("recorded\n");
    std::fflush(stdout);
    return app.exec();
}
