// The harmonic distortion run of a 2D analysis document (see plots/harmonic_run.h).
#include "plots/harmonic_run.h"

#include "circuit/circuit_doc.h"
#include "circuit/output_file_name.h"
#include "models/passive_devices.h"
#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/limits_eval.h"
#include "plots/step_sequence.h"
#include "plots/thdn_noise.h"
#include "run/value_eval.h"
#include "results/distortion_output.h"
#include "results/distortion_spectrum.h"
#include "results/numeric_output.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

// Steps a sine source through each pair of frequency and level, runs a transient for each and
// turns the last period of the load voltage into harmonics for the distortion tables.
// RunDistortion holds the order: setup, noise, the document's transient run, output, then cleanup
// on every way out. The state sits in doc.harmonic: setup fills the lists, ApplyHarmonicCase
// resets the samples, TakeHarmonicPoint collects them and may settle the case early, and
// FinishHarmonicCase stores a branch under the case index. WriteHarmonicOutput later finds the
// branches by that index, so the order of the cases and the table arithmetic must agree.
const char* FindMessageText(int id);

namespace {

// The harmonic distortion fields.
constexpr int kFieldFrequency = 0;
// These are positions in the limits fields. The same number reads a field's text, evaluates it and
// places an error message at it.
constexpr int kFieldInput = 1;
constexpr int kFieldLevel = 2;
constexpr int kFieldSourceResistor = 3;
constexpr int kFieldLoad = 4;
constexpr int kFieldNoiseRange = 5;
constexpr int kFieldTemperature = 6;
constexpr int kFieldCycles = 7;
constexpr int kFieldTolerance = 8;
constexpr int kFieldStepRatio = 9;
constexpr int kFieldHarmonics = 10;

// Any other method value means linear steps, because FieldValues tests for these two only.
constexpr int kMethodList = 1;
constexpr int kMethodLog = 2;

// Ids of message texts. ReportField shows most of them at a limits field; the too-few-cycles and
// not-steady messages go through WaitDialog instead.
constexpr int kMsgSelectLoad = 10496;
constexpr int kMsgHarmonicsMissing = 10497;
constexpr int kMsgInputMissing = 10498;
constexpr int kMsgInputNotSine = 10499;
constexpr int kMsgCyclesTooFew = 10501;
constexpr int kMsgLoadNotFound = 10507;
constexpr int kMsgSelectSourceResistor = 10508;
constexpr int kMsgSourceResistorNotFound = 10509;
constexpr int kMsgLevelsEmpty = 29968;
constexpr int kMsgNotSteady = 29969;

// The harmonics the output tables can show (H2 to H9) and THD's default count.
constexpr int kTableHarmonics = 9;
// The steady-state test: from 0.75 of the stop time, first 15 periods after it, then every 10.
constexpr double kSteadyStart = 0.75;
// A starting value for lastCheck, not a period that is tested: the first test falls at 5 + 10 = 15
// periods.
constexpr int kSteadyFirstCheck = 5;
constexpr int kSteadyInterval = 10;
// The steady-state test compares the THD of H2 to H8 whatever number of harmonics the user asked
// for.
constexpr int kSteadyHarmonics = 8;

} // namespace

