// The intermodulation distortion run of a 2D analysis document (see plots/intermod_run.h).
#include "plots/intermod_run.h"

#include "circuit/circuit_doc.h"
#include "circuit/output_file_name.h"
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/harmonic_run.h"
#include "plots/limits_eval.h"
#include "plots/thdn_noise.h"
#include "results/distortion_spectrum.h"
#include "results/intermod_output.h"
#include "results/numeric_output.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>

namespace {

// The intermodulation distortion fields.
constexpr int kImFieldF1 = 0;
constexpr int kImFieldF2 = 1;
constexpr int kImFieldLo = 2;
constexpr int kImFieldInput = 3;
constexpr int kImFieldRatio = 4;
constexpr int kImFieldLevel = 5;
constexpr int kImFieldSourceResistor = 6;
constexpr int kImFieldLoad = 7;
constexpr int kImFieldNoiseRange = 8;
constexpr int kImFieldTemperature = 9;
constexpr int kImFieldCycles = 10;
constexpr int kImFieldStepRatio = 11;

constexpr int kImMsgInputMissing = 10498;
constexpr int kImMsgInputNotSine = 10499;
constexpr int kImMsgCyclesTooFew = 10501;
constexpr int kImMsgF1NotBelowF2 = 10502;
constexpr int kImMsgF1NotPositive = 10503;
constexpr int kImMsgLoNotSine = 10510;
constexpr int kImMsgLoMissing = 10511;
constexpr int kImMsgLevelsEmpty = 29967;
constexpr int kImMsgTooFewPoints = 29907;

// Takes the voltage across the load as the difference of its two nodes in the present solution, or
// 0 while the run has no solution vector.
double ImLoadVoltage(const CThread& run, const CIntermodRun& im)
{
    const double* x = run.realSolution;
    return x ? x[im.loadNodes[0]] - x[im.loadNodes[1]] : 0.0;
}

// The LO source: "none" (any case) is none; else a sine source whose frequency binds FL.
int SetupLoSource(CG2DDoc& doc, CThread& run, CIntermodRun& im)
{
    // Zero stands for no LO from here on: FindCommonPeriod then skips its third test and
    // FinishIntermodCase adds nothing to the spectrum's range.
    im.lo = 0.0;
    const std::string name = distfields::Trimmed(doc.limits.Text(kImFieldLo));
    if (strcasecmp(name.c_str(), "none") == 0)
        return kStatusOk;
    if (const CSpiceSource* lo = name.empty() ? nullptr : distfields::SineSource(run, name)) {
        // params[2] is the frequency of a SIN source, the same slot ApplyIntermodCase fills with
        // F1. A sine source with too few parameters to hold one counts as no LO.
        im.lo = lo->waveform.paramCount > 2 ? lo->waveform.params[2] : 0.0;
        return kStatusOk;
    }
    return name.empty() ? distfields::ReportField(run, kImFieldLo, kImMsgLoMissing)
                        : distfields::ReportField(run, kImFieldLo, kImMsgLoNotSine, name);
}

int EvalFrequency(CG2DDoc& doc, CThread& run, int field, double* value)
{
    return EvalLimitValue(doc.limits, run, field, value);
}

} // namespace

// Finds the shortest time that holds whole cycles of F1, F2 and, when it is not zero, FL, by
// adding one F1 cycle at a time. With F1 = 4, F2 = 6 and no LO, 0.25 s gives 1.5 cycles of F2 and
// 0.5 s gives 3, so the result is 0.5. Returns 0 when F1 is not below F2, when either is zero, or
// when a million F1 cycles bring no match.
double FindCommonPeriod(double f1, double f2, double fl)
{
    if (f1 >= f2 || f1 == 0.0 || f2 == 0.0)
        return 0.0;
    double sum = 0.0;
    for (int i = 1; i <= 1000000; ++i) {
        sum += 1.0 / f1;
        // The number of F2 cycles in the time so far. A fraction under 1e-7 passes as whole, since
        // the repeated sum carries rounding errors.
        const double e = sum * (1.0 / (1.0 / f2)) + 1e-15;
        if (e - std::floor(e) >= 1e-7)
            continue;
        if (fl == 0.0)
            return sum;
        // The same test for FL. With F1 = 4, F2 = 6 and FL = 5, 0.5 s holds 2.5 cycles of FL and
        // the search goes on to 1 s, which holds 5.
        const double d = sum / (1.0 / fl) + 1e-15;
        if (d - std::floor(d) < 1e-7)
            return sum;
    }
    return 0.0;
}

