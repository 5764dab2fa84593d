#pragma once

#include <QString>

// Where a save dialog of ours opens for one kind of file ("report", ...): the
// folder the user last saved that kind in (the documents folder at first),
// with a file name made from what is saved and today's date. The folders are
// kept in merido/save-folders.ini in the user's configuration folder.
namespace SavePlace {
QString proposal(const QString &kind, const QString &title);
void remember(const QString &kind, const QString &savedFile);
// A title made safe as a file name on every desktop: no path separators or
// characters that Windows refuses, no dots or blanks at either end, at most
// 100 characters.
QString fileNameFrom(const QString &title);
}
