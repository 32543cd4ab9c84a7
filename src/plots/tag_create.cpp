// Tags on the curves: snapping their ends to stored points, their label texts, making and moving them.
#include "plots/tag_create.h"
#include "plots/round_charts.h"

#include "netlist/digital_state_text.h"
#include "plots/analysis_doc.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/plot_cursors.h"
#include "plots/plot_scales.h"
#include "plots/text_macros.h"
#include "support/num_format.h"
#include "support/number_text.h"
#include "support/owned_string.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tag_create {

constexpr int kMiddleSlack = 4;   // how near the dimension line a press grabs it
// Formatted falls back on this for an empty format text, so a tag that carries no format still
// prints its numbers.
constexpr const char* kDefaultTagFormat = "3";

// True for the kinds with a dimension line between two curve points. Given EffectiveKind, it also
// accepts a Performance Tag drawn as one of them; MakeTag and MoveTagMiddle pass the raw kind, so
// there such a tag does not count.
bool IsMeasureKind(int kind)
{
    return kind == kObjVerticalTag || kind == kObjHorizontalTag;
}

// The first and last point index of a branch of the plot (a plot without branch records keeps one
// branch of all its points).
bool BranchRange(const CPlot& plot, size_t branch, int& first, int& last)
{
    // A false return means an empty range that the caller has to skip. Without branch records,
    // branch 0 gets the points 0 to lastPoint and any higher branch gets last = -1. With records,
    // branch must be below BranchCount, because branchFirst is indexed without a check.
    if (plot.branchFirst.empty()) {
        first = 0;
        last = branch == 0 ? plot.lastPoint : -1;
    } else {
        first = plot.branchFirst[branch];
        last = branch < plot.branchLast.size() ? plot.branchLast[branch] : -1;
    }
    // Cuts the branch at the plot's last point: first 100 and last 199 with lastPoint 149 give 100
    // to 149, while lastPoint 80 leaves last below first and the branch counts as empty.
    last = std::min(last, plot.lastPoint);
    return last >= first;
}

size_t BranchCount(const CPlot& plot)
{
    return plot.branchFirst.empty() ? 1 : plot.branchFirst.size();
}

// Number.Set splits the format text into the digits and letter that FormatValue takes. The result
// is trimmed because callers join it directly to "," and to other texts.
std::string Formatted(const std::string& format, double value)
{
    CNumFormat number;
    number.Set(format.empty() ? kDefaultTagFormat : format.c_str());
    char text[350] = {};
    // Flag 2 has no effect of its own: a tag's values are written as FormatValue writes them.
    FormatValue(text, sizeof text, value, number.digits, number.letter, 2);
    return str_trim(text);
}

// The snapped end: its coordinates and plot from the hit, when one was found.
void TakeHit(const CCurvePointHit& hit, double& x, double& y, int32_t& plot)
{
    // A miss leaves the end as it was, so a tag with no curve point to snap to keeps its
    // coordinates and its plot.
    if (!hit.found)
        return;
    x = hit.x;
    y = hit.y;
    plot = hit.plot;
}

// Orders two corners given in any order and widens the box by grow on each side. A straight line
// has no thickness, so it needs the margin to be hit at all: (10,50) and (10,20) with grow 4 give
// left 6, top 16, right 14, bottom 54.
WinRect Normalized(WinPoint a, WinPoint b, int grow)
{
    return {std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow, std::max(a.x, b.x) + grow,
            std::max(a.y, b.y) + grow};
}

// Has to run before the shape functions, which place everything by the line height, arrow size and
// text width set here. Without view.measure the width stays 0 and the view's line height is used;
// a measured line height of 0 or less gives way to the height of the text itself.
void MeasureShape(const CObjectView& view, const CPlotObject& tag, CTagShape& shape, int& textWidth)
{
    shape.label = TagShownText(view, tag);
    shape.lineHeight = view.lineHeight;
    textWidth = 0;
    if (view.measure) {
        int lineHeight = 0;
        const WinPoint size = view.measure->MeasureText(shape.label, tag.font, &lineHeight);
        textWidth = size.x;
        shape.lineHeight = lineHeight > 0 ? lineHeight : size.y;
    }
    shape.arrowSize = tag.style.width + 4;
}

