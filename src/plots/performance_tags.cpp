/*
 * Gives a Performance Tag its displayed text, shape and coordinates from the document's stored
 * curves. EvaluatePerformanceTag is the centre: it sorts the tag's text into a single function
 * call on a plotted curve or a general expression, and the other entry points prepare a tag and
 * then run it through there. Calls are measured on one branch of the matching plot, while
 * expressions go through CompileStoredCurveExpression and are evaluated on the run it hands back.
 * Insertion and editing evaluate the tag before they notify the views, so the views meet a
 * finished tag.
 */
#include "plots/performance_tags.h"

#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/performance_functions.h"
#include "plots/plot_object.h"
#include "plots/plot_object_edits.h"
#include "plots/plot_object_geometry.h"
#include "plots/tag_create.h"

#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "netlist/run_object.h"
#include "plots/stored_rows.h"
#include "support/status_codes.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <string>

namespace performance_tags {

// The shapes of the 27 functions, in table order.
constexpr int kShapes[kPerfTableRows] = {9, 9, 8, 8, 8, 8, 7, 9, 9, 9, 8, 8, 8, 8, 8, 8, 9, 7, 9, 7, 12, 12, 12, 12, 12, 12, 7};

// Drops spaces and tabs wherever they stand, so "V( OUT )" and "V(OUT)" become the same text;
// other white space stays.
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
    // When several plots draw the same expression the lowest index wins, so a tag naming that
    // curve binds to the first of them.
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    for (size_t i = 0; i < plots.size(); ++i)
        if (strcasecmp(WithoutBlanks(plots[i].yExpression).c_str(), wanted.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

// One plot with a last point of 0 or above is enough; a plot without points holds -1.
bool HasStoredRun(const CG2DDoc& doc)
{
    for (const CPlot& plot : doc.waveforms.plots)
        if (plot.lastPoint >= 0)
            return true;
    return false;
}

// A message as a tag shows it: without its leading kind code ("%E", "#E"); "No Value" for none.
std::string MessageBody(const char* message)
{
    if (!message || !*message)
        return "No Value";
    // The second character must be a letter for the code to be cut: "%Efailed" gives "failed",
    // while "%5" is kept whole.
    const bool coded = (message[0] == '%' || message[0] == '#') && std::isalpha(static_cast<unsigned char>(message[1]));
    return coded ? std::string(message + 2) : std::string(message);
}

// Whether the text is one call and nothing else: a name, "(", and the ")" that closes it at the end.
bool IsOneCall(const std::string& text)
{
    const std::string compact = WithoutBlanks(text);
    const size_t open = compact.find('(');
    // A leading "(" is refused because a call needs a name before it. Reading back() is valid here
    // since finding "(" proves the text is not empty.
    if (open == std::string::npos || open == 0 || compact.back() != ')')
        return false;
    for (size_t i = 0; i < open; ++i)
        if (!std::isalnum(static_cast<unsigned char>(compact[i])) && compact[i] != '_')
            return false;
    int depth = 0;
    for (size_t i = open; i < compact.size(); ++i) {
        depth += compact[i] == '(' ? 1 : compact[i] == ')' ? -1 : 0;
        // Depth returning to 0 before the last character means something follows the first call.
        // In "A(1)*B(2)" that happens at the first ")", so the text is an expression; in
        // "A(B(1),2)" it happens only at the end.
        if (depth == 0 && i + 1 != compact.size())
            return false;
    }
    return true;
}

// The plot of the first stored curve the compiled code reads (a curve argument); -1 none.
int FirstCurveOf(const CRPNHeader& code, size_t plotCount)
{
    // The nodes of this header are searched before its nested headers, which are then searched
    // depth first in their order.
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (node->opcode == kOpWaveIndex && node->operand.index >= 0) {
            // Two consecutive operand indexes belong to each plot: 6 and 7 both give plot 3. An
            // index past the plot list is passed over and the search goes on.
            const int plot = node->operand.index / 2;
            if (static_cast<size_t>(plot) < plotCount)
                return plot;
        }
    for (const auto& nested : code.nested)
        if (nested)
            if (const int plot = FirstCurveOf(*nested, plotCount); plot >= 0)
                return plot;
    return -1;
}

// A text that is not one function of a plotted curve ("High_Y(V(OUT),1)*2", "Peak_Y(V(OUT),1,1) -
// Valley_Y(V(OUT),1,1)"): compiled as an expression of the document's stored curves and evaluated
// in the tag's branch. value gets the value in the tag's Y format, or what the compiler or the
// evaluator said ("No Value" when neither said anything); plot the first curve the text reads.
void EvaluateTagExpression(CG2DDoc& doc, const CPlotObject& tag, int branch, std::string& value, int& plot)
{
    plot = -1;
    CRPNHeader code;
    CThread* run = nullptr;
    std::string refused;
    const int compiled = CompileStoredCurveExpression(doc, tag.text, code, run, refused);
    // Read before the status is tested, so a text the compiler refused can still bind its tag to a
    // curve found in the code built so far.
    plot = FirstCurveOf(code, doc.waveforms.plots.size());
    if (compiled != kStatusOk) {
        value = refused;
        return;
    }
    code.caseIndex = branch;
    code.perfCacheState = 0;
    CComplex result;
    // A real result keeps its sign; a complex one shows its magnitude, so 3 + 4i reads 5. An error
    // already reported leaves value empty, which EvaluatePerformanceTag turns into "No Value".
    const int status = code.gettotal(&run->mathErrorContext, &result, nullptr);
    if (status == kStatusOk)
        value = FormatTagValue(tag.yFormat, result.im == 0.0 ? result.re : std::hypot(result.re, result.im));
    else if (status == kStatusAlreadyReported)
        value.clear();
    else
        value = MessageBody(status == kStatusTextStoredAside ? code.errorText : nullptr);
}

// Snapshot of what evaluation can change in a tag's appearance or binding. Comparing one from
// before with one from after decides whether the tag is reported as changed, so a newly computed,
// visible property belongs here too.
struct CTagState {
    std::string text;
    int shape;
    double x1, y1, x2, y2, middle;
    int plot;
    bool operator==(const CTagState&) const = default;
};

CTagState StateOf(const CPlotObject& tag)
{
    // The values are matched to the members by position; two coordinates exchanged here would
    // still compile.
    return {tag.displayText, tag.baseKind, tag.x1, tag.y1, tag.x2, tag.y2, tag.middle, tag.plotIndex};
}

} // namespace performance_tags

int CompileStoredCurveExpression(CG2DDoc& doc, const std::string& text, CRPNHeader& code, CThread*& run,
                                 std::string& refused)
{
    // The circuit's own thread is preferred and the default one stands in. The run is set before
    // anything can fail, so the caller has it even when the text is refused.
    run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    if (!run)
        run = GetDefaultThread();
    std::string substituted = text;
    if (run->SubstituteDefines(text.c_str(), 0x12, substituted) != kStatusOk) {
        refused = "No Value";
        return kStatusAlreadyReported;
    }
    // As a plot row reads the stored curves: whole curves as the arguments of the functions; the
    // compiler keeps what it refuses as the header's text.
    const int kind = doc.analysisKind;
    // Kind 3 gives 1 << 3 = 8. Kinds outside 0 to 30 take the no-analysis mode, which also keeps
    // the shift within range.
    const uint32_t analysisBit = kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
    int compiled;
    {
        // The inner block ends the compiler object's life before the finished header is used
        // further.
        CExpr expr(run);
        expr.SetExpression(0, doc.circuitDocument, substituted.c_str(), &code, analysisBit | 0x40 | kModeWholeWaveform,
                           kPlotRowKinds);
        expr.document = &doc;
        expr.complexMode = IsAcTypeKind(kind) ? 1 : 0;
        expr.errorSink = 1;
        compiled = expr.setuprpn();
    }
    code.perfDocument = &doc;
    // A text left in the header counts as a refusal even when the status is good; it is then
    // returned as already reported, so callers need to test only for kStatusOk.
    if (compiled != kStatusOk || (code.errorText && *code.errorText)) {
        refused = performance_tags::MessageBody(code.errorText);
        return compiled != kStatusOk ? compiled : kStatusAlreadyReported;
    }
    return kStatusOk;
}

int PerformanceTagShape(int function)
{
    // Function 6 draws as kind 7 and function 20 as kind 12; -1 or kPerfTableRows falls back to
    // the text kind without touching the table.
    return function >= 0 && function < kPerfTableRows ? performance_tags::kShapes[function] : kObjText;
}

bool EvaluatePerformanceTag(CG2DDoc& doc, CPlotObject& tag)
{
    if (tag.kind != kObjPerformanceTag || !performance_tags::HasStoredRun(doc))
        return false;
    const performance_tags::CTagState before = performance_tags::StateOf(tag);
    // Cleared only past the test for a stored run, so a tag asked to reevaluate while there are no
    // points keeps its request.
    tag.reevaluate = false;
    CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    CPerformanceSpec call;
    // Stays -1 when the text has no "(" and is not parsed, which keeps such a text off the
    // function path below.
    call.kind = -1;
    if (tag.text.find('(') != std::string::npos)
        ParsePerformanceFunction(call, tag.text.c_str(), doc.analysisKind, &doc, run);
    const bool oneCall = performance_tags::IsOneCall(tag.text);
    const int plot = oneCall && call.kind >= 0 && call.kind < kPerfTableRows && call.hasExpression
                         ? performance_tags::PlotOfCurve(doc, call.expression)
                         : -1;
    std::string value;
    // Shape and value start as a text without a value, and only success replaces them. A single
    // call that matches no plot takes neither branch below and so ends as "No Value".
    int shape = kObjText;
    if (plot < 0 && !oneCall && !tag.text.empty()) {
        // Arithmetic on calls and curves: a value shown as a text, bound to the first curve it reads.
        const int branches = tag.plotIndex >= 0 && static_cast<size_t>(tag.plotIndex) < doc.waveforms.plots.size()
                                 ? static_cast<int>(doc.waveforms.plots[static_cast<size_t>(tag.plotIndex)].branchFirst.size())
                                 : 1;
        // The branch is checked against the plot the tag was bound to before this evaluation; one
        // out of range falls back to 0, as with branch 5 of a run with 3.
        const int branch = tag.branch >= 0 && tag.branch < std::max(branches, 1) ? tag.branch : 0;
        int read = -1;
        performance_tags::EvaluateTagExpression(doc, tag, branch, value, read);
        if (read >= 0)
            tag.plotIndex = tag.plotIndex2 = read;
    } else if (plot >= 0) {
        const CPlot& p = doc.waveforms.plots[static_cast<size_t>(plot)];
        const int branches = p.branchFirst.empty() ? 1 : static_cast<int>(p.branchFirst.size());
        const int branch = tag.branch >= 0 && tag.branch < branches ? tag.branch : 0;
        const CPerfCurveData data = BranchCurve(doc, plot, branch);
        CPerfFound found;
        // An empty branch or a function that finds nothing leaves the text shape, but the tag is
        // still bound to the plot afterwards.
        if (!data.x.empty() && EvaluatePerformanceFunction(call.kind, data, call.values, found) == kStatusOk) {
            shape = PerformanceTagShape(call.kind);
            value = FormatTagValue(tag.yFormat, found.value);
            if (shape != kObjText) {
                // Y_Range measures along X: its points come with X and Y exchanged.
                const bool swap = call.kind == kPerfYRange;
                tag.x1 = swap ? found.secondLeftX : found.leftX;
                tag.y1 = found.leftY;
                const bool onePoint = shape == kObjPointTag && found.right == found.left;
                // For a single found point the second corner holds the label, so it is kept where
                // it stands across evaluations. Only a corner at exactly 0, 0 counts as unplaced
                // and is moved onto the point.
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
        // Half way between the ends: x1 = 2 and x2 = 6 give 2 - (-4) * 0.5 = 4. In other cases the
        // line keeps its position when the tag is evaluated again.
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
    // The call stands left of the || so that it runs for every tag; the other way round, the first
    // change would stop the remaining tags from being evaluated.
    for (CPlotObject& object : doc.objects)
        if (object.kind == kObjPerformanceTag)
            changed = EvaluatePerformanceTag(doc, object) || changed;
    return changed;
}

CPlotObject NewPerformanceTag(CG2DDoc& doc, const CObjectView& view, const CObjectPage& page, int plot, WinPoint at)
{
    CPlotObject tag;
    tag.SetDefaults();
    tag.kind = kObjPerformanceTag;
    tag.baseKind = kObjText;
    tag.flags = object_kind_default_option(kObjPerformanceTag);
    tag.pageIndex = page.index;
    tag.pageName = page.name;
    tag.plotIndex = tag.plotIndex2 = plot;
    // Both corners are stored as plot values, so the pixel distance between them holds only for
    // the view's scales at this moment. Pixel rows count downward, hence the subtraction for a
    // label above the anchor.
    tag.x1 = PixelToCoord(view, plot, at.x, kPlotX);
    tag.y1 = PixelToCoord(view, plot, at.y, kPlotY);
    tag.x2 = PixelToCoord(view, plot, at.x + 20, kPlotX);
    tag.y2 = PixelToCoord(view, plot, at.y - 40, kPlotY);
    const CPerformanceTagLook& look = doc.performanceTagLook;
    if (look.set) {
        CopyStyle(tag.style, look.style);
        tag.font = look.font;
    } else {
        SetStyleForKind(tag.style, kObjPerformanceTag, DefaultObjectStyle(kObjPerformanceTag));
        // The minimum width of 1 applies to the default look only; a look kept by the document is
        // taken as it is.
        tag.style.width = std::max<uint8_t>(tag.style.width, 1);
        tag.font = DefaultObjectFont();
    }
    tag.xFormat = doc.plotStyles.tagFormatX.text;
    tag.yFormat = doc.plotStyles.tagFormatY.text;
    tag.reevaluate = true;
    return tag;
}

CPlotObject* InsertPerformanceTag(CG2DDoc& doc, const CPlotObject& tag)
{
    // The undo step is saved before the list changes, so it records the state without the tag. If
    // the insertion runs out of memory the step is cancelled, as nothing was added to undo.
    doc.SaveUndo("Add Performance Tag");
    CPlotObject* added = nullptr;
    try {
        added = &doc.objects.emplace_front(tag);
    } catch (const std::bad_alloc&) {
        doc.CancelUndoStep(false);
        return nullptr;
    }
    // The new tag starts with a clear state, whatever state the tag passed in carried.
    added->style.state = 0;
    EvaluatePerformanceTag(doc, *added);
    NotifyObjectsEdited(doc);
    return added;
}

void ApplyPerformanceTag(CG2DDoc& doc, CPlotObject& tag, const CPlotObject& edited)
{
    // Taken before CopyFrom, which would otherwise put the edited copy's state in place of the one
    // the document's tag has.
    const uint16_t state = tag.style.state;
    tag.CopyFrom(edited);
    tag.style.state = state;
    // With a stored run the evaluation clears this again; without one it stays set and marks the
    // tag as still to be evaluated.
    tag.reevaluate = true;
    EvaluatePerformanceTag(doc, tag);
    NotifyObjectsEdited(doc);
}

void KeepPerformanceTagLook(CG2DDoc& doc, const CPlotObject& tag)
{
    // The option word is kept per object kind, apart from the document, and holds 16 bits: only
    // the low half of the flags is carried over.
    set_object_kind_default_option(kObjPerformanceTag, static_cast<uint16_t>(tag.flags));
    CPerformanceTagLook& look = doc.performanceTagLook;
    // From here on NewPerformanceTag uses this look in place of the defaults. The state is cleared
    // below because it belongs to the one tag and not to its look.
    look.set = true;
    look.style = tag.style;
    look.style.state = 0;
    look.font = tag.font;
}
