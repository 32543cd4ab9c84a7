// What the print of a schematic circuit decides without a window: the print scale of each drawing
// page (kept in the page's "PrinterScale" key; negative is Auto, one sheet over the drawing), the
// circuit's "ShareScales" switch (one scale, the largest, for every page), the size of a printer
// sheet in document units for a scale, the order in which a page's drawing is cut into sheets, and
// which pages a print takes.
#pragma once
#include "plots/plot_page.h"

#include <functional>
#include <string>
#include <vector>

class CCTDoc;
class CCircuit;
struct CCirPage;
struct FontSpec;

// The scale of a page printed on one sheet whatever its size.
constexpr double kAutoPrintScale = -1.0;
// The User percentages the print preview accepts.
constexpr int kMinPrintPercent = 1;
constexpr int kMaxPrintPercent = 600;

// The printer as the scale and the sheets see it: its printable area in its pixels and its
// resolution, and the resolution of the screen the drawing is measured on.
struct CPrintGeometry {
    int horzRes = 0;
    int vertRes = 0;
    double printerDpiX = 96, printerDpiY = 96;
    double screenDpiX = 96, screenDpiY = 96;
};

// One printer sheet in document units.
struct CSheetSize {
    int width = 0;
    int height = 0;
};

// The page's print scale: document units per screen pixel on paper, negative for Auto; a page
// without one, or with 0, prints at 1.
double PagePrintScale(const CCirPage& page);
// Sets the page's print scale (its "PrinterScale" key, "%.17g").
void SetPagePrintScale(CCirPage& page, double scale);
// The circuit's "ShareScales" switch of its "Schematic" section; off when the file has none.
// The page's "PrinterScale" key line as it stands; "" when the page has none.
std::string PrintScaleKeyLine(const CCirPage& page);
// The page's "PrinterScale" key becomes the line kept by PrintScaleKeyLine (taken away for ""); the
// page's other keys stay as they are.
void RestorePrintScaleKeyLine(CCirPage& page, const std::string& line);
bool PrintScaleShared(const CCTDoc& document);
void SetPrintScaleShared(CCTDoc& document, bool shared);

// The right and bottom edge of a page's drawing (its bounding rectangle) in document units.
using CPageBounds = std::function<void(int section, int page, int* right, int* bottom)>;

// The scale a page prints at: the largest over every drawing page of every section when the scale
// is shared, else the page's own; an Auto scale is the one that makes one sheet cover the drawing
// from (0, 0) to its bottom-right corner, max(Px / Sx / HORZRES x (right + 1), Py / Sy / VERTRES x
// (bottom + 1)). A result of 0 is 1.
double SchematicPrintScale(const CCircuit& circuit, bool shared, int section, int page,
                           const CPrintGeometry& geometry, const CPageBounds& bounds);
// The sheet at the scale: HORZRES x screen dpi x scale / printer dpi across, VERTRES likewise down,
// each rounded with halves away from zero.
CSheetSize PrintSheetSize(const CPrintGeometry& geometry, double scale);

// The top-left corners of the sheets that cover the region (left, top) to (right, bottom), row by
// row: y from top while y < bottom in steps of the height, within a row x from left while x < right
// in steps of the width. One sheet at (left, top) for a region with nothing in it.
struct CSheetOrigin {
    int x = 0;
    int y = 0;
};
std::vector<CSheetOrigin> PrintSheetOrigins(int left, int top, int right, int bottom, CSheetSize sheet);

// A drawing page a print takes.
struct CPrintedPage {
    int section = 0;
    int page = 0;
};
// The drawing pages of the print of section (-1 every section) and page (-1 every page): a page
// that exists and is a drawing page; with page -1 only the pages marked for printing.
std::vector<CPrintedPage> PagesToPrint(const CCircuit& circuit, int section, int page);
// The text and info pages that follow the drawing pages of the print of every page of section (-1
// every section): those that exist and are marked for printing; none for a page named.
std::vector<CPrintedPage> TextPagesToPrint(const CCircuit& circuit, int section, int page);
// Whether any page of any section carries the print mark.
bool AnyPageMarkedForPrint(const CCircuit& circuit);

// The User percentage the preview's field shows for a scale: 100 / |scale| + 0.001, whole.
int PrintPercentOfScale(double scale);
// The scale of a User percentage text: 100 / value, negated for Auto. False (the scale untouched)
// for a text that is no number in kMinPrintPercent .. kMaxPrintPercent.
bool PrintScaleOfPercent(const std::string& text, bool autoMode, double* scale);

// The font a circuit's text or info page prints in: its "Font" key (of its Text Area), else the
// fallback.
FontSpec CircuitTextPageFont(const CCirPage& page, const FontSpec& fallback);
// The print preview's Properties of a text or info page: the page gets the font (its "Font" key)
// in one undo step "Font Change", the document changed and told. Nothing when the page has the
// font already or is no text page. 0, or the reported status of a step that could not be saved.
int ChangeCircuitTextPageFont(CCTDoc& document, int section, int page, const FontSpec& font);

// The print layout of the windows of an analysis (the Printer Preview) keeps for each drawing page,
// and for each analysis kind, whether the page is chosen and its place on the sheet: the page's key
// "<kind>.PrintPreview" ("T", "A", "D", "DIST", "IM_DIST", "STABILITY" for the kinds 0 to 5), and the
// "PrintPreview" of a plot page. The text: "On" or "Off" and the four fractions ("%.17g"), comma
// separated; "" for a mark that is off and all 0 (the key is then left out).
std::string PrintPreviewText(const CPrintPreviewMark& mark);
// False (the mark untouched) for a text that is not "On" or "Off" and four numbers; a place outside
// 0 .. 1, or with its right or bottom before its left or top, reads as not placed.
bool ParsePrintPreview(const std::string& text, CPrintPreviewMark* mark);
// The page's mark for the analysis kind (0 to 5; off and not placed for any other kind or key).
CPrintPreviewMark PagePrintPreview(const CCirPage& page, int kind);
// Sets it, the key written after the page's other print keys (taken away for an empty mark).
void SetPagePrintPreview(CCirPage& page, int kind, const CPrintPreviewMark& mark);
