#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writing an export file so that it is either complete or not there at all.
namespace ExportFile {

// The chosen name with ".suffix" added when it has no suffix at all.
QString withSuffix(const QString &fileName, const QString &suffix);

// Runs write on the target through a CheckedDevice; false when write failed
// or any write fell short.
bool writeChecked(QIODevice *target, const std::function<bool(QIODevice *)> &write);

// Writes the file through a save file that replaces it only once every byte
// was written; on any failure the file is left as it was.
bool save(const QString &fileName, const std::function<bool(QIODevice *)> &write);

}
