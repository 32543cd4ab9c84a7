// The graphic objects of an analysis view, painted through the drawing context in two passes
// around the curves: objects marked "First" under the curves (pass 1), all others over them
// (pass 0); within a pass the unselected objects before the selected ones, so that a selection is
// on top. The first selected object drawn is the view's current object and shows its handles.
//
//   CObjectPaint paint = ...;                     // context, pane, page, colours, run state
//   DrawAllObjects(doc, paint, kPassUnderCurves); // after the grids, before the curves
//   DrawAllObjects(doc, paint, kPassOverCurves);  // after the title, before the cursors
#pragma once
#include "plots/plot_object_edits.h"
#include "plots/plot_object_geometry.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CANDoc;
class CG2DDoc;
class CDrawContext;

constexpr int kPassOverCurves = 0;
constexpr int kPassUnderCurves = 1;

// The colour a selected object's border and text take, and the handles' colour.
constexpr uint32_t kObjectSelectColor = 0xFF0000;
constexpr uint32_t kObjectHandleColor = 0x000000;
constexpr int kObjectHandleSize = 5;   // the side of a handle square in pixels

// Measures object texts as the context draws them, in the object's font.
class CContextTextMeasure : public CObjectTextMeasure {
public:
    explicit CContextTextMeasure(CDrawContext& context) : context_(context) {}
    WinPoint MeasureText(const std::string& text, const FontSpec& font, int* lineHeight) override;

private:
    CDrawContext& context_;
};

// The measurer of texts outside painting (hit tests, bounds): a context over a scratch image.
class CScratchTextMeasure : public CObjectTextMeasure {
public:
    WinPoint MeasureText(const std::string& text, const FontSpec& font, int* lineHeight) override;
};

// The decoded images of the pictures a view draws, each kept while its stored image lives.
class CDecodedPictures {
public:
    // The image decoded from the stored bytes; a null image for no image or bytes that are none.
    const QImage& Decoded(const CImageRef& image);

private:
    struct CEntry {
        std::weak_ptr<const CStoredImage> source;
        QImage image;
    };
    std::vector<CEntry> entries_;
    QImage none_;
};

// The text a Picture shows in place of an image it has not: "Missing Picture:for file <name>." or,
// without a file name, "Missing file name.".
std::string MissingPictureText(const CPlotObject& object);

// What the passes need of the view that draws them.
struct CObjectPaint {
    CDrawContext* dc = nullptr;
    CObjectView view;                 // plots, pane, drawing rectangle, measurer
    CObjectPage page;                 // the page the view shows
    int plotGroup = -1;               // the plot group drawn (-1: all)
    bool runInProgress = false;       // a run goes and is not paused
    bool screen = true;               // handles and selection outlines are drawn on the screen only
    bool dragging = false;            // the selected objects are being moved (they are not clipped)
    uint32_t windowBackground = 0xFFFFFF;
    uint32_t plotBackground = 0xFFFFFF;
    const CPlotObject* current = nullptr;   // out: the first selected object drawn
    CDecodedPictures* pictures = nullptr;   // the view's decoded pictures
};

// Draws the objects of the list from first to last (list order) that belong to the pass.
void DrawObjectRange(CANDoc& doc, CObjectPaint& paint, CPlotObjectList::iterator first,
                     CPlotObjectList::iterator last, int pass);
// The range over the whole list.
void DrawAllObjects(CANDoc& doc, CObjectPaint& paint, int pass);
// The data-point labels of the plots on the view's page (plots/data_point_labels.h), before the
// objects of either pass: each label point a filled circle 9 pixels across, its text (the item, and
// "," with the Y value when the row asks for it) in a box below and to the right of it, or to the
// left and above it where the box would leave the plot; in the program's label font and colours.
void DrawDataPointLabels(CG2DDoc& doc, CObjectPaint& paint);
// The pass an object is drawn in: under the curves when it is not selected and marked "First" (or
// it is a generated object of a document without plots), over them otherwise.
int ObjectPass(const CPlotObject& object, bool documentHasPlots);
