#pragma once

#include <QObject>

class InspectionPage;
class PhotoStrip;
class Session;

// The photos of the active item: the strip on the Inspection tab shows them,
// files chosen or dropped on the tab are added, and every change goes to the
// session's photos.
class PhotoCommands : public QObject
{
    Q_OBJECT

public:
    PhotoCommands(Session *session, InspectionPage *page);

private:
    void add(const QStringList &files);
    void show();

    Session *session;
    InspectionPage *page;
    PhotoStrip *strip;
};
