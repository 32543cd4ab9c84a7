// The picture file of a Monte Carlo histogram of an analysis (the batch line's "/IH"): a window of
// the histogram that is never shown draws the values the histogram holds as into pictures, the statistics block below the graph when the histogram shows its
// values. PNG, SVG or PDF by the file's extension (gui/picture_file.h).
#pragma once
#include <string>

class CG2DDoc;
class CMCDoc;

constexpr int kHistogramPictureWidth = 800;
constexpr int kHistogramPictureHeight = 600;

// An empty text, or why the file was not written.
std::string WriteHistogramPicture(CMCDoc& histogram, CG2DDoc& analysis, const std::string& path);