// A vertical dimension line at the middle X between the ends' levels, its label between its arrows
// (below the lower end when they leave no room).
void VerticalShape(const WinRect& rect, int x, int textWidth, bool arrows, CTagShape& shape)
{
    // Makes a the upper end and b the lower one, so length is not negative and the rest needs no
    // case for a tag drawn upwards. Each end keeps its own X for its dotted extension line.
    const bool firstAbove = rect.top <= rect.bottom;
    const WinPoint a = firstAbove ? WinPoint{rect.left, rect.top} : WinPoint{rect.right, rect.bottom};
    const WinPoint b = firstAbove ? WinPoint{rect.right, rect.bottom} : WinPoint{rect.left, rect.top};
    const int h = shape.lineHeight;
    const int length = b.y - a.y;
    // The length of each half of the line, leaving 2 pixels on both sides of the label. Length 100
    // and h 16 give 40: the halves cover 0 to 40 and 60 to 100, the label 42 to 58. Length 10
    // gives -5, so the halves start outside the ends and their arrows point inwards. A gap of 0
    // would leave an arrow with no length and so no direction, hence -1.
    int gap = (length - h) / 2 - 2;
    if (gap == 0)
        gap = -1;
    shape.lines.push_back({a, {x, a.y}, true});
    shape.lines.push_back({{x, a.y}, {x, a.y + gap}, false});
    shape.lines.push_back({{x, b.y - gap}, {x, b.y}, false});
    shape.lines.push_back({{x, b.y}, b, true});
    if (arrows) {
        shape.arrows.push_back({{x, a.y + gap}, {x, a.y}, false});
        shape.arrows.push_back({{x, b.y - gap}, {x, b.y}, false});
    }
    shape.text = {x - textWidth / 2, a.y + 2 + gap, x + textWidth / 2, a.y + 2 + gap + h};
    // The height left for the label once both arrows have their space; with a negative gap the
    // arrows lie outside and the whole length counts. With arrow size 5, length 40 and h 16 leave
    // 26 and the label stays. Length 28 leaves 14, so the label moves to 34 below the upper end,
    // clear of the lower end at 28.
    const int room = gap < 0 ? length : length - 2 * (2 + shape.arrowSize);
    if (h >= room) {
        const int top = shape.text.bottom + 2 * shape.arrowSize + 2;
        shape.text = {shape.text.left, top, shape.text.right, top + h};
    }
    shape.area = {Normalized({x, a.y}, {x, b.y}, 4), Normalized(a, {x, a.y}, 4), Normalized({x, b.y}, b, 4)};
}