namespace distfields {

// Strips blanks and tabs at both ends. Text of blanks alone gives an empty string, which the
// callers treat as a missing field.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Shows message id at a limits field, with the first %s of its text replaced by argument. It
// returns kStatusAlreadyReported, so a caller can return the result directly and no second message
// follows.
int ReportField(CThread& run, int field, int id, const std::string& argument)
{
    std::string text = FindMessageText(id) ? FindMessageText(id) : "";
    if (const size_t place = text.find("%s"); place != std::string::npos)
        text.replace(place, 2, argument);
    run.ReportRunMessageFmt(kLimitsFieldPlace, field, 0, nullptr, text.c_str());
    return kStatusAlreadyReported;
}

// Gives null for an unknown name, for a part of another type and for a source whose waveform is
// not SIN, so callers need just one test.
CSpiceSource* SineSource(CThread& run, const std::string& name)
{
    auto* source = dynamic_cast<CSpiceSource*>(run.FindPartDevice(name.c_str(), 1));
    return source && source->waveform.function == kSourceFunctionSin ? source : nullptr;
}

CResistorDevice* Resistor(CThread& run, const std::string& name)
{
    return name.empty() ? nullptr : dynamic_cast<CResistorDevice*>(run.FindPartDevice(name.c_str(), 1));
}

// The first match in the order of the device list wins. Sources without an element or a name are
// passed over, since the result is used as a name to look up later.
std::string FirstSineSource(CThread& run)
{
    for (CDeviceInstance* device = run.deviceFamilies.spiceSource.head; device; device = device->next)
        if (const auto* source = dynamic_cast<const CSpiceSource*>(device);
            source && source->element && source->waveform.function == kSourceFunctionSin && !source->name.empty())
            return source->name;
    return {};
}

// Turns a field into its list of values. The method is read and may be changed, so the caller's
// setting follows what the text can mean. On kStatusOk the list has at least one value, which
// RunHarmonicDistortion needs when it takes the first frequency.
int FieldValues(CG2DDoc& doc, CThread& run, int field, int* method, std::vector<double>& values, int emptyMessage)
{
    values.clear();
    const std::string text = Trimmed(GetLimitField(doc.limits, run, field));
    std::vector<std::string> items;
    // The bound includes text.size(), so empty text and a trailing comma each end in one last
    // empty item, which is dropped. "1k,,2k," gives the two items 1k and 2k.
    for (size_t start = 0; start <= text.size();) {
        const size_t comma = text.find(',', start);
        const std::string item = Trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!item.empty())
            items.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (items.empty())
        return ReportField(run, field, emptyMessage);
    // One value is a list of one; two values are no log range.
    if ((items.size() == 1 && *method != kMethodList) || (items.size() == 2 && *method == kMethodLog))
        *method = kMethodList;
    if (*method == kMethodList) {
        for (const std::string& item : items) {
            // A failed evaluation hands over a message that must be released with free, hence the
            // copy before the report.
            char* failure = nullptr;
            const double value = EvalValueErr(item.c_str(), &failure, &run, false);
            if (failure) {
                const std::string message = failure;
                std::free(failure);
                run.ReportRunMessageFmt(kLimitsFieldPlace, field, 0, nullptr, message.c_str());
                return kStatusAlreadyReported;
            }
            values.push_back(value);
        }
        return kStatusOk;
    }
    double first = 0.0, second = 0.0, third = 0.0;
    int count = 0;
    if (EvalLimitField(doc.limits, run, field, &first, &second, &third, &count))
        return kStatusAlreadyReported;
    // A range is written end first, then start, then step: "10,2,4" runs from 2 to 10 in steps of
    // 4. Without a step the whole span is one step, so a linear "10,2" gives its two ends.
    const double end = first;
    const double start = count > 1 ? second : first;
    const double step = count > 2 ? third : end - start;
    const bool log = *method == kMethodLog;
    if (const int message = MakeStepValues(log, start, end, ClampStep(log, start, end, step), values))
        return ReportField(run, field, message);
    if (values.empty())
        return ReportField(run, field, emptyMessage);
    return kStatusOk;
}

// Reads a whole number, dropping the fraction: 7.9 becomes 7. The value is clamped to one billion
// either way first, because converting a double beyond the range of int is undefined.
int EvalCount(CG2DDoc& doc, CThread& run, int field, int* value)
{
    double number = 0.0;
    if (const int status = EvalLimitValue(doc.limits, run, field, &number))
        return status;
    *value = static_cast<int>(std::trunc(std::clamp(number, -1e9, 1e9)));
    return kStatusOk;
}

// Checks both resistor fields and returns the load's name and end nodes. The load is required. The
// source field must not be empty either, but "none" in any case of letters is accepted and leaves
// source as the caller passed it, which stands for no source resistor.
int BindResistors(CG2DDoc& doc, CThread& run, int loadField, int sourceField, std::string& load, int nodes[2],
                  std::string& source)
{
    load = Trimmed(doc.limits.Text(loadField));
    if (load.empty())
        return ReportField(run, loadField, kMsgSelectLoad);
    CResistorDevice* device = Resistor(run, load);
    if (!device)
        return ReportField(run, loadField, kMsgLoadNotFound);
    nodes[0] = device->ExternalN1();
    nodes[1] = device->ExternalN2();

    const std::string name = Trimmed(doc.limits.Text(sourceField));
    if (name.empty())
        return ReportField(run, sourceField, kMsgSelectSourceResistor);
    if (strcasecmp(name.c_str(), "none") != 0) {
        if (!Resistor(run, name))
            return ReportField(run, sourceField, kMsgSourceResistorNotFound);
        source = name;
    }
    return kStatusOk;
}

// Builds the part of a table header that names the user's stepped values, each as " label=text"
// with a leading space so that more text can follow. Frequency and level are steps too, but are
// skipped here because the table header and rows carry them.
std::string SteppedCaseText(const CG2DDoc& doc, int caseIndex)
{
    std::vector<int> counts;
    for (const CBoundStep& step : doc.shownSteps)
        counts.push_back(static_cast<int>(step.values.size()));
    // A case index counts over all steps together; this splits it into one position per step, in
    // the order of shownSteps.
    const std::vector<int> positions = StepPositions(counts, doc.steppingSimultaneous != 0, caseIndex);
    std::string text;
    for (size_t i = 0; i < doc.shownSteps.size(); ++i) {
        const CBoundStep& step = doc.shownSteps[i];
        const size_t position = static_cast<size_t>(positions[i]);
        if (step.kind == StepTargetKind::kDistortionValue || position >= step.texts.size())
            continue;
        text += " " + step.label + "=" + step.texts[position];
    }
    return text;
}


// Reads the resistances as they are at the moment of the call, so a stepped resistor gives each
// case its own value. Outputs keep their old contents when a resistor or its R value is not found,
// and hasSource is set only along with a source value.
void ReadTerminations(CThread& run, const std::string& loadName, const std::string& sourceName, double& load,
                      double& source, bool& hasSource)
{
    if (CResistorDevice* resistor = Resistor(run, loadName))
        if (const double* r = resistor->OutputValue("R"))
            load = *r;
    if (sourceName.empty())
        return;
    if (CResistorDevice* resistor = Resistor(run, sourceName))
        if (const double* r = resistor->OutputValue("R")) {
            source = *r;
            hasSource = true;
        }
}

// Cases beyond the end of the list take the last noise value: with one value, case 5 reads entry
// 0. An empty list means no noise.
double CaseNoise(const std::vector<double>& noise, size_t index)
{
    if (noise.empty())
        return 0.0;
    return noise[std::min(index, noise.size() - 1)];
}

// The tables come from a callback because their text depends on the separator, which is chosen
// here from the numeric output settings, with a blank if none is set.
int WriteDistortionFile(CG2DDoc& doc, CThread& run, int analysis,
                        const std::function<std::string(char separator)>& tables)
{
    const std::string path = FindCircuitFileName(doc.circuitDocument, analysis, "WNO", false);
    CTextFile stream;
    if (const int opened = stream.OpenOutput(path.c_str())) {
        WaitDialog(&run, 0, "E", opened, path.c_str());
        return kStatusAlreadyReported;
    }
    if (doc.distortionOutput.includeMainHeader)
        BuildPrintTitle(doc.numericOutput.headerTemplates, stream, run, doc, false, true);
    if (doc.distortionOutput.includeAnalysisLimits)
        PrintLimits(doc, stream);
    const char separator = doc.numericOutput.delimiter ? doc.numericOutput.delimiter : ' ';
    stream.Write(tables(separator).c_str());
    // The write status is saved before Close and wins over the close status, so the first failure
    // is the one reported. The file is closed in either case.
    const int written = stream.status;
    const int closed = stream.Close();
    if (const int failure = written ? written : closed) {
        WaitDialog(&run, 0, "E", failure, path.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}
} // namespace distfields

namespace {

// The voltage across the load, first node minus second; 0 while the run has no solution vector.
double LoadVoltage(const CThread& run, const CHarmonicRun& h)
{
    const double* x = run.realSolution;
    return x ? x[h.loadNodes[0]] - x[h.loadNodes[1]] : 0.0;
}

// The THD in percent of the harmonics 2..count of a spectrum.
double ThdOf(const CPeriodSpectrum& spectrum, int count)
{
    // Entry k of a spectrum is harmonic k, so H1 is entry 1. With H1 = 2, H2 = 0.06 and H3 = 0.08
    // the root of the squares is 0.1 and the THD is 5 percent. Without a fundamental the result is
    // 0 rather than a division by zero.
    const double h1 = spectrum.harmonics.size() > 1 ? spectrum.harmonics[1] : 0.0;
    double sum = 0.0;
    for (int k = 2; k <= count && static_cast<size_t>(k) < spectrum.harmonics.size(); ++k)
        sum += spectrum.harmonics[static_cast<size_t>(k)] * spectrum.harmonics[static_cast<size_t>(k)];
    return h1 != 0.0 ? 100.0 * std::sqrt(sum) / h1 : 0.0;
}

} // namespace

// Reads and checks the fields into a fresh CHarmonicRun. Some corrections are written back to the
// fields, so the user sees the values the run uses: the source found, at least 2 harmonics, at
// least 4 cycles.
int SetupDistortionSource(CG2DDoc& doc, CThread& run)
{
    CHarmonicRun& h = doc.harmonic;
    h = CHarmonicRun{};
    // The input source: the field's, else the first sine source of the circuit.
    std::string input = distfields::Trimmed(doc.limits.Text(kFieldInput));
    if (input.empty()) {
        input = distfields::FirstSineSource(run);
        if (!input.empty())
            doc.limits.SetText(kFieldInput, input);
    }
    h.inputSource = input;

    if (const int status = distfields::BindResistors(doc, run, kFieldLoad, kFieldSourceResistor, h.loadResistor,
                                                     h.loadNodes, h.sourceResistor))
        return status;

    if (distfields::Trimmed(doc.limits.Text(kFieldHarmonics)).empty())
        return distfields::ReportField(run, kFieldHarmonics, kMsgHarmonicsMissing);
    if (const int status = distfields::EvalCount(doc, run, kFieldHarmonics, &h.harmonicCount))
        return status;
    if (h.harmonicCount < 2) {
        h.harmonicCount = 2;
        doc.limits.SetText(kFieldHarmonics, "2");
    }

    const CSpiceSource* source = input.empty() ? nullptr : distfields::SineSource(run, input);
    if (!source)
        return input.empty() ? distfields::ReportField(run, kFieldInput, kMsgInputMissing)
                             : distfields::ReportField(run, kFieldInput, kMsgInputNotSine, input);
    h.currentSource = !source->voltage;

    if (const int status = distfields::FieldValues(doc, run, kFieldFrequency, &doc.fundamentalMethod, h.frequencies,
                                       kMsgStepIllegalFrom))
        return status;
    // Written as not greater than zero so that NaN is refused too. Periods and stop times divide
    // by the frequency.
    for (const double f : h.frequencies)
        if (!(f > 0.0)) {
            char text[64];
            std::snprintf(text, sizeof text, "%g", f);
            return distfields::ReportField(run, kFieldFrequency, kMsgStepIllegalFrom, text);
        }
    if (const int status = distfields::FieldValues(doc, run, kFieldLevel, &doc.amplitudeMethod, h.levels, kMsgLevelsEmpty))
        return status;

    if (const int status = distfields::EvalCount(doc, run, kFieldCycles, &h.cycles))
        return status;
    // Too few cycles is reported but does not stop the run. From 4 cycles on, the last period
    // starts no earlier than 0.75 of the stop time (3 of 4), so it lies within the samples that
    // TakeHarmonicPoint keeps.
    if (h.cycles < 4) {
        WaitDialog(&run, 0, "E", kMsgCyclesTooFew);
        doc.limits.SetText(kFieldCycles, "4");
        h.cycles = 4;
    }
    if (const int status = EvalLimitValue(doc.limits, run, kFieldTolerance, &h.tolerance))
        return status;
    if (const int status = EvalLimitValue(doc.limits, run, kFieldStepRatio, &h.stepRatio))
        return status;
    h.branches.assign(h.frequencies.size() * h.levels.size(), CDistortionBranch{});
    // Set last: after a failed setup the run stays inactive, and the point and case functions
    // ignore it.
    h.active = true;
    return kStatusOk;
}

int RunHarmonicNoise(CG2DDoc& doc, CThread& run)
{
    CHarmonicRun& h = doc.harmonic;
    CThdnNoiseRequest request;
    request.kind = kAnalysisHarmonic;
    request.rangeField = kFieldNoiseRange;
    request.temperatureField = kFieldTemperature;
    request.inputSource = h.inputSource;
    request.loadResistor = h.loadResistor;
    request.loadNodes[0] = h.loadNodes[0];
    request.loadNodes[1] = h.loadNodes[1];
    // Each user case covers every frequency and level: 3 frequencies and 2 levels give 6 repeats.
    // With simultaneous stepping the count is 1.
    request.repeats = doc.steppingSimultaneous ? 1 : h.frequencies.size() * h.levels.size();
    return SetupTHDNNoise(doc, run, request, h.noise);
}

// Adds frequency first and level second. WriteHarmonicOutput reads a case index as frequency
// position times number of levels plus level position, so this order must stay in step with it.
// The kind kDistortionValue keeps both out of the stepped part of the headers.
void AppendHarmonicSteps(const CHarmonicRun& h, std::vector<CBoundStep>& steps)
{
    CBoundStep frequency;
    frequency.entry = kHarmonicFrequencyQuantity;
    frequency.kind = StepTargetKind::kDistortionValue;
    frequency.name = "F";
    frequency.label = "F";
    frequency.values = h.frequencies;
    CBoundStep level;
    level.entry = kHarmonicLevelQuantity;
    level.kind = StepTargetKind::kDistortionValue;
    level.name = h.inputSource;
    level.parameter = h.currentSource ? "SIN.IA" : "SIN.VA";
    level.label = "VIN";
    level.values = h.levels;
    // The texts are made before the move, which leaves the local step without its values.
    for (CBoundStep* step : {&frequency, &level}) {
        char text[64];
        for (const double value : step->values) {
            std::snprintf(text, sizeof text, "%g", value);
            step->texts.emplace_back(text);
        }
        steps.push_back(std::move(*step));
    }
}

// Prepares one case: puts its sine into the source, sets the time range and clears what the
// previous case left. At 100 cycles and 1000 Hz the stop time is 0.1 s.
int ApplyHarmonicCase(CG2DDoc& doc, CThread& run, double frequency, double level)
{
    CHarmonicRun& h = doc.harmonic;
    CSpiceSource* source = distfields::SineSource(run, h.inputSource);
    if (!source)
        return distfields::ReportField(run, kFieldInput, kMsgInputNotSine, h.inputSource);
    // SIN(0 level frequency 0 0 0): no offset, delay, damping or phase.
    CSourceValue& wave = source->waveform;
    std::fill(std::begin(wave.params), std::end(wave.params), 0.0);
    wave.params[1] = level;
    wave.params[2] = frequency;
    wave.paramCount = std::max(wave.paramCount, 6);
    h.source = source;
    h.frequency = frequency;
    h.level = level;
    h.stopTime = h.cycles / frequency;
    // Zero means not settled yet. A value left from the case before would make TakeHarmonicPoint
    // drop every point of this one.
    h.windowEnd = 0.0;
    h.lastCheck = kSteadyFirstCheck;
    h.lastThd = 0.0;
    h.tested = false;
    h.times.clear();
    h.values.clear();
    h.inputCurrents.clear();
    run.tmax = h.stopTime;
    run.tstart = 0.0;
    return kStatusOk;
}

// Records the load voltage and source current of a time point and then tries the steady-state
// test. Once a case has settled, further points are ignored.
void TakeHarmonicPoint(CG2DDoc& doc, CThread& run)
{
    CHarmonicRun& h = doc.harmonic;
    if (!h.active || h.frequency <= 0.0 || h.windowEnd > 0.0)
        return;
    const double period = 1.0 / h.frequency;
    const double from = kSteadyStart * h.stopTime;
    // Points are kept from one period before the test range, so that a whole period is at hand
    // when the range begins; earlier ones would only take memory.
    if (run.time < from - period)
        return;
    // Keeps the times strictly increasing: a repeated or earlier time is dropped.
    if (!h.times.empty() && run.time <= h.times.back())
        return;
    h.times.push_back(run.time);
    h.values.push_back(LoadVoltage(run, h));
    h.inputCurrents.push_back(h.source ? h.source->currentRecord.present.re : 0.0);
    CheckSteadyState(doc, run);
}

// Returns true only at the point where the case settles. Too short a run never reaches the test:
// with 40 cycles just 10 periods follow the 0.75 mark, while the first test needs 15.
bool CheckSteadyState(CG2DDoc& doc, CThread& run)
{
    CHarmonicRun& h = doc.harmonic;
    const double period = 1.0 / h.frequency;
    const double from = kSteadyStart * h.stopTime;
    // A tolerance of 0 turns the test off. The case then runs to its stop time, and since tested
    // stays false it is not reported as unsteady.
    if (h.tolerance == 0.0 || run.time < from)
        return false;
    const int periods = static_cast<int>(std::trunc((run.time - from) * h.frequency));
    if (periods < 2 || periods != h.lastCheck + kSteadyInterval)
        return false;
    CPeriodSpectrum spectrum;
    // If no spectrum can be made, lastCheck is left alone, so the next point within the same
    // period tries again.
    if (!PeriodSpectrum(h.times, h.values, period, run.time, kSteadyHarmonics, spectrum))
        return false;
    const double thd = ThdOf(spectrum, kSteadyHarmonics);
    // The change is relative to the larger THD: 0.52 then 0.50 gives about 0.038. The floor of
    // 1e-9 avoids dividing by zero. In the first test lastThd is 0, so any THD from 1e-9 up gives
    // a change of 1 and settles only with a tolerance of 1 or more.
    const double change = std::fabs(thd - h.lastThd) / std::max({thd, h.lastThd, 1e-9});
    h.tested = true;
    h.lastThd = thd;
    h.lastCheck = periods;
    if (change > h.tolerance)
        return false;
    // Steady: the case ends here, analysed over its last whole period.
    const double whole = std::trunc(run.time * h.frequency * (1.0 + 1e-12));
    // Cuts the time back to a whole number of periods: 90.4 periods end the window at 90. The tiny
    // factor above keeps a product just under 90 from rounding down to 89.
    h.windowEnd = whole / h.frequency;
    run.tranLoop.settled = 1;
    return true;
}

// Stores the case as a branch. Frequency, level, noise and resistances are filled in even when the
// run failed, so its table row still has a heading; valid becomes true only once the load spectrum
// exists.
void FinishHarmonicCase(CG2DDoc& doc, CThread& run, int status)
{
    CHarmonicRun& h = doc.harmonic;
    if (!h.active || run.accepted.caseIndex < 0)
        return;
    // The cases of the user's stepped quantities each hold every frequency and level.
    const size_t index = static_cast<size_t>(run.accepted.caseIndex);
    // Setup makes room for one set of frequencies and levels; stepped quantities of the user bring
    // higher case indexes, and the list grows here.
    if (index >= h.branches.size())
        h.branches.resize(index + 1);
    CDistortionBranch& branch = h.branches[index];
    branch = CDistortionBranch{};
    branch.frequency = h.frequency;
    branch.level = h.level;
    branch.harmonicCount = h.harmonicCount;
    branch.noise = distfields::CaseNoise(h.noise, index);
    distfields::ReadTerminations(run, h.loadResistor, h.sourceResistor, branch.loadResistance,
                                 branch.sourceResistance, branch.sourceResistor);
    if (status != kStatusOk)
        return;
    const bool steady = h.windowEnd > 0.0;
    // Only cases that were tested and never settled count as unsteady. They are still analysed,
    // over the period that ends at the stop time.
    if (h.tested && !steady)
        h.unsettledCases.push_back(static_cast<int>(index));
    CPeriodSpectrum spectrum;
    // At least 9 harmonics are computed, because the tables can show up to H9 even if the THD uses
    // fewer.
    const int count = std::max(h.harmonicCount, kTableHarmonics);
    if (!PeriodSpectrum(h.times, h.values, 1.0 / h.frequency, steady ? h.windowEnd : h.stopTime, count, spectrum))
        return;
    branch.harmonics = std::move(spectrum.harmonics);
    branch.phase = spectrum.phase;
    branch.valid = true;
    CPeriodSpectrum input;
    if (PeriodSpectrum(h.times, h.inputCurrents, 1.0 / h.frequency, steady ? h.windowEnd : h.stopTime, 1, input))
        branch.inputCurrent = input.harmonics[1];
}

// Reports the unsettled cases, then writes the tables all the same. The status tells the caller
// that messages were shown, even though the file was written.
int WriteHarmonicOutput(CG2DDoc& doc, CThread& run)
{
    CHarmonicRun& h = doc.harmonic;
    for (const int index : h.unsettledCases) {
        const CDistortionBranch& branch = h.branches[static_cast<size_t>(index)];
        WaitDialog(&run, 0, "E", kMsgNotSteady, branch.frequency, branch.level, h.cycles);
    }
    // The tables: per frequency the levels (group by F), else per level the frequencies; so for
    // every case of the user's stepped quantities, whose values the header names.
    const size_t levels = h.levels.size();
    const size_t perCase = h.frequencies.size() * levels;
    const bool byF = doc.distortionOutput.groupByF != 0;
    const size_t outer = byF ? h.frequencies.size() : levels;
    const size_t inner = byF ? levels : h.frequencies.size();
    std::vector<CDistortionTable> tables;
    // The integer division counts complete sets only: 14 branches at 6 per case give 2 groups. The
    // tables hold pointers into h.branches, so that list must not grow until the file is written.
    for (size_t group = 0; perCase > 0 && group < h.branches.size() / perCase; ++group) {
        const std::string stepped = distfields::SteppedCaseText(doc, static_cast<int>(group * perCase));
        for (size_t i = 0; i < outer; ++i) {
            CDistortionTable table;
            for (size_t j = 0; j < inner; ++j)
                table.rows.push_back(&h.branches[group * perCase + (byF ? i * levels + j : j * levels + i)]);
            const CDistortionBranch& head = *table.rows.front();
            char text[160];
            std::snprintf(text, sizeof text, byF ? " F=%g" : " VIN=%g", byF ? head.frequency : head.level);
            table.header = stepped + text;
            std::snprintf(text, sizeof text, " RLoad=%g", head.loadResistance);
            table.header += text + NoiseHeaderText(head.noise);
            tables.push_back(std::move(table));
        }
    }
    ValidateDistortionSelection(doc.distortionOutput);

    if (const int failed = distfields::WriteDistortionFile(doc, run, kAnalysisHarmonic, [&](char separator) {
            return FormatDistortionTables(doc.distortionOutput, tables, separator);
        }))
        return failed;
    return h.unsettledCases.empty() ? kStatusOk : kStatusAlreadyReported;
}

// Runs a distortion analysis from the steps it is given. Setup comes first because the noise, the
// input source's name and the first stop time all depend on what it reads.
int distfields::RunDistortion(CG2DDoc& doc, const CDistortionRunSteps& steps)
{
    CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    if (!run)
        return kStatusAlreadyReported;
    // Setup looks up devices, so the circuit must be generated first if the run has no solution
    // vector yet.
    if (!run->realSolution) {
        const int status = doc.GenerateSlot(run);
        run->generationStatus = status;
        run->rebuildFlag = 0;
        if (status != kStatusOk)
            return status;
    }
    // The input source gets the waveform of each case; it has its own again after the run.
    struct CRunEnd {
        const CDistortionRunSteps& steps;
        CThread& run;
        std::string source;
        CSourceValue waveform;
        bool saved = false;
        // Runs on every return below, also after a failed setup or transient. The device is looked
        // up again by name, and nothing is restored if it is gone or no waveform was saved.
        ~CRunEnd()
        {
            if (saved)
                if (auto* device = dynamic_cast<CSpiceSource*>(run.FindPartDevice(source.c_str(), 1)))
                    device->waveform = waveform;
            steps.end();
        }
    } runEnd{steps, *run, {}, {}};
    int status = steps.setup(*run);
    if (status == kStatusOk)
        status = steps.noise(*run);
    if (status != kStatusOk)
        return status;
    const std::string input = steps.inputSource();
    // The waveform is saved before Transient, as ApplyHarmonicCase overwrites its parameters.
    if (auto* source = dynamic_cast<CSpiceSource*>(run->FindPartDevice(input.c_str(), 1))) {
        runEnd.source = input;
        runEnd.waveform = source->waveform;
        runEnd.saved = true;
    }
    run->tmax = steps.firstStopTime();
    run->tstart = 0.0;
    status = doc.Transient();
    if (status == kStatusOk)
        status = steps.write(*run);
    return status;
}

// The callbacks share h by reference. Setup replaces its contents in place, so the later ones read
// the new lists.
int RunHarmonicDistortion(CG2DDoc& doc)
{
    CHarmonicRun& h = doc.harmonic;
    return distfields::RunDistortion(
        doc, {[&](CThread& run) { return SetupDistortionSource(doc, run); },
              [&](CThread& run) { return RunHarmonicNoise(doc, run); }, [&] { return h.inputSource; },
              // The run's time range before its first case: the first frequency's cycles.
              [&] { return h.cycles / h.frequencies.front(); },
              [&](CThread& run) { return WriteHarmonicOutput(doc, run); },
              [&] {
                  // With active off, later transient runs of the document collect no harmonic
                  // points. The device pointer is dropped so that it is not kept beyond the run.
                  h.active = false;
                  h.source = nullptr;
              }});
}
