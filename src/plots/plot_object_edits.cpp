// Edits of the graphic objects of an analysis window, their undo records and the formulas of texts.
#include "plots/plot_object_edits.h"
#include "plots/plot_default_records.h"
#include "plots/performance_tags.h"

#include "circuit/circuit_doc.h"
#include "netlist/circuit_run.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/formula_text.h"
#include "plots/g2d_doc.h"
#include "plots/tag_create.h"
#include "run/value_eval.h"
#include "support/owned_string.h"
#include "support/rtf_text.h"
#include "support/status_codes.h"

#include <algorithm>
#include <new>
#include <strings.h>
#include <utility>

namespace plot_object_edits {

// Carries out the user's edits on an analysis document's object list and works out the texts that
// show formulas. Adding, deleting, cutting, pasting and moving save an undo step before the list
// changes, and apart from AddPlotObject they then report through NotifyObjectsEdited. Selection is
// a state bit in each object, and PlotInUse keeps objects of vanished plots out of hit tests and
// selection edits. Copied objects pass through pixels into a neutral clipboard frame, and pasting
// takes them from there into the target view. Formula results go to displayText, which undo and
// paste work out again.
constexpr size_t kFormulaBuffer = 550;   // the longest shown text of a formula

// An absolute object has plotIndex -1, which is below any count, so it passes even when there are
// no plots. With 3 plots, index 2 passes and index 3 does not.
bool PlotInUse(const CANDoc& doc, const CPlotObject& object)
{
    const std::vector<CPlot>* plots = const_cast<CANDoc&>(doc).PlotArray();
    const int count = plots ? static_cast<int>(plots->size()) : 0;
    return object.plotIndex < count;
}

// The formula of an "=" text: its .DEFINE symbols substituted, then evaluated; false when either
// fails.
bool EvaluateExpressionText(const CFormulaContext& context, const char* expression, std::string& value)
{
    char* substituted = nullptr;
    CThread* run = context.document ? GetCircuitDocThread(context.document) : nullptr;
    // Without a circuit run there are no symbols to substitute, so the expression is duplicated
    // instead; either way substituted is a buffer this function frees with str_free.
    const int status = run ? SubstituteInSection(*run, context.defineIndex, context.substitutionLevel, expression,
                                                 &substituted)
                           : ((substituted = str_dup(expression)) ? kStatusOk : kStatusOutOfMemory);
    if (status != kStatusOk || !substituted) {
        str_free(&substituted);
        return false;
    }
    char shown[kFormulaBuffer] = {};
    const int evaluated = EvaluateFormulaText(context, substituted, shown, sizeof shown, nullptr);
    str_free(&substituted);
    if (evaluated != kStatusOk)
        return false;
    // value is written on success alone, so the caller's string is untouched when substitution or
    // evaluation fails.
    value = shown;
    std::replace(value.begin(), value.end(), '\t', ' ');
    return true;
}

} // namespace plot_object_edits

CObjectStyle DefaultObjectStyle(int kind)
{
    const CDefaultObject& object = PreferenceRecords().defaultObject;
    CObjectStyle style;
    style.border = object.style.color;
    style.fill = object.style.fillColor;
    // Clamping comes before the narrowing to uint8_t, so a pen width of 0 gives 1 and one of 12
    // gives 10.
    style.width = static_cast<uint8_t>(std::clamp<int>(object.style.penWidth, 1, 10));
    style.pattern = object.style.penPattern;
    style.fillPattern = object.style.fillPattern;
    // The two apply switches count for a Text only; SetStyleForKind later lets a Text keep both
    // colours at kColorNone.
    if (kind == kObjText) {
        if (!object.applyBorder)
            style.border = kColorNone;
        if (!object.applyFill)
            style.fill = kColorNone;
    }
    return style;
}

FontSpec DefaultObjectFont()
{
    return PreferenceRecords().defaultObject.font;
}

FontSpec DefaultPropertiesGridTextFont()
{
    FontSpec font;
    font.SetDefault();
    if (const CNamedItem* item = FindNamedItem("Grid Text"))
        font = item->font;
    return font;
}

// ---- The document's undo steps of objects ----

