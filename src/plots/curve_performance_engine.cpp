#include "plots/curve_performance_engine.h"

#include "expr/analysis_kinds.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/g2d_measures.h"
#include "plots/performance_functions.h"
#include "support/status_codes.h"

#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// One engine for the program: it keeps nothing between calls.
CCurvePerformanceEngine g_curveEngine;

// The text with blanks removed and letters upper-cased.
std::string Compact(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The argument of a row text "name(argument)" (compacted); empty when the text is not such a call.
std::string BodeArgument(const std::string& compact, const char* name)
{
    const size_t length = std::strlen(name);
    if (compact.size() <= length + 2 || compact.compare(0, length, name) != 0 || compact[length] != '(' ||
        compact.back() != ')')
        return {};
    // The parenthesis after the name must close at the end.
    int depth = 0;
    for (size_t i = length; i < compact.size(); ++i) {
        depth += compact[i] == '(' ? 1 : compact[i] == ')' ? -1 : 0;
        if (depth == 0 && i + 1 != compact.size())
            return {};
    }
    return compact.substr(length + 1, compact.size() - length - 2);
}

// A margin of a gain row DB(x) or a phase row PH(x) reads the gain and the phase from the pair
// of rows, the row and its companion of the same argument over the same X: curve and companion are
// the DB row's and the PH row's. 0; 1 when the row is no DB or PH row (its own complex values are
// read); 15060 with the reason in the context when the companion is missing.
int MarginRows(CPerfContext& context, CRowCurve& gain, CRowCurve& phase)
{
    CRowTexts texts;
    if (!context.document->GetRowTexts(context.curveRow, texts))
        return 1;
    const std::string y = Compact(texts.y);
    std::string argument = BodeArgument(y, "DB");
    const bool fromGain = !argument.empty();
    if (!fromGain)
        argument = BodeArgument(y, "PH");
    if (argument.empty())
        return 1;
    const char* wanted = fromGain ? "PH" : "DB";
    for (int row = 0; row < context.document->GetRowCount(); ++row) {
        CRowTexts other;
        if (row == context.curveRow || !context.document->GetRowTexts(row, other))
            continue;
        if (Compact(other.x) != Compact(texts.x) || BodeArgument(Compact(other.y), wanted) != argument)
            continue;
        CRowCurve own, companion;
        if (!context.document->GetRowCurve(context.curveRow, context.caseIndex, own) ||
            !context.document->GetRowCurve(row, context.caseIndex, companion))
            return 1;
        gain = fromGain ? own : companion;
        phase = fromGain ? companion : own;
        return 0;
    }
    context.failure = "The margins of '" + texts.y + "' need the row '" + wanted + "(" + argument +
                      ")' over the same X as well.";
    return kStatusTextStoredAside;
}

} // namespace

int EvaluatePerformanceKind(CPerfContext& context, int kind, const double values[3], bool selected)
{
    context.value = 0.0;
    if (kind >= kPerfMeasureBase) {
        // A .MEASURE entry: its result for the case, or the status it failed with.
        if (!context.document)
            return kStatusOk;
        const int status = MeasureEntryValue(*context.document, kind - kPerfMeasureBase, context.caseIndex, &context.value);
        return status < 0 ? kStatusInvalidArgument : status;
    }
    if (kind < 0 || kind >= kPerfTableRows)
        return kStatusInvalidArgument;
    const int analysisKind = context.run ? context.run->AnalysisKindNow() : kAnalysisNone;
    if (analysisKind != kAnalysisNone && !IsPerformanceFunctionAllowed(kind, analysisKind))
        return kStatusInvalidArgument;
    CRowCurve curve;
    if (!context.document || !context.document->GetRowCurve(context.curveRow, context.caseIndex, curve) ||
        curve.Empty())
        return kStatusOk;
    if (!selected)
        return kStatusNotFound;   // the Boolean leaves no point
    CRowCurve gain, phase;
    const int rows = kind == kPerfPhaseMargin || kind == kPerfGainMargin ? MarginRows(context, gain, phase) : 1;
    if (rows > 1)
        return rows;
    CPerfCurveData data;
    data.logX = IsAcTypeKind(analysisKind);
    if (rows == 0) {
        // The complex values the two rows describe: |x| from DB(x), the angle from PH(x).
        const int count = std::min(gain.last - gain.first, phase.last - phase.first) + 1;
        constexpr double kRadiansPerDegree = 0.017453292519943295;
        for (int i = 0; i < count; ++i) {
            const double db = *context.document->GetValue(context.run, gain.yColumn, gain.first + i);
            const double degrees = *context.document->GetValue(context.run, phase.yColumn, phase.first + i);
            const double magnitude = std::pow(10.0, db / 20.0);
            data.x.push_back(*context.document->GetValue(context.run, gain.xColumn, gain.first + i));
            data.re.push_back(magnitude * std::cos(degrees * kRadiansPerDegree));
            data.im.push_back(magnitude * std::sin(degrees * kRadiansPerDegree));
            data.y.push_back(db);
        }
    } else {
        const bool complex = curve.yImagColumn >= 0;
        for (int i = curve.first; i <= curve.last; ++i) {
            const double x = *context.document->GetValue(context.run, curve.xColumn, i);
            const double y = *context.document->GetValue(context.run, curve.yColumn, i);
            data.x.push_back(x);
            if (complex) {
                const double im = *context.document->GetValue(context.run, curve.yImagColumn, i);
                data.re.push_back(y);
                data.im.push_back(im);
                // As the row prints it: a value with an imaginary part is its magnitude.
                data.y.push_back(im == 0.0 ? y : std::hypot(y, im));
            } else {
                data.y.push_back(y);
            }
        }
    }
    CPerfFound found;
    const int status = EvaluatePerformanceFunction(kind, data, values, found);
    context.value = found.value;
    context.foundX = found.leftX;
    context.foundY = found.leftY;
    context.thirdValue = kind == kPerfYRange ? found.rightY : found.rightX;
    return status;
}

int CCurvePerformanceEngine::Compute(CPerfContext& context, int function, const double* parameters, int count)
{
    double values[3] = {0.0, 0.0, 0.0};
    bool selected = true;
    int first = 0;
    if (PerformanceFunctionHasBoolean(function) && count > 0) {
        // A Boolean of 0 selects no point.
        selected = parameters[0] != 0.0;
        first = 1;
    }
    for (int i = first; i < count && i - first < 3; ++i)
        values[i - first] = parameters[i];
    return EvaluatePerformanceKind(context, function, values, selected);
}

void InstallPerformanceEngine()
{
    SetPerformanceFunctionEngine(&g_curveEngine);
}

bool PerformanceEngineInstalled()
{
    return &GetPerformanceFunctionEngine() == &g_curveEngine;
}
