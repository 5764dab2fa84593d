#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writing an export file so that it is either complete or not there at all.
namespace ExportFile {

// The chosen name with ".suffix" added when it has no suffix at all.
QString withSuffix(const QString &fileName, const QString &suffix);

// Runs write on the target through a CheckedDevice; false when write failed
// or any write fell short, with *error, when given, saying why if the
// target or the system did.
bool writeChecked(QIODevice *target, const std::function<bool(QIODevice *)> &write, QString *error = nullptr);

// Writes the file through a save file that replaces it only once every byte
// was written; on any failure the file is left as it was and *error, when
// given, holds the system's words for it.
bool save(const QString &fileName, const std::function<bool(QIODevice *)> &write, QString *error = nullptr);

// Why a file could not be written, for the user: what is wrong with the
// target or its folder (a folder in its place, a missing or read-only folder,
// a full disk) when that shows, otherwise the writer's own words.
QString failureReason(const QString &fileName, const QString &writerError);

}
