// The stability analysis of a 2D analysis document: the loop gain at a loop-gain probe from two
// small-signal tests, and the margins and crossings of each case.
//
// The AC sweep (engine/ac_analysis.h, through the document's adapter in plots/g2d_ac.cpp) runs once
// per stepping case; the stepped quantity LOOP_GAIN (plots/g2d_stepping.cpp) is the outermost loop,
// so the N cases of the user's stepping and temperatures run their first test first, then their
// second. The probe (models/loop_gain_probe.cpp) keeps its quantities at every point; the first
// test's are stored per case, and during the second test the loop gain T of the point follows:
//   Tian:         T = -1 / (1 - 1 / (2 (I1 V2 - V1 I2) + V1 + I2))
//                 with V = LOOPGAIN_V_OL and I = LOOPGAIN_I_VINJ of test 1 and test 2;
//   Middlebrook:  T = (M1 M2 - 1) / (M1 + M2 + 2) with M = MIDDLEBROOK of each test.
// T is the return ratio: a negative-feedback loop has T > 0 at low frequencies and oscillates
// where T = -1. A case's rows are printed in its second test, with LOOPGAIN at each point.
#include "plots/stability_run.h"

#include "plots/g2d_doc.h"

#include "expr/analysis_kinds.h"
#include "expr/rpn_opcodes.h"
#include "models/loop_gain_probe.h"
#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/loop_gain.h"
#include "plots/performance_functions.h"
#include "plots/plot_default_records.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

constexpr int kMsgNoProbeName = 11230;      // "%EPlease select the name of the loop gain probe."
constexpr int kMsgProbeNotFound = 11231;    // "%ECan't find the specified loop gain probe."

bool IsMiddlebrook(const std::string& method)
{
    return strcasecmp(TrimmedCopy(method).c_str(), "Middlebrook") == 0;
}

// Whether the code (or a code nested in it) reads the stability results of a case.
bool ReadsStabilityResults(const CRPNHeader& code)
{
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (node->opcode >= kOpStabilityFirst && node->opcode <= kOpStabilityLast)
            return true;
    for (const auto& nested : code.nested)
        if (nested && ReadsStabilityResults(*nested))
            return true;
    return false;
}

} // namespace

CComplex TianLoopGain(const CComplex& v1, const CComplex& i1, const CComplex& v2, const CComplex& i2)
{
    // sum = 2 (I1 V2 - V1 I2) + V1 + I2
    CComplex sum = v2;
    ComplexMulInto(i1, sum);
    CComplex product = i2;
    ComplexMulInto(v1, product);
    ComplexSub(sum, product);
    ComplexScale(sum, 2.0);
    ComplexAdd(sum, v1);
    ComplexAdd(sum, i2);
    // T = -1 / (1 - 1 / sum)
    CComplex inner{1.0, 0.0};
    CComplex reciprocal;
    ComplexDivide(reciprocal, CComplex{1.0, 0.0}, sum);
    ComplexSub(inner, reciprocal);
    CComplex gain;
    ComplexDivide(gain, CComplex{-1.0, 0.0}, inner);
    return gain;
}

CComplex MiddlebrookLoopGain(const CComplex& m1, const CComplex& m2)
{
    CComplex numerator = m2;
    ComplexMulInto(m1, numerator);
    numerator.re -= 1.0;
    CComplex denominator = m1;
    ComplexAdd(denominator, m2);
    denominator.re += 2.0;
    CComplex gain;
    ComplexDivide(gain, numerator, denominator);
    return gain;
}

void UnitCircleCrossing(double x1, double y1, double x2, double y2, double* cx, double* cy)
{
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == x2) {
        // A vertical segment meets the circle at the height sqrt(1 - x²) of the sign it spans.
        const double h = std::sqrt(std::max(0.0, 1.0 - x1 * x1));
        const double low = std::min(y1, y2), high = std::max(y1, y2);
        *cx = x1;
        *cy = (h >= low && h <= high) ? h : -h;
        return;
    }
    const double dx = x2 - x1, dy = y2 - y1;
    const double a = dx * dx + dy * dy;
    const double b = 2.0 * (dx * x1 + dy * y1);
    const double c = x1 * x1 + y1 * y1 - 1.0;
    const double root = std::sqrt(std::max(0.0, b * b - 4.0 * a * c));
    double s = (-b - root) / (2.0 * a);
    const double x = x1 + s * dx;
    if (!(x >= x1 && x <= x2))
        s = (-b + root) / (2.0 * a);
    *cx = x1 + s * dx;
    *cy = y1 + s * dy;
}

CStabilityRun::CStabilityRun(CG2DDoc& document) : doc_(document)
{
    const auto& flags = PreferenceRecords().analysis.displayFlags;
    display.marginLine = flags[kFlagMarginLine] != 0;
    display.marginArrow = flags[kFlagMarginArrow] != 0;
    display.marginText = flags[kFlagMarginText] != 0;
    display.nyquistText = flags[kFlagNyquistText] != 0;
}