// Reads the fields into doc.intermod and checks them, stopping at the first that fails. The other
// functions of the run take their levels, frequencies, period and load nodes from here, so it has
// to succeed before they are of use.
int SetupIntermodSource(CG2DDoc& doc, CThread& run)
{
    CIntermodRun& im = doc.intermod;
    // Starts from an empty record, so that the samples, branches and failed cases of an earlier
    // run do not reach this one.
    im = CIntermodRun{};
    // The input source: the field's, else the first sine source of the circuit.
    std::string input = distfields::Trimmed(doc.limits.Text(kImFieldInput));
    // An empty field is filled with the source found, so the document shows which input the run
    // used.
    if (input.empty()) {
        input = distfields::FirstSineSource(run);
        if (!input.empty())
            doc.limits.SetText(kImFieldInput, input);
    }
    im.inputSource = input;

    if (const int status = distfields::BindResistors(doc, run, kImFieldLoad, kImFieldSourceResistor, im.loadResistor,
                                                     im.loadNodes, im.sourceResistor))
        return status;
    if (const int status = SetupLoSource(doc, run, im))
        return status;

    const CSpiceSource* source = input.empty() ? nullptr : distfields::SineSource(run, input);
    if (!source)
        return input.empty() ? distfields::ReportField(run, kImFieldInput, kImMsgInputMissing)
                             : distfields::ReportField(run, kImFieldInput, kImMsgInputNotSine, input);
    im.currentSource = !source->voltage;

    if (const int status = EvalFrequency(doc, run, kImFieldF2, &im.f2))
        return status;
    if (const int status = EvalFrequency(doc, run, kImFieldF1, &im.f1))
        return status;
    // Written as a negation so that NaN is refused along with zero and negative values.
    // FindCommonPeriod itself tests F1 just for zero.
    if (!(im.f1 > 0.0))
        return distfields::ReportField(run, kImFieldF1, kImMsgF1NotPositive);
    if (const int status = EvalLimitValue(doc.limits, run, kImFieldRatio, &im.ratio))
        return status;
    if (const int status = distfields::FieldValues(doc, run, kImFieldLevel, &doc.amplitudeMethod, im.levels,
                                                   kImMsgLevelsEmpty))
        return status;

    if (const int status = distfields::EvalCount(doc, run, kImFieldCycles, &im.cycles))
        return status;
    // Too small a count is reported but does not end the run: it goes on with 4, which is also
    // written back to the field. TakeIntermodPoint keeps the last two periods, so at 4 the first
    // two are left for the circuit to settle.
    if (im.cycles < 4) {
        WaitDialog(&run, 0, "E", kImMsgCyclesTooFew);
        doc.limits.SetText(kImFieldCycles, "4");
        im.cycles = 4;
    }
    if (const int status = EvalLimitValue(doc.limits, run, kImFieldStepRatio, &im.stepRatio))
        return status;
    im.period = FindCommonPeriod(im.f1, im.f2, im.lo);
    // A zero period means either that F1 is not below F2 or that no common period was found; both
    // end the setup with this message.
    if (!(im.period > 0.0)) {
        WaitDialog(&run, 0, "E", kImMsgF1NotBelowF2);
        return kStatusAlreadyReported;
    }
    im.branches.assign(im.levels.size(), CIntermodBranch{});
    // Set last, because TakeIntermodPoint and FinishIntermodCase do nothing until it is true and
    // rely on the values above.
    im.active = true;
    return kStatusOk;
}

int RunIntermodNoise(CG2DDoc& doc, CThread& run)
{
    CIntermodRun& im = doc.intermod;
    CThdnNoiseRequest request;
    request.kind = kAnalysisIntermodulation;
    request.rangeField = kImFieldNoiseRange;
    request.temperatureField = kImFieldTemperature;
    request.inputSource = im.inputSource;
    request.loadResistor = im.loadResistor;
    request.loadNodes[0] = im.loadNodes[0];
    request.loadNodes[1] = im.loadNodes[1];
    // With three levels the request asks for three repeats, but for one when the quantities step
    // simultaneously.
    request.repeats = doc.steppingSimultaneous ? 1 : im.levels.size();
    return SetupTHDNNoise(doc, run, request, im.noise);
}

