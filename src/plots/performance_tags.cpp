#include "plots/performance_tags.h"

#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/performance_functions.h"
#include "plots/plot_object.h"
#include "plots/tag_create.h"

#include <strings.h>

#include <string>

namespace performance_tags {

// The shapes of the 27 functions, in table order.
constexpr int kShapes[kPerfTableRows] = {9, 9, 8, 8, 8, 8, 7, 9, 9, 9, 8, 8, 8, 8, 8, 8, 9, 7, 9, 7, 12, 12, 12, 12, 12, 12, 7};

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

// The plot whose Y expression is the call's curve (blanks and case aside); -1 none.
int PlotOfCurve(const CG2DDoc& doc, const std::string& curve)
{
    const std::string wanted = WithoutBlanks(curve);
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    for (size_t i = 0; i < plots.size(); ++i)
        if (strcasecmp(WithoutBlanks(plots[i].yExpression).c_str(), wanted.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

bool HasStoredRun(const CG2DDoc& doc)
{
    for (const CPlot& plot : doc.waveforms.plots)
        if (plot.lastPoint >= 0)
            return true;
    return false;
}

struct CTagState {
    std::string text;
    int shape;
    double x1, y1, x2, y2, middle;
    int plot;
    bool operator==(const CTagState&) const = default;
};

CTagState StateOf(const CPlotObject& tag)
{
    return {tag.displayText, tag.baseKind, tag.x1, tag.y1, tag.x2, tag.y2, tag.middle, tag.plotIndex};
}

} // namespace performance_tags

int PerformanceTagShape(int function)
{
    return function >= 0 && function < kPerfTableRows ? performance_tags::kShapes[function] : kObjText;
}

bool EvaluatePerformanceTag(CG2DDoc& doc, CPlotObject& tag)
{
    if (tag.kind != kObjPerformanceTag || !performance_tags::HasStoredRun(doc))
        return false;
    const performance_tags::CTagState before = performance_tags::StateOf(tag);
    tag.reevaluate = false;
    CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    CPerformanceSpec call;
    call.kind = -1;
    if (tag.text.find('(') != std::string::npos)
        ParsePerformanceFunction(call, tag.text.c_str(), doc.analysisKind, &doc, run);
    const int plot = call.kind >= 0 && call.kind < kPerfTableRows && call.hasExpression
                         ? performance_tags::PlotOfCurve(doc, call.expression)
                         : -1;
    std::string value;
    int shape = kObjText;
    if (plot >= 0) {
        const CPlot& p = doc.waveforms.plots[static_cast<size_t>(plot)];
        const int branches = p.branchFirst.empty() ? 1 : static_cast<int>(p.branchFirst.size());
        const int branch = tag.branch >= 0 && tag.branch < branches ? tag.branch : 0;
        const CPerfCurveData data = BranchCurve(doc, plot, branch);
        CPerfFound found;
        if (!data.x.empty() && EvaluatePerformanceFunction(call.kind, data, call.values, found) == kStatusOk) {
            shape = PerformanceTagShape(call.kind);
            value = FormatTagValue(tag.yFormat, found.value);
            if (shape != kObjText) {
                // Y_Range measures along X: its points come with X and Y exchanged.
                const bool swap = call.kind == kPerfYRange;
                tag.x1 = swap ? found.secondLeftX : found.leftX;
                tag.y1 = found.leftY;
                const bool onePoint = shape == kObjPointTag && found.right == found.left;
                if (!onePoint || (tag.x2 == 0.0 && tag.y2 == 0.0)) {
                    tag.x2 = onePoint ? found.leftX : swap ? found.secondRightX : found.rightX;
                    tag.y2 = onePoint ? found.leftY : found.rightY;
                }
            }
        }
        tag.plotIndex = tag.plotIndex2 = plot;
    }
    tag.baseKind = shape;
    tag.displayText = tag.text.empty() ? value : tag.text + "=" + (value.empty() ? "No Value" : value);
    // The dimension line stands between the two ends on first showing and when the tag moved to
    // another plot.
    if (before.plot != tag.plotIndex || (before.text.empty() && tag.middle == 0.0)) {
        if (shape == kObjVerticalTag)
            tag.middle = tag.x1 - (tag.x1 - tag.x2) * 0.5;
        else if (shape == kObjHorizontalTag)
            tag.middle = tag.y1 - (tag.y1 - tag.y2) * 0.5;
    }
    return !(performance_tags::StateOf(tag) == before);
}

bool EvaluatePerformanceTags(CG2DDoc& doc)
{
    bool changed = false;
    for (CPlotObject& object : doc.objects)
        if (object.kind == kObjPerformanceTag)
            changed = EvaluatePerformanceTag(doc, object) || changed;
    return changed;
}