int CANDoc::SaveUndo(const char* name)
{
    // When no undo can be recorded this still counts as success, so the edit goes ahead without a
    // step.
    if (!CanRecordUndo())
        return kStatusOk;
    if (const int status = CDoc::SaveUndo(name))
        return status;
    auto* record = dynamic_cast<CObjectListUndoRecord*>(UndoRecord());
    if (!record)
        return kStatusOk;
    try {
        // The whole list is copied, not just the objects about to change, so one record can
        // restore any edit of the list.
        record->objects = objects;
    } catch (const std::bad_alloc&) {
        // The step made by CDoc::SaveUndo must go again, or a later undo would swap an incomplete
        // list into the document.
        PopUndoStep();
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void CANDoc::UndoRedoStep()
{
    // Swapping leaves the list from before this step in the record, so the same record serves the
    // opposite step afterwards.
    if (auto* record = dynamic_cast<CObjectListUndoRecord*>(UndoRecord()))
        objects.swap(record->objects);
    // The list swapped in carries display texts from the time it was recorded, so they are
    // evaluated anew against the present document.
    EvaluateTextFormulas(*this);
    if (auto* plotted = dynamic_cast<CG2DDoc*>(this))
        EvaluatePerformanceTags(*plotted);
    CDoc::UndoRedoStep();
}

void CANDoc::NotifyChanged()
{
    CDoc::NotifyChanged();
    if (circuitDocument) {
        // The window's objects are saved with the circuit (no run goes stale: they are no part of
        // its netlist).
        circuitDocument->changed = true;
        circuitDocument->NotifyChanged();
    }
}

const CNumFormat* CANDoc::GetFormulaFormat() const
{
    return plotStyles.formulaFormat.text[0] ? &plotStyles.formulaFormat : nullptr;
}

// ---- Adding, selecting, deleting, moving ----

void NotifyObjectsEdited(CANDoc& doc)
{
    doc.NotifyChanged();
    doc.Notify(CDocChange::Redraw(CRedrawFlags::kAfterEdit));
}

// Returns the new object, or null when memory runs out. It sends no change notice, so the caller
// can finish the object first, for instance by adding polygon vertices.
CPlotObject* AddPlotObject(CANDoc& doc, const CObjectView& view, const CObjectPage& page, uint32_t flags, int kind,
                           int plot, const WinRect& pixels)
{
    const std::string action = std::string("Add ") + ObjectKindDisplayName(kind);
    // Saved before the object exists, so that undo returns to a list without it; a failed
    // allocation cancels the step again.
    doc.SaveUndo(action.c_str());
    CPlotObject* object = nullptr;
    try {
        object = &doc.NewGraphicObject(true);
    } catch (const std::bad_alloc&) {
        doc.CancelUndoStep(false);
        return nullptr;
    }
    object->flags = flags | object_kind_default_option(kind);
    object->kind = kind;
    object->pageIndex = page.index;
    object->pageName = page.name;
    object->plotIndex = object->plotIndex2 = plot;
    // A polygon has no corners here, as its vertices come through AddPolygonVertex. A Text gets
    // just its anchor, x1 and y1.
    if (kind != kObjPolygon) {
        object->x1 = PixelToCoord(view, plot, pixels.left, kPlotX);
        object->y1 = PixelToCoord(view, plot, pixels.top, kPlotY);
        if (kind != kObjText) {
            object->x2 = PixelToCoord(view, plot, pixels.right, kPlotX);
            object->y2 = PixelToCoord(view, plot, pixels.bottom, kPlotY);
        }
    }
    SetStyleForKind(object->style, kind, DefaultObjectStyle(kind));
    object->style.width = std::max<uint8_t>(object->style.width, 1);
    // The dimension line of a plain Horizontal or Vertical Tag starts halfway between its ends:
    // top 100 and bottom 140 put it at pixel 120.
    if (kind == kObjPerformanceTag) {
        object->text.clear();
        object->reevaluate = true;
    }
    else if (kind == kObjHorizontalTag)
        SetTagMiddleFromPixel(view, *object, (pixels.top + pixels.bottom) / 2);
    else if (kind == kObjVerticalTag)
        SetTagMiddleFromPixel(view, *object, (pixels.left + pixels.right) / 2);
    // Tags start locked, yet MoveSelectedObjects lets a locked tag move unless it is a Performance
    // Tag.
    if (object->IsTag()) {
        object->font = DefaultObjectFont();
        object->flags |= kObjLocked;
    }
    return object;
}

bool ObjectOnPage(const CPlotObject& object, const CObjectPage& page)
{
    // A page index of 0 or more decides alone; the name counts only while the index is negative.
    if (object.pageIndex >= 0)
        return object.pageIndex == page.index;
    // An object with neither index nor name belongs to the page called "Main" and also to page 0,
    // whatever that page is called.
    const char* name = object.pageName.empty() ? "Main" : object.pageName.c_str();
    return strcasecmp(name, page.name.c_str()) == 0 || (page.index == 0 && object.pageName.empty());
}

CPlotObject* ObjectAtPoint(CANDoc& doc, const CObjectView& view, const CObjectPage& page, WinPoint point)
{
    CPlotObject* hit = nullptr;
    // The last drawn of the hits, selected objects being drawn after the others.
    for (int selected = 0; selected < 2; ++selected)
        for (CPlotObject& object : doc.objects) {
            // A later hit replaces an earlier one, and the second pass takes the selected objects,
            // so a selected object wins over an unselected one that stands after it in the list.
            if (object.Selected() != (selected == 1) || (object.style.state & kObjHiddenNoPlot) ||
                !ObjectOnPage(object, page) || !plot_object_edits::PlotInUse(doc, object))
                continue;
            if (HitTestObject(view, object, point))
                hit = &object;
        }
    return hit;
}

bool SelectAllObjects(CANDoc& doc, const CObjectPage* page, bool select)
{
    bool changed = false;
    for (CPlotObject& object : doc.objects) {
        // The page limits selecting only. Deselecting clears the bit on all pages, even when a
        // page is given.
        if (select && page && !ObjectOnPage(object, *page))
            continue;
        if (object.Selected() != select) {
            object.style.state = static_cast<uint16_t>(select ? object.style.state | kObjSelected
                                                              : object.style.state & ~kObjSelected);
            changed = true;
        }
    }
    return changed;
}

int CountSelectedObjects(const CANDoc& doc)
{
    return static_cast<int>(std::count_if(doc.objects.begin(), doc.objects.end(),
                                          [&doc](const CPlotObject& object) {
                                              return object.Selected() && plot_object_edits::PlotInUse(doc, object);
                                          }));
}

int DeleteSelectedObjects(CANDoc& doc, const char* name)
{
    const int count = CountSelectedObjects(doc);
    // Leaving before SaveUndo avoids an undo step that changes nothing. The count uses the same
    // test as the removal below, so it is the number of objects removed.
    if (count == 0)
        return 0;
    doc.SaveUndo(name);
    doc.objects.remove_if([&doc](const CPlotObject& object) { return object.Selected() && plot_object_edits::PlotInUse(doc, object); });
    NotifyObjectsEdited(doc);
    return count;
}

// ---- The object clipboard ----

namespace plot_object_edits {

// The pixel an object is moved by: a Text its anchor, the others their rectangle, not normalised.
WinRect PlacementRect(const CObjectView& view, const CPlotObject& object)
{
    if (object.kind == kObjText) {
        const int x = CoordToPixel(view, object.plotIndex, object.x1, kPlotX);
        const int y = CoordToPixel(view, object.plotIndex, object.y1, kPlotY);
        return WinRect{x, y, x, y};
    }
    return GetObjectRect(view, object);
}

// Gives the object, standing in the view from, the same pixels shifted by the offset in the view to,
// bound to the plot there: corners, polygon vertices and a tag's middle.
void TransferObject(const CObjectView& from, CPlotObject& object, const CObjectView& to, int plot, WinPoint offset)
{
    // The pixels must be read from the old coordinates and the old plot binding, both of which are
    // overwritten in object below.
    const CPlotObject source = object;
    object.plotIndex = object.plotIndex2 = plot;
    if (object.kind == kObjPolygon) {
        for (int index = 0; index < object.pointCount; ++index) {
            const WinPoint pixel = GetPolygonPointPixel(from, source, index);
            SetPolygonPointFromPixel(to, object, index, pixel.x + offset.x, pixel.y + offset.y);
        }
        return;
    }
    const WinRect rect = PlacementRect(from, source);
    SetObjectCoords(to, WinRect{rect.left + offset.x, rect.top + offset.y, rect.right + offset.x, rect.bottom + offset.y},
                    object, 0, 0xF00);
    // A tag's middle is stored apart from its corners and is moved by itself, along X for a
    // Vertical Tag and Y for a Horizontal Tag. EffectiveKind includes Performance Tags built on
    // either.
    const int kind = source.EffectiveKind();
    if (kind == kObjVerticalTag || kind == kObjHorizontalTag)
        SetTagMiddleFromPixel(to, object,
                              GetTagMiddlePixel(from, source) + (kind == kObjVerticalTag ? offset.x : offset.y));
}

} // namespace plot_object_edits

CObjectView ClipboardFrame()
{
    CObjectView frame;
    // Absolute positions are in 1/10000 of the drawing, so in a frame of this size one pixel
    // matches one stored unit and little is lost by rounding.
    frame.drawing = WinRect{0, 0, 10000, 10000};
    return frame;
}

int CopySelectedObjects(const CANDoc& doc, const CObjectView& view, const CObjectPage& page, CObjectClipboard& clipboard)
{
    CPlotObjectList copies;
    WinRect region{0, 0, 0, 0};   // the objects' placement corners
    WinRect drawn{0, 0, 0, 0};    // what they cover when drawn
    for (const CPlotObject& object : doc.objects) {
        if (!object.Selected() || !ObjectOnPage(object, page) || !plot_object_edits::PlotInUse(doc, object))
            continue;
        const WinRect place = NormalizedRect(plot_object_edits::PlacementRect(view, object));
        WinRect bounds = GetObjectBounds(view, object);
        // Bounds with left beyond right cover nothing, so the placement rectangle stands in for
        // them.
        if (bounds.left > bounds.right)
            bounds = place;
        bounds = WinRect{std::min(bounds.left, place.left), std::min(bounds.top, place.top),
                         std::max(bounds.right, place.right), std::max(bounds.bottom, place.bottom)};
        // The first object sets both rectangles; merging it with the zero rectangles would pull
        // the corner to 0, 0. Of region only left and top are used.
        if (copies.empty()) {
            region = place;
            drawn = bounds;
        } else {
            region = WinRect{std::min(region.left, place.left), std::min(region.top, place.top), 0, 0};
            drawn = WinRect{std::min(drawn.left, bounds.left), std::min(drawn.top, bounds.top),
                            std::max(drawn.right, bounds.right), std::max(drawn.bottom, bounds.bottom)};
        }
        CPlotObject& copy = copies.emplace_back(object);
        copy.style.state = static_cast<uint16_t>(copy.style.state & ~kObjSelected);
    }
    // With nothing to copy, the clipboard keeps its earlier contents.
    if (copies.empty())
        return 0;
    // The copies keep their pixels from the region's top-left corner.
    const CObjectView frame = ClipboardFrame();
    // With the region's corner at 120, 80, an object at 150, 100 is stored at 30, 20. Plot index
    // -1 makes the copies independent of the plots they came from.
    for (CPlotObject& copy : copies)
        plot_object_edits::TransferObject(view, copy, frame, -1, WinPoint{-region.left, -region.top});
    const int count = static_cast<int>(copies.size());
    clipboard.objects = std::move(copies);
    // At least 1 each way, so even a lone object without extent gives the clipboard a size.
    clipboard.width = std::max(1, drawn.right - std::min(drawn.left, region.left));
    clipboard.height = std::max(1, drawn.bottom - std::min(drawn.top, region.top));
    return count;
}

int CutSelectedObjects(CANDoc& doc, const CObjectView& view, const CObjectPage& page, CObjectClipboard& clipboard)
{
    const int count = CopySelectedObjects(doc, view, page, clipboard);
    if (count == 0)
        return 0;
    doc.SaveUndo("Cut");
    // The same three conditions as in CopySelectedObjects, so what is removed is what was copied.
    // The originals are still selected, as copying clears the bit in the copies alone.
    doc.objects.remove_if([&](const CPlotObject& object) {
        return object.Selected() && ObjectOnPage(object, page) && plot_object_edits::PlotInUse(doc, object);
    });
    NotifyObjectsEdited(doc);
    return count;
}

int PasteObjectsAt(CANDoc& doc, const CObjectView& view, const CObjectPage& page, const CObjectClipboard& clipboard,
                   int plot, WinPoint at)
{
    if (clipboard.empty())
        return 0;
    // A plot the view does not have turns the paste into absolute objects.
    if (!ObjectViewPlot(view, plot))
        plot = -1;
    const CObjectView frame = ClipboardFrame();
    CPlotObjectList copies;
    for (const CPlotObject& object : clipboard.objects) {
        CPlotObject& copy = copies.emplace_back(object);
        plot_object_edits::TransferObject(frame, copy, view, plot, at);
        copy.pageIndex = page.index;
        copy.pageName = page.name;
        copy.style.state = kObjSelected;
        // IsTag is also true for a Performance Tag, so this test must come first to have it marked
        // for evaluation and not snapped to the curves.
        if (copy.kind == kObjPerformanceTag)
            copy.reevaluate = true;
        else if (copy.IsTag() && plot >= 0)
            SnapTagToCurves(doc, view, copy, plot_object_edits::PlacementRect(view, copy), false, 0xF00);
    }
    // Taken now because the splice below empties copies.
    const int count = static_cast<int>(copies.size());
    doc.SaveUndo("Paste");
    // Only the pasted objects end up selected, and at the list's end they are drawn after the
    // older ones.
    SelectAllObjects(doc, nullptr, false);
    doc.objects.splice(doc.objects.end(), copies);
    EvaluateTextFormulas(doc);
    NotifyObjectsEdited(doc);
    return count;
}

WinPoint AdvancePastePoint(WinPoint point, int width, int height, int widthLimit, int heightLimit)
{
    point.x += width;
    // With width 100, height 50 and limits 500 and 300, point 450, 100 goes to 0, 150, and 450,
    // 280 starts again at 0, 0. A value equal to its limit is kept.
    if (point.x > widthLimit) {
        point.x = 0;
        point.y += height;
        if (point.y > heightLimit)
            point.y = 0;
    }
    return point;
}

bool DeleteAllObjects(CANDoc& doc, bool onlyUntyped)
{
    // The sizes before and after tell whether anything went; if not, no notice is sent. No undo
    // step is saved here.
    const size_t before = doc.objects.size();
    doc.objects.remove_if([onlyUntyped](const CPlotObject& object) { return !onlyUntyped || object.kind == kObjNone; });
    if (doc.objects.size() == before)
        return false;
    NotifyObjectsEdited(doc);
    return true;
}

int MoveSelectedObjects(CANDoc& doc, const CObjectView& view, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return 0;
    int moved = 0;
    for (CPlotObject& object : doc.objects) {
        if (!object.Selected() || !plot_object_edits::PlotInUse(doc, object) ||
            ((object.flags & kObjLocked) && !object.IsTag()) || object.kind == kObjPerformanceTag)
            continue;
        // The step is saved at the first object that really moves, while the list is still
        // unchanged, so a selection of locked shapes leaves no step behind.
        if (moved++ == 0)
            doc.SaveUndo("Move");
        if (object.kind == kObjPolygon) {
            for (int index = 0; index < object.pointCount; ++index) {
                const WinPoint pixel = GetPolygonPointPixel(view, object, index);
                SetPolygonPointFromPixel(view, object, index, pixel.x + dx, pixel.y + dy);
            }
            continue;
        }
        WinRect rect = GetObjectRect(view, object);
        if (object.kind == kObjText)
            rect = WinRect{CoordToPixel(view, object.plotIndex, object.x1, kPlotX),
                           CoordToPixel(view, object.plotIndex, object.y1, kPlotY), 0, 0};
        // From here to the end of the loop body this rectangle hides the counter of the same name.
        const WinRect moved{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
        SetObjectCoords(view, moved, object, 0, 0xF00);
        const int kind = object.EffectiveKind();
        if (kind == kObjVerticalTag || kind == kObjHorizontalTag)
            SetTagMiddleFromPixel(view, object, GetTagMiddlePixel(view, object) + (kind == kObjVerticalTag ? dx : dy));
        // A moved tag stands on the curve points nearest to its new ends.
        if (object.IsTag())
            SnapTagToCurves(doc, view, object, moved, false, 0xF00);
    }
    if (moved)
        NotifyObjectsEdited(doc);
    return moved;
}

// ---- Polygons ----

int AddPolygonVertex(const CObjectView& view, CPlotObject& polygon, WinPoint pixel)
{
    // Read before ReservePoints, which raises pointCount; the old count is the index of the new
    // vertex.
    const int index = polygon.pointCount;
    if (const int status = polygon.ReservePoints(index + 1))
        return status;
    // The slot may be spare room reserved earlier, so it is reset before the pixel is stored.
    polygon.points[static_cast<size_t>(index)] = CObjectPoint{};
    SetPolygonPointFromPixel(view, polygon, index, pixel.x, pixel.y);
    return kStatusOk;
}

bool ClosePolygon(CPlotObject& polygon)
{
    if (polygon.pointCount <= 1)
        return false;
    // Held by value, since ReservePoints may replace the array and a reference into it would
    // dangle.
    const CObjectPoint first = polygon.points[0];
    const CObjectPoint& last = polygon.points[static_cast<size_t>(polygon.pointCount - 1)];
    // Vertices A, B, C become A, B, C, A with pointCount 4; a polygon that already ends on its
    // first point gets no extra vertex.
    if (last.x != first.x || last.y != first.y) {
        // A polygon whose array cannot grow stays open.
        if (polygon.ReservePoints(polygon.pointCount + 1) == kStatusOk)
            polygon.points[static_cast<size_t>(polygon.pointCount - 1)] = first;
    }
    return true;
}

// ---- Formulas of texts ----

void EvaluateTextFormula(CANDoc& doc, CPlotObject& object)
{
    if (object.kind != kObjText)
        return;
    object.formulaError = 0;
    const bool expression = !object.text.empty() && object.text[0] == '=';
    if (!expression && !object.formula) {
        // With displayText empty, DrawnText falls back to the rich or plain text.
        object.displayText.clear();
        return;
    }
    // The context keeps a pointer to this local, so neither may outlive the call.
    CFormulaOwner owner;
    owner.analysisDocument = &doc;
    CFormulaContext context;
    context.document = doc.circuitDocument;
    context.owner = &owner;
    context.numberFormat = doc.GetFormulaFormat();
    // The formula flag goes before a leading "=": such a text is searched for delimited formulas
    // and not evaluated as one expression.
    if (object.formula) {
        context.delimiters = object.delimiters.empty() ? "[]" : object.delimiters.c_str();
        char shown[plot_object_edits::kFormulaBuffer] = {};
        CFormulaResults results;
        const int status = EvaluateFormulaText(context, object.text.c_str(), shown, sizeof shown, &results);
        // A failure is recorded in the object, but whatever text was produced is still shown.
        object.formulaError = status == kStatusOk ? 0 : 1;
        object.displayText = shown;
        // A rich text shows its formats with each formula replaced by its piece (a rich text that
        // cannot be read shows the plain result).
        if (!object.rtfText.empty())
            ReplaceRtfFormulas(object.rtfText, context.delimiters, results.parts, object.displayText);
        return;
    }
    std::string value;
    // "=A+B" becomes ";=A+B" for good, so the next evaluation sees ordinary text and does not fail
    // again.
    if (!plot_object_edits::EvaluateExpressionText(context, object.text.c_str() + 1, value)) {
        // No longer a formula: the text shows as written, after the comment mark.
        object.text = ";" + object.text;
        object.displayText.clear();
        return;
    }
    // A text "=2*3" whose value is 6 shows as "2*3=6", while text itself keeps the formula for the
    // next evaluation.
    object.displayText = object.text.substr(1) + "=" + value;
}

void EvaluateTextFormulas(CANDoc& doc)
{
    for (CPlotObject& object : doc.objects)
        EvaluateTextFormula(doc, object);
}

bool HasFormulaTexts(const CANDoc& doc)
{
    return std::any_of(doc.objects.begin(), doc.objects.end(), [](const CPlotObject& object) {
        // Must agree with the test in EvaluateTextFormula, or texts it evaluates would be missed
        // here.
        return object.kind == kObjText && (object.formula || (!object.text.empty() && object.text[0] == '='));
    });
}