// A horizontal dimension line at the middle Y between the ends' X, its label on the line between its
// arrows (above or below the line when it is too wide).
void HorizontalShape(const WinRect& rect, int y, int textWidth, bool arrows, CTagShape& shape)
{
    // Makes a the left end and b the right one, so the distance b.x - a.x is not negative
    // whichever way the tag was drawn.
    const bool firstLeft = rect.left <= rect.right;
    const WinPoint a = firstLeft ? WinPoint{rect.left, rect.top} : WinPoint{rect.right, rect.bottom};
    const WinPoint b = firstLeft ? WinPoint{rect.right, rect.bottom} : WinPoint{rect.left, rect.top};
    const int h = shape.lineHeight;
    // Works as in VerticalShape but with the text width: a distance of 200 and a text of 60 give
    // 68, so the label spans 70 to 130. A distance of 40 gives -12, the label then reaches 10
    // pixels past both ends, and the arrows point inwards from outside. A gap of 0 becomes 1 to
    // keep the arrows' direction.
    int gap = (b.x - a.x - textWidth) / 2 - 2;
    if (gap == 0)
        gap = 1;
    shape.lines.push_back({a, {a.x, y}, true});
    shape.lines.push_back({{a.x, y}, {a.x + gap, y}, false});
    shape.lines.push_back({{b.x - gap, y}, {b.x, y}, false});
    shape.lines.push_back({{b.x, y}, b, true});
    if (arrows) {
        shape.arrows.push_back({{a.x + gap, y}, {a.x, y}, false});
        shape.arrows.push_back({{b.x - gap, y}, {b.x, y}, false});
    }
    shape.text = {a.x + gap + 2, y - h / 2, b.x - gap - 2, y + h / 2};
    // The label no longer fits between the arrows, so its box moves one box height off the line,
    // to the side away from the left end's extension line. Pixel Y grows downwards: a.y > y puts
    // the end below the line and the label above it. With h 16 the box goes from y - 8..y + 8 to y
    // - 24..y - 8.
    if (textWidth >= (b.x - a.x) - 4 * shape.arrowSize - 2) {
        if (a.y > y)
            shape.text = {shape.text.left, y - 3 * (h / 2), shape.text.right, y - h / 2};
        else
            shape.text = {shape.text.left, y + h / 2, shape.text.right, y + 3 * (h / 2)};
    }
    shape.area = {Normalized({a.x, y}, {b.x, y}, 4), Normalized(a, {a.x, y}, 4), Normalized({b.x, y}, b, 4)};
}

// A label at the label corner joined by a leader to the data point; the leader ends at the corner of
// the label's box nearest to the point.
void PointShape(const WinRect& rect, int textWidth, bool arrows, CTagShape& shape)
{
    const WinPoint point{rect.left, rect.top};
    const WinPoint label{rect.right, rect.bottom};
    const int h = shape.lineHeight;
    // Keeps the leader at least 10 pixels wide however close the label corner is. With the point
    // at (100,100), the label corner at (120,60), a text of 60 and h 16, width is 10: the leader
    // ends at (110,76) and the text box runs from 110 to 170, past the label corner.
    const int width = std::min(textWidth, std::abs(rect.right - rect.left) - 10);
    WinPoint end{};
    int left = 0;
    if (label.x > point.x) {
        left = label.x - width;
        end.x = label.x - width;
    } else {
        left = label.x;
        end.x = label.x + width;
    }
    int top = 0;
    // The label corner is the corner of the box farther from the point in Y, so the box grows from
    // it towards the point and the leader meets the nearer edge.
    if (point.y <= label.y) {
        top = label.y - h;
        end.y = label.y - h;
    } else {
        top = label.y;
        end.y = label.y + h;
    }
    shape.text = {left, top, left + textWidth, top + h};
    shape.lines.push_back({end, point, false});
    shape.lines.push_back({{shape.text.left, shape.text.bottom}, {shape.text.right, shape.text.bottom}, false});
    if (arrows)
        shape.arrows.push_back({end, point, false});
    shape.area = {Normalized(end, point, 5)};
}

// AddTagObject before the views are told.
CPlotObject* MakeTag(CANDoc& doc, const CObjectView& view, const CObjectPage& page, int kind, int plot,
                     const WinRect& pixels, int baseKind)
{
    // Refused before AddPlotObject runs, so a kind that is no tag leaves the document untouched.
    if (kind != kObjPointTag && kind != kObjPerformanceTag && !IsMeasureKind(kind))
        return nullptr;
    CPlotObject* tag = AddPlotObject(doc, view, page, 0, kind, plot, pixels);
    if (!tag)
        return nullptr;
    // Must be set before the snapping below, which goes by EffectiveKind and for a Performance Tag
    // depends on the kind it is drawn as.
    if (kind == kObjPerformanceTag)
        tag->baseKind = baseKind;
    tag->xFormat = doc.plotStyles.tagFormatX.text;
    tag->yFormat = doc.plotStyles.tagFormatY.text;
    // Mask 0xF00 places both corners. The search is not bound to the given plot, so the tag may
    // end up on another plot of the same page and group; callers that need particular plots or
    // coordinates set them afterwards.
    SnapTagToCurves(doc, view, *tag, pixels, false, 0xF00);
    return tag;
}

