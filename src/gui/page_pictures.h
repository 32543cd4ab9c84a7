// The pictures and prints of schematic pages that batch lines ask for ("/IC", "/PC"): a page view
// that is never shown draws the page's extent, with a margin, at full size into a picture file; the
// print is the schematic print of gui/schematic_print.h.
#pragma once
#include "app/circuit_pictures.h"

#include <QRect>

class CCirView;

// Room around a page's extent in its picture, in document units.
constexpr int kPagePictureMargin = 16;

// The document area a picture of the view's page shows: its extent and the margin around it; a page
// with nothing on it shows the view's first size from the top-left corner.
QRect PagePictureArea(const CCirView& view);

class CWindowCircuitPictures : public CCircuitPictureExporter {
public:
    std::string ExportCircuitPicture(CCTDoc& circuit, int section, int page, const std::string& path) override;
    // The print of the marked pages (gui/schematic_print.cpp).
    std::string PrintCircuit(CCTDoc& circuit, const std::string& pdfPath, std::string* printedTo) override;
};

// Installs the window program's circuit pictures for its lifetime (a batch run).
class CCircuitPicturesInstalled {
public:
    CCircuitPicturesInstalled() : previous_(SetCircuitPictureExporter(&pictures_)) {}
    ~CCircuitPicturesInstalled() { SetCircuitPictureExporter(previous_); }
    CCircuitPicturesInstalled(const CCircuitPicturesInstalled&) = delete;
    CCircuitPicturesInstalled& operator=(const CCircuitPicturesInstalled&) = delete;

private:
    CWindowCircuitPictures pictures_;
    CCircuitPictureExporter* previous_;
};
