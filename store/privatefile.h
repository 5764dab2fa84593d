#pragma once

#include <QString>

// The files Merido keeps for itself in its data, configuration and cache
// folders (the session store, the team store's settings and copy, the
// window's settings) are read and written by their owner alone. The user's
// exports are not: they keep the permissions the user's umask gives.
namespace PrivateFile {

// Before the file is written: makes its folder and the file itself (empty)
// when missing, and leaves the file to its owner alone, so that what is
// written next is never readable by others, not even for a moment. A writer
// that replaces the file (QSaveFile, QSettings) keeps these permissions.
bool prepare(const QString &path);
// The same for an SQLite database, and for the -wal and -shm files SQLite
// keeps beside it, which it makes with the database file's permissions.
bool prepareDatabase(const QString &path);
// Leaves a file that exists to its owner alone.
void restrict(const QString &path);

}