// The state a digital plot holds at x: the stored value of the first sample interval that contains x
// (its later sample when x is that sample's X); false when none does.
bool DigitalStateAt(CG2DDoc& values, const CPlot& plot, double x, double& state)
{
    // Intervals are taken in stored order and may run backwards in X, hence the min and max. With
    // X values 0, 1, 2 and x = 1, the first interval matches with x == to and sample 1 is read; x
    // = 0.5 reads sample 0, as a state holds until the next sample. A plot with a single point has
    // no interval and gives false.
    for (int u = 0; u < plot.lastPoint; ++u) {
        const double from = *values.GetValue(nullptr, plot.column[kPlotX], u);
        const double to = *values.GetValue(nullptr, plot.column[kPlotX], u + 1);
        if (x < std::min(from, to) || x > std::max(from, to))
            continue;
        state = std::trunc(*values.GetValue(nullptr, plot.column[kPlotY], x == to ? u + 1 : u));
        return true;
    }
    return false;
}

} // namespace tag_create

CTagShape TagShape(const CObjectView& view, const CPlotObject& tag)
{
    CTagShape shape;
    int textWidth = 0;
    tag_create::MeasureShape(view, tag, shape, textWidth);
    const WinRect rect = GetObjectRect(view, tag);
    const bool arrows = (tag.flags & 0xF) != 0;
    switch (tag.EffectiveKind()) {
    case kObjVerticalTag:
        tag_create::VerticalShape(rect, GetTagMiddlePixel(view, tag), textWidth, arrows, shape);
        break;
    case kObjHorizontalTag:
        tag_create::HorizontalShape(rect, GetTagMiddlePixel(view, tag), textWidth, arrows, shape);
        break;
    default: tag_create::PointShape(rect, textWidth, arrows, shape); break;
    }
    shape.centred = tag_create::IsMeasureKind(tag.EffectiveKind());
    const WinRect& text = shape.text;
    // Added after the switch because the shape functions assign area as a whole and would drop an
    // earlier entry. The label needs a part of its own, since it can lie beside the line or reach
    // past the ends.
    shape.area.push_back({std::min(text.left, text.right) - 4, std::min(text.top, text.bottom) - 4,
                          std::max(text.left, text.right) + 4, std::max(text.top, text.bottom) + 4});
    return shape;
}

WinRect TagShapeBounds(const CTagShape& shape)
{
    if (shape.area.empty())
        return {};
    // Starting from the first part, rather than from an empty rectangle, keeps the origin out of
    // the bounds. Comparing left with left and top with top is enough because the parts are
    // normalised.
    WinRect bounds = shape.area.front();
    for (const WinRect& part : shape.area) {
        bounds.left = std::min(bounds.left, part.left);
        bounds.top = std::min(bounds.top, part.top);
        bounds.right = std::max(bounds.right, part.right);
        bounds.bottom = std::max(bounds.bottom, part.bottom);
    }
    return bounds;
}

