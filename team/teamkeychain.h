#pragma once

#include <QString>

#include <functional>

class QObject;

// The desktop's secret store, through QtKeychain: the Secret Service
// (GNOME Keyring, KWallet, KeePassXC) on Linux, the Credential Manager on
// Windows. It keeps the team store's secrets, as libpq key=value pairs,
// under the identity of the connection they are for, however it is written. Nothing is ever written
// to a file instead. Each call answers later, on the caller's thread, with
// an empty error on success; no answer comes once `context` is gone.
namespace TeamKeychain {

using Done = std::function<void(const QString &error)>;

void read(const QString &connection, QObject *context, const std::function<void(const QString &secrets, const QString &error)> &done);
void write(const QString &connection, const QString &secrets, QObject *context, const Done &done);
// Removing what is not there succeeds.
void remove(const QString &connection, QObject *context, const Done &done);
// Whether the store can be reached at all.
void probe(QObject *context, const Done &done);

}
