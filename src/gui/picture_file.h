// A picture file of a window's drawing: PNG, SVG or PDF by the file's extension, at a size in
// screen pixels. The file is written beside its name as "<file>.part" and takes its name once it is
// whole, so that a failed write leaves an older file as it was.
#pragma once
#include <QSize>

#include <functional>
#include <string>

class QPainter;

// Paints the drawing into the painter, whose device is size pixels (a PNG is white before it).
using CPicturePaint = std::function<void(QPainter& painter, QSize size)>;

// Writes the picture; an empty text, or why it was not written ("'%s' is not a PNG, SVG or PDF
// file name.", "Cannot access '%s'.").
std::string WritePictureFile(const std::string& path, QSize size, int dpi, const CPicturePaint& paint);