CCurvePointHit FindNearestCurvePoint(CANDoc& doc, const CObjectView& view, WinPoint pixel, int plot, bool onlyThisPlot)
{
    // When nothing is found the result still names the plot asked about, with found false; callers
    // test found before they use the point.
    CCurvePointHit best;
    best.plot = plot;
    const CPlot* given = ObjectViewPlot(view, plot);
    if (!given)
        return best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const std::vector<CPlot>& plots = *view.plots;
    for (size_t p = 0; p < plots.size(); ++p) {
        const CPlot& candidate = plots[p];
        // Plots of the same page and group are searched together, so a press near a neighbouring
        // curve can move a tag's end to that plot.
        if (onlyThisPlot ? static_cast<int>(p) != plot
                         : (candidate.page != given->page || candidate.plotGroup != given->plotGroup))
            continue;
        if (candidate.hidden || candidate.lastPoint < 0)
            continue;
        bool exact = false;
        // An exact hit ends the search of this plot. Later plots are still scanned but cannot
        // replace it, because a squared distance is never below 0 and the comparison is strict.
        for (size_t branch = 0; branch < tag_create::BranchCount(candidate) && !exact; ++branch) {
            int first = 0, last = -1;
            if (!tag_create::BranchRange(candidate, branch, first, last))
                continue;
            // A digital plot's row of a point depends on the value before it.
            for (int index = candidate.digital ? first + 1 : first; index <= last; ++index) {
                // Starting digital branches at first + 1 makes index - 1 a valid point of the same
                // branch. The first point of a digital branch is therefore not offered as a hit.
                const double x = *doc.GetValue(nullptr, candidate.column[kPlotX], index);
                const double y = *doc.GetValue(nullptr, candidate.column[kPlotY], index);
                const double previous =
                    candidate.digital ? *doc.GetValue(nullptr, candidate.column[kPlotY], index - 1) : 0.0;
                // A round chart's point lies at its complex value.
                const int imag = candidate.RoundChart() ? RoundImagColumn(plots, candidate) : -1;
                const double across = candidate.RoundChart() ? y : x;
                const double up = candidate.RoundChart() ? (imag >= 0 ? *doc.GetValue(nullptr, imag, index) : 0.0) : y;
                const double dx = candidate.ValueToPixel(view.pane, kPlotX, across) - static_cast<double>(pixel.x);
                const double dy =
                    candidate.ValueToPixel(view.pane, kPlotY, up, previous) - static_cast<double>(pixel.y);
                const double distance = dx * dx + dy * dy;
                // The hit keeps the stored x and y, even on a round chart where the distance was
                // measured from the real and imaginary values. A distance that is not a number
                // fails the comparison, so such a point is not chosen.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = CCurvePointHit{true, static_cast<int>(p), index, static_cast<int>(branch), x, y};
                }
                if (distance == 0.0) {
                    exact = true;
                    break;
                }
            }
        }
    }
    return best;
}

void SnapTagToCurves(CANDoc& doc, const CObjectView& view, CPlotObject& tag, const WinRect& rect, bool onlyThisPlot,
                     int mask)
{
    if (tag.plotIndex < 0)
        return;
    const int kind = tag.EffectiveKind();
    if (kind != kObjPointTag && !tag_create::IsMeasureKind(kind))
        return;
    // Corner 1 goes first because its hit can change plotIndex, which the code for corner 2 reads.
    // A Point Tag also takes the branch of the point, which TagShownText uses for the run label.
    if (mask & 0x500) {
        const CCurvePointHit hit =
            FindNearestCurvePoint(doc, view, WinPoint{rect.left, rect.top}, tag.plotIndex, onlyThisPlot);
        tag_create::TakeHit(hit, tag.x1, tag.y1, tag.plotIndex);
        if (hit.found && kind == kObjPointTag)
            tag.branch = hit.branch;
    }
    if (!(mask & 0xA00))
        return;
    // The label corner is free and is not snapped. Its pixels are converted through the plot
    // corner 1 has just landed on, so both corners use the same scales.
    if (kind == kObjPointTag) {
        if (mask & 0x200)
            tag.x2 = PixelToCoord(view, tag.plotIndex, rect.right, kPlotX);
        if (mask & 0x800)
            tag.y2 = PixelToCoord(view, tag.plotIndex, rect.bottom, kPlotY);
        return;
    }
    // A new tag has no usable second plot until this step, so the search starts from the first
    // one. A miss leaves plotIndex2 unchanged.
    const int second = ObjectViewPlot(view, tag.plotIndex2) ? tag.plotIndex2 : tag.plotIndex;
    const CCurvePointHit hit =
        FindNearestCurvePoint(doc, view, WinPoint{rect.right, rect.bottom}, second, onlyThisPlot);
    tag_create::TakeHit(hit, tag.x2, tag.y2, tag.plotIndex2);
}

std::string FormatTagValue(const std::string& format, double value)
{
    return tag_create::Formatted(format, value);
}