// Adds the F2 levels as a stepped quantity. The values are copied, since im.levels is still needed
// to group the branches, and texts gets one entry per value in the same order.
void AppendIntermodSteps(const CIntermodRun& im, std::vector<CBoundStep>& steps)
{
    CBoundStep level;
    level.entry = kHarmonicLevelQuantity;
    level.kind = StepTargetKind::kDistortionValue;
    level.name = im.inputSource;
    level.parameter = im.currentSource ? "SIN.IA" : "SIN.VA";
    level.label = "VIN";
    level.values = im.levels;
    char text[64];
    for (const double value : level.values) {
        std::snprintf(text, sizeof text, "%g", value);
        level.texts.emplace_back(text);
    }
    steps.push_back(std::move(level));
}

// Prepares the source and the time range for one level, and empties the sample lists so that
// points of the previous case do not mix in. The source is looked up again by name.
int ApplyIntermodCase(CG2DDoc& doc, CThread& run, double level)
{
    CIntermodRun& im = doc.intermod;
    CSpiceSource* source = distfields::SineSource(run, im.inputSource);
    if (!source)
        return distfields::ReportField(run, kImFieldInput, kImMsgInputNotSine, im.inputSource);
    // SIN(0 ratio*level F1 0 0 0) with the F2 tone of the level added.
    CSourceValue& wave = source->waveform;
    std::fill(std::begin(wave.params), std::end(wave.params), 0.0);
    // The level is the amplitude of F2, and F1 is scaled from it: a ratio of 4 and a level of 0.5
    // give 2 at F1 and 0.5 at F2.
    wave.params[1] = im.ratio * level;
    wave.params[2] = im.f1;
    wave.paramCount = std::max(wave.paramCount, 6);
    wave.toneAmplitude = level;
    wave.toneFrequency = im.f2;
    im.source = source;
    im.level = level;
    // With 4 cycles and a common period of 0.5 s the case runs to 2 s, and points are kept from 1
    // s on.
    im.stopTime = im.cycles * im.period;
    im.times.clear();
    im.values.clear();
    im.inputCurrents.clear();
    run.tmax = im.stopTime;
    run.tstart = 0.0;
    return kStatusOk;
}

// Records one time point of the running case. The three lists grow together, so an index means the
// same moment in each; without a source the current is stored as 0 to keep them in step.
void TakeIntermodPoint(CG2DDoc& doc, CThread& run)
{
    CIntermodRun& im = doc.intermod;
    if (!im.active || !(im.period > 0.0))
        return;
    // The last two common periods (from the save-start time on).
    if (run.time < im.stopTime - 2.0 * im.period)
        return;
    // Keeps the times strictly rising: a point at or before the last one kept is dropped.
    if (!im.times.empty() && run.time <= im.times.back())
        return;
    im.times.push_back(run.time);
    im.values.push_back(ImLoadVoltage(run, im));
    im.inputCurrents.push_back(im.source ? im.source->currentRecord.present.re : 0.0);
}

