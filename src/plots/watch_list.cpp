/*
 * Keeps a document's watch expressions and breakpoints and evaluates both against a run. Each
 * expression has its defines substituted and is compiled into a CRPNHeader, whose gettotal gives
 * the value. A watch is compiled anew for every evaluation, while breakpoints are compiled ahead
 * by CompileBreakpoints and only evaluated by BreakpointHit, which finds nothing to test before
 * that. The edits made by the user's calls set watchEdited and then notify the document. The
 * breakpoints' texts, enabled flags and compiled headers are parallel lists matched by index, so
 * new texts must first drop the old headers.
 */
#include "plots/watch_list.h"

#include "expr/analysis_kinds.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "netlist/digital_state_text.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/plot_default_records.h"
#include "plots/stored_rows.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstring>

namespace {

// Null until SetWatchWindows is called; the object is not owned and not deleted here.
CWatchWindows* g_watchWindows = nullptr;
constexpr int32_t kDigitalStates = 0x400000;   // header flags: the value is a digital state

// Trims blanks, tabs and line ends; a text of nothing else becomes empty, which SetWatchExpression
// takes as a deletion.
std::string WatchTrimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Compiles one expression for the run's present analysis kind, the failure's text kept in the
// header (nothing is shown). 0, 15002 (substitution out of memory) or another failure status.
int CompileWatchQuiet(CG2DDoc& doc, CThread& run, const std::string& text, CRPNHeader& header, std::string& error)
{
    std::string substituted = text;
    if (run.SubstituteDefines(text.c_str(), 0x12, substituted) != kStatusOk)
        return kStatusOutOfMemory;
    // The run's present kind goes first; the document's serves only while the run has none
    // (negative).
    const int kind = run.AnalysisKindNow() >= 0 ? run.AnalysisKindNow() : doc.analysisKind;
    // Kind 1 gives the bit 0x2. The upper limit keeps the shift within the 32-bit mask.
    const uint32_t analysisBit = kind >= 0 && kind < 31 ? (1u << kind) : kModeNoAnalysis;
    int status;
    {
        CExpr expr(&run);
        expr.SetExpression(0, run.circuitDocument, substituted.c_str(), &header, analysisBit | 0x40, kPlotRowKinds);
        expr.document = &doc;
        expr.errorSink = 1;
        expr.complexMode = IsAcTypeKind(kind) ? 1 : 0;
        status = expr.setuprpn();
    }
    if (header.errorText && *header.errorText) {
        error = header.errorText;
        // Takes a two-character mark off the message: "%EText" becomes "Text".
        if (error.size() > 2 && (error[0] == '%' || error[0] == '#') && (error[1] == 'E' || error[1] == 'W'))
            error.erase(0, 2);
        // A message counts as a failure even when the compiler returned success, so callers need
        // to test only the status.
        if (status == kStatusOk)
            status = kStatusAlreadyReported;
    } else if (status != kStatusOk) {
        error = "The expression cannot be compiled.";
    }
    return status;
}

} // namespace

// Defined here because delete needs the complete CRPNHeader, which this file includes.
void CRPNHeaderFree::operator()(CRPNHeader* header) const
{
    delete header;
}

CNumFormat DefaultWatchFormat()
{
    CNumFormat format = PreferenceRecords().watch;
    // Preferences never read (a program without its settings file): the preference's default.
    if (!format.text[0])
        format.Set("3");
    return format;
}

// Returns the value as text, or an empty string on failure. The compiled header lives only for
// this call, so a change of the defines or of the analysis kind takes effect at the next
// evaluation.
std::string EvaluateWatchExpression(CG2DDoc& doc, CThread& run, const std::string& expression, std::string* error)
{
    CRPNHeader header;
    std::string why;
    std::string value;
    int status = CompileWatchQuiet(doc, run, expression, header, why);
    if (status == kStatusOk) {
        CComplex result;
        status = header.gettotal(&run.mathErrorContext, &result, nullptr);
        if (status == kStatusOk) {
            char buffer[350];
            // The header's flag chooses between a digital state and a number in the document's
            // watch format. Only the real part is shown, also in AC kinds.
            if (header.flags & kDigitalStates)
                value = FormatDigitalState(buffer, sizeof buffer, result.re, MaxIndexArgument(header));
            else
                value = str_trim(FormatValue(buffer, sizeof buffer, result.re, doc.watch.format.digits,
                                             doc.watch.format.letter, 0));
        } else if (why.empty()) {
            why = header.errorText && *header.errorText ? header.errorText : "The expression has no value here.";
        }
    }
    // Error is written in either case, so a message from an earlier call does not survive a
    // success.
    if (error)
        *error = value.empty() ? why : std::string();
    return value;
}