std::string TagLabelText(const CPlotObject& tag)
{
    // A Performance Tag shows what its evaluation gave (plots/performance_tags.h).
    if (tag.kind == kObjPerformanceTag)
        return tag.displayText.empty() ? "No Value" : tag.displayText;
    switch (tag.EffectiveKind()) {
    case kObjVerticalTag: return tag_create::Formatted(tag.xFormat, std::fabs(tag.y1 - tag.y2));
    case kObjHorizontalTag: return tag_create::Formatted(tag.xFormat, std::fabs(tag.x1 - tag.x2));
    case kObjPointTag:
        return tag_create::Formatted(tag.xFormat, tag.x1) + "," + tag_create::Formatted(tag.yFormat, tag.y1);
    default: return {};
    }
}

std::string TagShownText(const CObjectView& view, const CPlotObject& tag)
{
    const CPlot* plot = ObjectViewPlot(view, tag.plotIndex);
    // The digital case is told apart before any text is built: its Y part is a state found in the
    // samples at x1, not the number in y1 that TagLabelText would print. Without view.document
    // there are no samples to read, and the plain label is used.
    const bool digital = tag.kind == kObjPointTag && plot && plot->digital && view.document;
    std::string text = digital ? tag_create::Formatted(tag.xFormat, tag.x1) + "," : TagLabelText(tag);
    if (digital) {
        // A digital plot shows the state the curve holds at the tag's X.
        double state = 0.0;
        if (tag_create::DigitalStateAt(*view.document, *plot, tag.x1, state)) {
            char letters[80] = {};
            text += FormatDigitalState(plot->digitalFormat, letters, sizeof letters, state, 0);
        }
    }
    // A negative branch must not get through, since FormatPlotText takes a negative run index as a
    // request for the current or last run. With a single branch there is nothing to tell apart and
    // the suffix is left out.
    if (tag.kind == kObjPointTag && (tag.flags & kObjShowBranch) && tag.branch >= 0 && !text.empty() &&
        view.document && view.document->waveforms.branchCount > 1)
        text += ":" + FormatPlotText(*view.document, nullptr, false, false, tag.branch);
    return text;
}

void UpdatePointTagBranches(CANDoc& doc, const CObjectView& view)
{
    for (CPlotObject& tag : doc.objects) {
        if (tag.kind != kObjPointTag || !(tag.flags & kObjShowBranch) || tag.branch == -1)
            continue;
        const WinRect rect = GetObjectRect(view, tag);
        // Searches from the label corner and within the tag's own plot, and changes nothing but
        // the branch: x1 and y1 stay. Without a hit the old branch remains.
        const CCurvePointHit hit =
            FindNearestCurvePoint(doc, view, WinPoint{rect.right, rect.bottom}, tag.plotIndex, true);
        if (hit.found)
            tag.branch = hit.branch;
    }
}

CPlotObject* AddTagObject(CANDoc& doc, const CObjectView& view, const CObjectPage& page, int kind, int plot,
                          const WinRect& pixels, int baseKind)
{
    CPlotObject* tag = tag_create::MakeTag(doc, view, page, kind, plot, pixels, baseKind);
    if (tag)
        NotifyObjectsEdited(doc);
    return tag;
}

CPlotObject* TagAtCursor(CG2DDoc& doc, const CObjectView& view, const CObjectPage& page, int cursor)
{
    const int plot = doc.cursorState.cursorPlot[cursor];
    const CPlot* shown = ObjectViewPlot(view, plot);
    if (!shown)
        return nullptr;
    const WinPoint at = GetCursorPixel(doc, view.pane, plot, cursor);
    const WinPoint label = cursor == kLeftCursor ? WinPoint{at.x + 20, at.y - 40} : WinPoint{at.x - 60, at.y - 40};
    // MakeTag is used rather than AddTagObject so that the views are told once, after the cursor's
    // values have replaced the snapped ones.
    CPlotObject* tag =
        tag_create::MakeTag(doc, view, page, kObjPointTag, plot, WinRect{at.x, at.y, label.x, label.y}, kObjNone);
    if (!tag)
        return nullptr;
    // The cursor's own point, which may lie between stored points.
    tag->x1 = shown->cursors.X(cursor);
    // On a digital plot y1 keeps the value of the snapped sample; the label shown there is taken
    // from the samples at x1.
    if (!shown->digital)
        tag->y1 = shown->cursors.Y(cursor);
    tag->branch = shown->cursors.branch[cursor];
    NotifyObjectsEdited(doc);
    return tag;
}

