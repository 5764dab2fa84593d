#pragma once

#include <QString>

// The folder that keeps options.xml. A copy run from where it was built, or
// from any folder of the user's, keeps it beside the executable. A copy
// installed under a system prefix (/usr, /opt), or in a folder the user
// cannot write, keeps it in the user's configuration folder instead: an
// installed program writes nothing into its own installation.
QString settingsFolder(const QString &executableFolder, bool executableFolderWritable, const QString &configFolder);

// The window settings file, options.xml, in the folder settingsFolder picks.
QString settingsFilePath();