// An index outside the list appends. Blank text appends nothing and returns -1 without notifying,
// or deletes the entry at the index. After a deletion the same index comes back: with three
// entries, blanking 1 returns 1, where the former third entry now stands; after deleting the last
// entry it equals the list's size.
int SetWatchExpression(CG2DDoc& doc, int index, const std::string& text)
{
    const std::string expression = WatchTrimmed(text);
    std::vector<std::string>& list = doc.watchList;
    const bool append = index < 0 || static_cast<size_t>(index) >= list.size();
    if (append) {
        if (expression.empty())
            return -1;
        list.push_back(expression);
        index = static_cast<int>(list.size()) - 1;
    } else if (expression.empty()) {
        list.erase(list.begin() + index);
    } else {
        list[static_cast<size_t>(index)] = expression;
    }
    doc.watchEdited = true;
    doc.NotifyChanged();
    return index;
}

void DeleteWatchExpression(CG2DDoc& doc, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= doc.watchList.size())
        return;
    doc.watchList.erase(doc.watchList.begin() + index);
    doc.watchEdited = true;
    doc.NotifyChanged();
}

// Compares bytes, so upper case comes before lower case and "V(10)" before "V(2)".
void SortWatchExpressions(CG2DDoc& doc)
{
    std::sort(doc.watchList.begin(), doc.watchList.end(),
              [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    doc.watchEdited = true;
    doc.NotifyChanged();
}

void SetWatchColumnWidth(CG2DDoc& doc, int percent)
{
    // A width outside 1 to 100 is replaced by 80, not moved to the nearest limit: 101 gives 80.
    doc.watch.exprPercentWidth = percent >= 1 && percent <= 100 ? percent : 80;
    doc.watchEdited = true;
    doc.NotifyChanged();
}

void SetWatchFormat(CG2DDoc& doc, const std::string& format)
{
    doc.watch.format.Set(format.c_str());
    doc.watchEdited = true;
    doc.NotifyChanged();
}

// Without a run the breakpoints are only stored, and none can hit until CompileBreakpoints is
// called.
int SetBreakpoints(CG2DDoc& doc, std::vector<std::string> texts, std::vector<uint8_t> enabled, CThread* run)
{
    FreeBreakpoints(doc);
    // Must come before the texts are moved away, while their count is still known. Texts without a
    // flag start disabled and surplus flags are dropped.
    enabled.resize(texts.size(), 0);
    doc.breakpoints.texts = std::move(texts);
    doc.breakpoints.enabled = std::move(enabled);
    doc.watchEdited = true;
    doc.NotifyChanged();
    return run ? CompileBreakpoints(doc, *run) : kStatusOk;
}

// Compiles the enabled breakpoints in order and stops at the first failure, after reporting it.
// Those before it stay compiled, those after it have no header and are passed over by
// BreakpointHit.
int CompileBreakpoints(CG2DDoc& doc, CThread& run)
{
    FreeBreakpoints(doc);
    CWatchBreakpoints& list = doc.breakpoints;
    if (list.texts.empty())
        return kStatusOk;
    list.enabled.resize(list.texts.size(), 0);
    // Disabled entries keep a null header, so that the indexes still match the texts.
    list.compiled.resize(list.texts.size());
    for (size_t i = 0; i < list.texts.size(); ++i) {
        if (!list.enabled[i])
            continue;
        auto header = std::unique_ptr<CRPNHeader, CRPNHeaderFree>(new CRPNHeader());
        std::string why;
        const int status = CompileWatchQuiet(doc, run, list.texts[i], *header, why);
        if (status == kStatusOutOfMemory) {
            WaitDialog(&run, 0, "E", kStatusOutOfMemory);
            return kStatusAlreadyReported;
        }
        if (status != kStatusOk) {
            // An expression that does not compile is switched off, so the next call gets past it;
            // running out of memory above leaves the flag as it was.
            list.enabled[i] = 0;
            WaitDialog(&run, 0, "Bt%SZs", "Breakpoint", list.texts[i].c_str(), why.c_str(), 'E');
            return kStatusAlreadyReported;
        }
        list.compiled[i] = std::move(header);
    }
    return kStatusOk;
}

// A breakpoint hits when its value's real part is not zero. One that cannot be evaluated at this
// point counts as no hit, and the first hit ends the search.
bool BreakpointHit(CG2DDoc& doc, CThread& run)
{
    CWatchBreakpoints& list = doc.breakpoints;
    for (size_t i = 0; i < list.compiled.size() && i < list.enabled.size(); ++i) {
        if (!list.enabled[i] || !list.compiled[i])
            continue;
        CComplex value;
        if (list.compiled[i]->gettotal(&run.mathErrorContext, &value, nullptr) == kStatusOk && value.re != 0)
            return true;
    }
    return false;
}

void FreeBreakpoints(CG2DDoc& doc)
{
    // The texts and enabled flags stay, so CompileBreakpoints can build the headers again.
    doc.breakpoints.compiled.clear();
}

// Hands back the former pointer so that a caller can restore it later; null detaches the windows.
CWatchWindows* SetWatchWindows(CWatchWindows* windows)
{
    CWatchWindows* previous = g_watchWindows;
    g_watchWindows = windows;
    return previous;
}

CWatchWindows* WatchWindows()
{
    return g_watchWindows;
}