void CStabilityRun::ShareStabilitySettings(CThread& run)
{
    std::string& method = doc_.limits.Field(kStabilityMethod);
    if (!IsMiddlebrook(method) && strcasecmp(TrimmedCopy(method).c_str(), "Tian") != 0)
        method = "Tian";
    CLoopGainState& state = run.loopGainState;
    state.name = TrimmedCopy(doc_.limits.Text(kStabilityProbeName));
    state.tian = !IsMiddlebrook(method);
    state.Unbind();
}

int CStabilityRun::FindLoopGainProbe(CThread& run)
{
    const std::string name = TrimmedCopy(doc_.limits.Text(kStabilityProbeName));
    run.loopGainState.Unbind();
    if (name.empty()) {
        WaitDialog(&run, 0, "E", kMsgNoProbeName);
        return kStatusAlreadyReported;
    }
    if (!BindLoopGainProbe(run, run.FindPartDevice(name.c_str(), 1))) {
        WaitDialog(&run, 0, "E", kMsgProbeNotFound);
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

void CStabilityRun::LoopGainPlots()
{
    // The magnitude, phase and Nyquist plots as the margins find them (exact expressions).
    static constexpr const char* kPlots[3][2] = {
        {"F", "dB(LoopGain)"}, {"F", "ph(LoopGain)"}, {"Re(LoopGain)", "Im(LoopGain)"}};
    const auto has = [this](const char* x, const char* y) {
        return std::any_of(doc_.plotRows.begin(), doc_.plotRows.end(),
                           [&](const CLimitRow& row) { return row.xExpression == x && row.yExpression == y; });
    };
    // Whether a printing row has the expression as a column of its own (the swept F column is shared).
    const auto printed = [this](const std::string& expression) {
        return expression != "F" &&
               std::any_of(doc_.plotRows.begin(), doc_.plotRows.end(), [&](const CLimitRow& row) {
                   return row.Prints() && (row.yExpression == expression || row.xExpression == expression);
               });
    };
    // The user's rows stay as they are; a plot none of them draws gets a row of its own after them,
    // which prints unless a printing row has one of its columns already (a column is printed once).
    for (const auto& [x, y] : kPlots) {
        if (has(x, y))
            continue;
        const bool prints = !printed(x) && !printed(y);
        doc_.SetRowCount(static_cast<int>(doc_.plotRows.size()) + 1);
        CLimitRow& row = doc_.plotRows.back();
        row.xExpression = x;
        row.yExpression = y;
        if (prints)
            row.flags |= kRowPrintOnly;
    }
}

void CStabilityRun::Clear()
{
    loopGainFirstTests.clear();
    loopGainCurve.clear();
}

int CStabilityRun::StabilityCaseCount() const
{
    return std::max(doc_.steppingCount / 2, 1);
}

int CStabilityRun::StabilityTest() const
{
    return doc_.steppedCase >= StabilityCaseCount() ? 2 : 1;
}

int CStabilityRun::StabilityCase() const
{
    return doc_.steppedCase < 0 ? 0 : doc_.steppedCase % StabilityCaseCount();
}

void CStabilityRun::BeginStabilityTest()
{
    const int c = StabilityCase();
    if (loopGainFirstTests.size() < static_cast<size_t>(StabilityCaseCount()))
        loopGainFirstTests.resize(static_cast<size_t>(StabilityCaseCount()));
    if (StabilityTest() == 1)
        loopGainFirstTests[static_cast<size_t>(c)].clear();
    else
        loopGainCurve.clear();
}

int CStabilityRun::StoreStabilityPoint(CThread& run, double frequency)
{
    StoreLoopGainValues(run, 0);
    run.loopGain = {};
    if (StabilityTest() == 1)
        return kStatusOk;
    const auto c = static_cast<size_t>(StabilityCase());
    const size_t index = loopGainCurve.size();
    if (c >= loopGainFirstTests.size() || index >= loopGainFirstTests[c].size() ||
        std::fabs(loopGainFirstTests[c][index].frequency - frequency) > 1e-9 * std::fabs(frequency)) {
        MessagePrintf(&run, 0, "%%EThe first loop-gain test of the case has no point at %g Hz.", frequency);
        return kStatusAlreadyReported;
    }
    const CLoopGainSample& first = loopGainFirstTests[c][index];
    run.loopGain = run.loopGainState.tian ? TianLoopGain(first.vOl, first.iVinj, run.loopGainVOl, run.loopGainIVinj)
                                          : MiddlebrookLoopGain(first.middlebrook, run.middlebrook);
    return kStatusOk;
}

void CStabilityRun::AcceptStabilityPoint(CThread& run, double frequency)
{
    if (StabilityTest() == 1) {
        const auto c = static_cast<size_t>(StabilityCase());
        if (c < loopGainFirstTests.size())
            loopGainFirstTests[c].push_back({frequency, run.loopGainVOl, run.loopGainIVinj, run.middlebrook});
        return;
    }
    loopGainCurve.push_back({frequency, run.loopGain});
}

void CStabilityRun::CalcStabilityMeasures(int caseIndex)
{
    if (caseIndex < 0)
        return;
    if (doc_.stabilityResults.size() <= static_cast<size_t>(caseIndex))
        doc_.stabilityResults.resize(static_cast<size_t>(caseIndex) + 1);
    CStabilityResult& result = doc_.stabilityResults[static_cast<size_t>(caseIndex)];
    result = CStabilityResult{};

    // The margins as Gain_Margin(dB(LoopGain)) and Phase_Margin(dB(LoopGain)) find them; a margin
    // that is not found reads 0.
    CPerfCurveData data;
    data.logX = true;
    for (const CLoopGainPoint& point : loopGainCurve) {
        data.x.push_back(point.frequency);
        data.re.push_back(point.value.re);
        data.im.push_back(point.value.im);
        data.y.push_back(std::hypot(point.value.re, point.value.im));
    }
    const double none[3] = {0.0, 0.0, 0.0};
    CPerfFound found;
    if (EvaluatePerformanceFunction(kPerfGainMargin, data, none, found) == kStatusOk) {
        result.gainMargin = found.value;
        result.phaseCrossingFound = 1;
        result.phaseCrossoverFrequency = found.leftX;
        result.magnitudeAtPhaseCrossover = found.leftY;
    }
    if (EvaluatePerformanceFunction(kPerfPhaseMargin, data, none, found) == kStatusOk) {
        result.phaseMargin = found.value;
        result.gainCrossingFound = 1;
        result.gainCrossoverFrequency = found.leftX;
        result.phaseAtGainCrossover = found.leftY;
    }

    // The Nyquist curve: the last crossing of the real axis, the first crossing of the unit circle.
    const size_t n = loopGainCurve.size();
    for (size_t i = 1; i < n; ++i) {
        const CComplex& a = loopGainCurve[i - 1].value;
        const CComplex& b = loopGainCurve[i].value;
        if ((a.im <= 0.0 && b.im >= 0.0) || (a.im >= 0.0 && b.im <= 0.0)) {
            if (a.im == b.im)
                continue;
            result.realAxisFound = 1;
            result.gainMarginRe = a.re + (b.re - a.re) * (0.0 - a.im) / (b.im - a.im);
        }
    }
    for (size_t i = 1; i < n; ++i) {
        const CComplex& a = loopGainCurve[i - 1].value;
        const CComplex& b = loopGainCurve[i].value;
        const bool insideA = a.re * a.re + a.im * a.im <= 1.0;
        const bool insideB = b.re * b.re + b.im * b.im <= 1.0;
        if (insideA == insideB)
            continue;
        result.circleFound = 1;
        UnitCircleCrossing(a.re, a.im, b.re, b.im, &result.phaseMarginRe, &result.phaseMarginIm);
        const double x1 = std::min(a.re, b.re);
        const double y1 = a.re <= b.re ? a.im : b.im;
        if (result.phaseMarginRe == 0.0) {
            result.radiusTwoRe = 0.0;
            result.radiusTwoIm = y1 > 0.0 ? 2.0 : -2.0;
        } else {
            const double t = result.phaseMarginIm / result.phaseMarginRe;
            double x = std::sqrt(4.0 / (t * t + 1.0));
            if (x1 < 0.0)
                x = -x;
            result.radiusTwoRe = x;
            result.radiusTwoIm = x * t;
        }
        break;
    }
}

const CStabilityResult* CG2DDoc::StabilityResultOf(int caseIndex) const
{
    if (caseIndex < 0 || stabilityResults.empty())
        return nullptr;
    // A branch of the second test reads the results of its case.
    const auto at = static_cast<size_t>(caseIndex % stabilityRun.StabilityCaseCount());
    return at < stabilityResults.size() ? &stabilityResults[at] : nullptr;
}

int CStabilityRun::FillStabilityRows(CThread& run, int caseIndex)
{
    const double savedFrequency = run.frequency;
    int status = kStatusOk;
    for (size_t r = 0; r < doc_.printedRows.size() && status == kStatusOk; ++r) {
        CPrintedRow& row = doc_.printedRows[r];
        if (!row.yCode || !ReadsStabilityResults(*row.yCode))
            continue;
        const int32_t savedCase = row.yCode->caseIndex;
        row.yCode->caseIndex = caseIndex;
        for (std::vector<double>& point : doc_.pointState.pointRows) {
            run.frequency = point[r * 2];
            CComplex value;
            status = row.yCode->gettotal(&run.mathErrorContext, &value, nullptr);
            if (status != kStatusOk) {
                const std::string text = "%E" + row.curve.yExpression + ": No Value";
                status = ReportRowText(run, row.statement, text.c_str());
                break;
            }
            point[r * 2 + 1] = value.im == 0.0 ? value.re : std::hypot(value.re, value.im);
        }
        row.yCode->caseIndex = savedCase;
    }
    run.frequency = savedFrequency;
    return status;
}
