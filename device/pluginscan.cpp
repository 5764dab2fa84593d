/*
 * Loads every file of a folder as a plug-in and collects the four gauge interfaces from the files'
 * root objects. `scanPlugins` drives the loop, and one `Taker` lives across all files so that it
 * remembers which file gave each interface. A later file that offers an interface replaces the
 * earlier one, and the pair is recorded in `overridden`. Each file that gives nothing gets a line
 * with its reason in `rejected`. `isComplete` and `missingInterfaces` then read the four pointers.
 */
#include "pluginscan.h"

#include "interfaces.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

bool PluginScan::isComplete() const
{
    return serialDevice && virtualPort && dmm && myDmm;
}

QStringList PluginScan::missingInterfaces() const
{
    QStringList missing;
    // The interface ids come back in a fixed order, one for each null pointer.
    if (!serialDevice)
        missing << QStringLiteral(SerialDeviceInf_iid);
    if (!virtualPort)
        missing << QStringLiteral(SerialRS232VirInf_iid);
    if (!dmm)
        missing << QStringLiteral(IDmm_iid);
    if (!myDmm)
        missing << QStringLiteral(IMyDmm_iid);
    return missing;
}

QString pluginSuffix()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("dylib");
#else
    return QStringLiteral("so");
#endif
}

namespace {
// The interfaces found so far and the file each came from.
struct Taker
{
    PluginScan &scan;
    QObject *root;
    QString path;
    // Indexed by the slot numbers passed to `take`: 0 serial device, 1 virtual port, 2 dmm, 3
    // myDmm.
    QString sources[4];

    // Takes the interface when the root object offers it; a null answer
    // keeps what an earlier file gave.
    template<typename Interface>
    bool take(Interface *&member, int slot)
    {
        auto *found = qobject_cast<Interface *>(root);
        if (!found)
            return false;
        // An override is noted only when a different file gave the interface before, not when the
        // same file is seen again.
        if (member && sources[slot] != path) {
            const PluginScan::Overridden pair{sources[slot], path};
            // One file can override several interfaces of another, so the same pair would
            // otherwise be listed once per interface.
            if (!scan.overridden.contains(pair))
                scan.overridden.append(pair);
        }
        member = found;
        sources[slot] = path;
        return true;
    }
};
}

PluginScan scanPlugins(const QString &folder)
{
    PluginScan scan;
    // `root` and `path` are set anew for each file, while `sources` must persist between files.
    Taker taker{scan, nullptr, QString(), {}};
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList()) {
        if (!entry.isFile())
            continue;
        const QString path = entry.absoluteFilePath();
        // The suffix is lowercased before the compare, so "DLL" passes on Windows.
        if (entry.suffix().toLower() != pluginSuffix()) {
            scan.rejected << QStringLiteral("%1: not a library").arg(path);
            continue;
        }
        QPluginLoader loader(path);
        // A null root means the load failed; `errorString()` then says why.
        QObject *root = loader.instance();
        if (!root) {
            scan.rejected << QStringLiteral("%1: failed to load: %2").arg(path, loader.errorString());
            continue;
        }
        taker.root = root;
        taker.path = path;
        // `|=` rather than `||` makes sure every `take` runs, so a file offering several
        // interfaces hands over all of them.
        bool offered = taker.take(scan.serialDevice, 0);
        offered |= taker.take(scan.virtualPort, 1);
        offered |= taker.take(scan.dmm, 2);
        offered |= taker.take(scan.myDmm, 3);
        if (!offered)
            scan.rejected << QStringLiteral("%1: offers no gauge interface").arg(path);
    }
    return scan;
}
