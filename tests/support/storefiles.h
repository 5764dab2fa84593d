#pragma once

#include <QString>

// Another connection holding a session store's write lock while it lives,
// so that every write to the store fails as on a busy or locked file; with
// `readsToo` (taken while no one else has the file open) the store cannot
// even be opened.
struct WriteLock
{
    explicit WriteLock(const QString &file, bool readsToo = false);
    ~WriteLock();
    bool held = false;
};

// Runs one statement on a session store file through a connection of its own.
bool execOnStore(const QString &file, const QString &statement);