CPlotObject* TagBetweenCursors(CG2DDoc& doc, const CObjectView& view, const CObjectPage& page, int kind)
{
    const int left = doc.cursorState.cursorPlot[kLeftCursor];
    const int right = doc.cursorState.cursorPlot[kRightCursor];
    const CPlot* leftPlot = ObjectViewPlot(view, left);
    const CPlot* rightPlot = ObjectViewPlot(view, right);
    if (!leftPlot || !rightPlot || !tag_create::IsMeasureKind(kind))
        return nullptr;
    const WinPoint from = GetCursorPixel(doc, view.pane, left, kLeftCursor);
    const WinPoint to = GetCursorPixel(doc, view.pane, right, kRightCursor);
    CPlotObject* tag = tag_create::MakeTag(doc, view, page, kind, left, WinRect{from.x, from.y, to.x, to.y}, kObjNone);
    if (!tag)
        return nullptr;
    // Snapping may have moved either end to a neighbouring plot or to a stored point beside the
    // cursor. The plots and coordinates of the cursors are put back before the views are told, so
    // the tag measures exactly what the cursors show.
    tag->plotIndex = left;
    tag->plotIndex2 = right;
    tag->x1 = leftPlot->cursors.X(kLeftCursor);
    tag->y1 = leftPlot->cursors.Y(kLeftCursor);
    tag->x2 = rightPlot->cursors.X(kRightCursor);
    tag->y2 = rightPlot->cursors.Y(kRightCursor);
    NotifyObjectsEdited(doc);
    return tag;
}

bool HitTagMiddle(const CObjectView& view, const CPlotObject& tag, WinPoint point)
{
    const int kind = tag.EffectiveKind();
    if (!tag_create::IsMeasureKind(kind) || !ObjectViewPlot(view, tag.plotIndex))
        return false;
    const WinRect rect = GetObjectRect(view, tag);
    const int middle = GetTagMiddlePixel(view, tag);
    // The line runs between the levels of the two ends, across the other axis.
    const int along = kind == kObjVerticalTag ? point.y : point.x;
    // For a Vertical Tag the line has a fixed X and runs in Y; for a Horizontal Tag the axes swap.
    // With ends at Y 40 and 100 and the line at X 200, a press at (203,37) hits: 3 pixels across,
    // and 37 is not below 40 - 4.
    const int across = kind == kObjVerticalTag ? point.x : point.y;
    const int low = kind == kObjVerticalTag ? std::min(rect.top, rect.bottom) : std::min(rect.left, rect.right);
    const int high = kind == kObjVerticalTag ? std::max(rect.top, rect.bottom) : std::max(rect.left, rect.right);
    return std::abs(across - middle) <= tag_create::kMiddleSlack && along >= low - tag_create::kMiddleSlack &&
           along <= high + tag_create::kMiddleSlack;
}

bool MoveTagMiddle(CANDoc& doc, const CObjectView& view, CPlotObject& tag, int pixel)
{
    // Tested before SaveUndo, so a press that does not move the line leaves no undo step. The raw
    // kind is used here: HitTagMiddle may report a hit on a Performance Tag drawn as a measure
    // tag, yet this refuses to move it.
    if (tag.kind == kObjPerformanceTag || !tag_create::IsMeasureKind(tag.kind) ||
        !ObjectViewPlot(view, tag.plotIndex) || GetTagMiddlePixel(view, tag) == pixel)
        return false;
    // The undo state has to be taken before the position changes, or undoing would restore the
    // moved line.
    doc.SaveUndo("Move");
    SetTagMiddleFromPixel(view, tag, pixel);
    NotifyObjectsEdited(doc);
    return true;
}
