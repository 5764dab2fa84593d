#pragma once

#include "inspection/inspectionsettings.h"

#include <QList>
#include <QStringList>

class ItemData;

// The areas of a job: the items whose Project names the job.

// The jobs of the given items, each once, in the order first met.
QStringList jobNames(const QList<ItemData *> &items);

// What a new area of `job` starts with: the requirements and details of the
// job's last area that has requirements (see nextAreaSettings), under the
// job's name. An empty job asks for nothing.
InspectionSettings newAreaSettings(const QList<ItemData *> &items, const QString &job);

// The name of a new item: `prefix` ("Measure", "Import") and one more than
// the items already called so.
QString nextItemName(const QList<ItemData *> &items, const QString &prefix);