// Turns the samples of a finished case into its branch. A failed case still gets its level,
// frequencies, noise and terminations, but returns before valid is set.
void FinishIntermodCase(CG2DDoc& doc, CThread& run, int status)
{
    CIntermodRun& im = doc.intermod;
    if (!im.active || run.accepted.caseIndex < 0)
        return;
    const size_t index = static_cast<size_t>(run.accepted.caseIndex);
    // The setup made room for one branch per level; further stepped quantities bring higher case
    // indexes, so the list grows here.
    if (index >= im.branches.size())
        im.branches.resize(index + 1);
    CIntermodBranch& branch = im.branches[index];
    branch = CIntermodBranch{};
    branch.level = im.level;
    branch.f1 = im.f1;
    branch.f2 = im.f2;
    branch.lo = im.lo;
    branch.noise = distfields::CaseNoise(im.noise, index);
    distfields::ReadTerminations(run, im.loadResistor, im.sourceResistor, branch.loadResistance,
                                 branch.sourceResistance, branch.sourceResistor);
    if (status != kStatusOk)
        return;
    // The spectrum's lines, 1/T apart, up to four times F2 (and FL above it).
    const int lines = static_cast<int>(std::ceil((4.0 * im.f2 + std::fabs(im.lo)) * im.period));
    CPeriodSpectrum spectrum;
    if (!PeriodSpectrum(im.times, im.values, im.period, im.stopTime, lines, spectrum)) {
        // Counts the points within the last period, which the message in WriteIntermodOutput
        // reports beside the number of lines wanted.
        const auto inPeriod = std::count_if(im.times.begin(), im.times.end(),
                                            [&](double t) { return t >= im.stopTime - im.period; });
        im.failedCases.push_back({static_cast<int>(index), static_cast<int>(inPeriod), lines});
        return;
    }
    branch.spectrum = std::move(spectrum.harmonics);
    branch.binWidth = 1.0 / im.period;
    branch.valid = true;
    // The input current at F1.
    const int f1Line = static_cast<int>(std::lround(im.f1 * im.period));
    CPeriodSpectrum input;
    if (PeriodSpectrum(im.times, im.inputCurrents, im.period, im.stopTime, f1Line, input))
        branch.inputCurrent = input.harmonics[static_cast<size_t>(f1Line)];
}

// Groups the branches into tables, writes them out, then reports the failed cases, so these do not
// keep the others from being written.
int WriteIntermodOutput(CG2DDoc& doc, CThread& run)
{
    CIntermodRun& im = doc.intermod;
    // One table per case of the user's stepped quantities, a row per F2 level.
    const size_t perCase = im.levels.size();
    std::vector<CIntermodTable> tables;
    // The levels vary fastest in the case order: with 3 levels and 6 branches, cases 0 to 2 form
    // the first table and 3 to 5 the second. The rows point into im.branches, which must not be
    // resized until the tables are formatted.
    for (size_t group = 0; perCase > 0 && group < im.branches.size() / perCase; ++group) {
        CIntermodTable table;
        table.head = distfields::SteppedCaseText(doc, static_cast<int>(group * perCase));
        for (size_t j = 0; j < perCase; ++j)
            table.rows.push_back(&im.branches[group * perCase + j]);
        tables.push_back(std::move(table));
    }
    // Output settings already of this kind are kept; others are replaced by the defaults.
    if (doc.distortionOutput.kind != kDistIntermodKind)
        doc.distortionOutput.SetDefaults(kDistIntermodKind);
    const std::vector<uint32_t> curves(std::begin(kIntermodDefaultCurves), std::end(kIntermodDefaultCurves));

    if (const int failed = distfields::WriteDistortionFile(doc, run, kAnalysisIntermodulation, [&](char separator) {
            return FormatIntermodTables(doc.distortionOutput, curves, tables, separator);
        }))
        return failed;
    for (const CIntermodRun::CFailedCase& failed : im.failedCases)
        WaitDialog(&run, 0, "E", kImMsgTooFewPoints, im.branches[static_cast<size_t>(failed.index)].level,
                   failed.points, im.period, failed.lines);
    return im.failedCases.empty() ? kStatusOk : kStatusAlreadyReported;
}

// Hands the steps of this run to the shared distortion driver. They are passed as callables
// because the input name and stop time are known only after SetupIntermodSource; im refers to the
// document's own record, so they see what it filled in.
int RunIntermodDistortion(CG2DDoc& doc)
{
    CIntermodRun& im = doc.intermod;
    return distfields::RunDistortion(
        doc, {[&](CThread& run) { return SetupIntermodSource(doc, run); },
              [&](CThread& run) { return RunIntermodNoise(doc, run); }, [&] { return im.inputSource; },
              [&] { return im.cycles * im.period; }, [&](CThread& run) { return WriteIntermodOutput(doc, run); },
              [&] {
                  // Stops further sampling and drops the pointer to the source, which belongs to
                  // the run's circuit and not to this record.
                  im.active = false;
                  im.source = nullptr;
              }});
}
