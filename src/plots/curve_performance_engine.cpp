#include "plots/curve_performance_engine.h"

#include "expr/analysis_kinds.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/g2d_measures.h"
#include "plots/performance_functions.h"
#include "support/status_codes.h"

#include <cmath>

namespace {

// One engine for the program: it keeps nothing between calls.
CCurvePerformanceEngine g_curveEngine;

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
    CPerfCurveData data;
    const bool complex = curve.yImagColumn >= 0;
    data.logX = IsAcTypeKind(analysisKind);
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
