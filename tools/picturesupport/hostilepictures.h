#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// A PNG of the given size, all black, written row by row through zlib: a
// 30000 × 30000 one is about a megabyte on disk while a decoder would need
// gigabytes for it. False when the file cannot be written.
bool writeHugePng(const QString &file, QSize size, bool colour);

// A phone's photo as a JPEG: 4000 × 3000 pixels of fine detail, as a
// camera's are, about 4 MB.
QByteArray phonePhotoJpeg();

// The most memory (resident) this process has held since the last reset,
// in MB; resetPeakMemory starts the count again from what it holds now.
double peakMemoryMb();
void resetPeakMemory();
