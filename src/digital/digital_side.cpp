#include "digital/digital_side.h"

#include "digital/digital_simulator.h"
#include "digital/file_stimulus_setup.h"
#include "digital/logic_expression.h"
#include "digital/pla_setup.h"
#include "digital/stimulus.h"
#include "engine/analysis_cases.h"
#include "engine/breakpoints.h"
#include "engine/newton.h"
#include "models/dac_devices.h"
#include "models/logic_family.h"
#include "models/model_params.h"
#include "models/passive_devices.h"
#include "models/model_types.h"
#include "netlist/device_elements.h"
#include "netlist/digital_primitives.h"
#include "netlist/element_lines.h"
#include "netlist/node_classes.h"
#include "netlist/protected_call.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/allocation.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace digital;

// Attribute ids of U lines (netlist/digital_lines.cpp).
constexpr int kAttrTimingModel = 6;
constexpr int kAttrIoModelId = 7;
constexpr int kAttrMntymxdly = 8;
constexpr int kAttrFormat = 12;
constexpr int kAttrCommand = 13;
constexpr int kAttrTimestep = 14;
constexpr int kAttrLogic = 15;
constexpr int kAttrPinDelay = 16;
constexpr int kAttrConstraint = 17;
constexpr int kAttrPinNames = 189;

constexpr int kMsgPrimitiveNotSimulated = 29991;   // "The digital primitive %s cannot be simulated yet."
constexpr int kMsgNoConvergence = 14190;
constexpr int kEscapeKey = 27;
constexpr uint32_t kRunEnd = 1000000000u;

// The name messages and the path-delay list give a part: its scoped name, or for a part inside a
// protected macro or subcircuit the call of the outermost protected definition (inside is set).
std::string MessageName(CThread& run, const CCirRecord& element, bool& inside)
{
    std::string call = ProtectedCallText(run, element.GetLevel());
    inside = !call.empty();
    if (inside)
        return call;
    char* scoped = run.GetScopedPartName(&element);
    std::string name = scoped ? scoped : "";
    if (scoped && scoped != EmptyString)
        str_free(&scoped);
    return name;
}

// Model-type codes of the timing models (models/model_types.cpp).
constexpr int kModelUGate = 22;
constexpr int kModelUTGate = 23;
constexpr int kModelUEff = 24;
constexpr int kModelUGff = 25;
constexpr int kModelUDly = 26;
constexpr int kModelDOutput = 18;
constexpr int kModelUAdc = 20;
constexpr int kModelUDac = 21;
constexpr double kDacSwitchingWithoutModel = 1e-8;
constexpr int kModelDInput = 19;
constexpr int kAttrInterfaceModel = 3;   // "MODEL" of N and O lines
constexpr int kCompKindDtoA = 54;        // N: a digital state shown as two resistances
constexpr int kCompKindAtoD = 55;        // O: an analog voltage read as a digital state
constexpr int kMsgIllegalDtoAState = 15032;   // "Illegal digital state on DtoA input."
constexpr int kMsgNoAtoDStart = 15033;
constexpr int kMsgNoDtoAStart = 15034;
constexpr int kMsgIllegalAtoDState = 15035;
constexpr int kMaxStateRows = 20;
constexpr int kMsgObsoleteStateFile = 13659;   // "Obsolete state variables file."

// The character of a state-name slot of an interface model: a value given in a .MODEL statement
// keeps the character in its first byte, a default holds its character code.
char StateNameOf(double slot)
{
    const char c = CharParamValue(slot);
    if (c > ' ' && c < 127)
        return c;
    if (slot >= 33.0 && slot < 127.0 && slot == std::trunc(slot))
        return static_cast<char>(slot);
    return '\0';
}

struct CKindRow {
    const char* name;
    DeviceKind kind;
    bool tristate;
    int modelType;   // 0: no timing model
};

constexpr CKindRow kKinds[] = {
    {"BUF", DeviceKind::kBuf, false, kModelUGate},     {"INV", DeviceKind::kInv, false, kModelUGate},
    {"AND", DeviceKind::kAnd, false, kModelUGate},     {"NAND", DeviceKind::kNand, false, kModelUGate},
    {"OR", DeviceKind::kOr, false, kModelUGate},       {"NOR", DeviceKind::kNor, false, kModelUGate},
    {"XOR", DeviceKind::kXor, false, kModelUGate},     {"NXOR", DeviceKind::kNxor, false, kModelUGate},
    {"AO", DeviceKind::kAo, false, kModelUGate},       {"OA", DeviceKind::kOa, false, kModelUGate},
    {"AOI", DeviceKind::kAoi, false, kModelUGate},     {"OAI", DeviceKind::kOai, false, kModelUGate},
    {"BUF3", DeviceKind::kBuf, true, kModelUTGate},    {"INV3", DeviceKind::kInv, true, kModelUTGate},
    {"AND3", DeviceKind::kAnd, true, kModelUTGate},    {"NAND3", DeviceKind::kNand, true, kModelUTGate},
    {"OR3", DeviceKind::kOr, true, kModelUTGate},      {"NOR3", DeviceKind::kNor, true, kModelUTGate},
    {"XOR3", DeviceKind::kXor, true, kModelUTGate},    {"NXOR3", DeviceKind::kNxor, true, kModelUTGate},
    {"DFF", DeviceKind::kDff, false, kModelUEff},      {"JKFF", DeviceKind::kJkff, false, kModelUEff},
    {"SRFF", DeviceKind::kSrff, false, kModelUGff},    {"DLTCH", DeviceKind::kDltch, false, kModelUGff},
    {"PULLUP", DeviceKind::kPullUp, false, 0},         {"PULLDN", DeviceKind::kPullDown, false, 0},
    {"DLYLINE", DeviceKind::kDelayLine, false, kModelUDly},
    {"STIM", DeviceKind::kSource, false, 0},
    {"FSTIM", DeviceKind::kSource, false, 0},
    {"LOGICEXP", DeviceKind::kLogicExpression, false, kModelUGate},
    {"PINDLY", DeviceKind::kPinDelay, false, 0},
    {"CONSTRAINT", DeviceKind::kConstraint, false, 0},
};

const CKindRow* FindKind(const std::string& type)
{
    for (const CKindRow& row : kKinds)
        if (type == row.name)
            return &row;
    return nullptr;
}

// The text of a program attribute (COMMAND, LOGIC, PINDELAY, CONSTRAINT): a U line's as its line
// gave it (the netlist upper-cases its lines); a drawn part's with its symbols replaced, the braces
// around the whole text removed and in upper case, so that both read alike.
int ProgramText(CThread& run, CCirRecord& element, int id, std::string& text)
{
    if (const int status = DigitalAttrText(run, element, id, text))
        return status;
    if (element.compKind == 0)
        return kStatusOk;
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{' && text[last] == '}') {
        int depth = 0;
        size_t close = std::string::npos;
        for (size_t i = first; i <= last && close == std::string::npos; ++i) {
            if (text[i] == '{')
                ++depth;
            else if (text[i] == '}' && --depth == 0)
                close = i;
        }
        if (close == last)
            text = text.substr(first + 1, last - first - 1);
    }
    text = UpperCopy(text);
    return kStatusOk;
}

bool TakesPart(const CCirRecord& element)
{
    constexpr int kHiddenObject = 0x200;
    return element.kind == kObjComponent && !(element.flags & kHiddenObject) && !element.disabled;
}

// A number with an optional scale suffix, as the netlist writes TIMESTEP and MNTYMXDLY.
bool ReadNumber(const std::string& text, double& value)
{
    CStimProgram program;
    std::string argument;
    // A one-entry program reads the number through the stimulus time reader.
    if (CompileStimulus(text + " 0", "1", 0.0, 1, program, argument) != 0 || program.entries.size() != 1)
        return false;
    value = program.entries[0].time;
    return true;
}

// The delay column of MNTYMXDLY (1 minimum, 2 typical, 3 maximum, 4 worst case), truncated; the
// DIGMNTYMX option when the attribute is empty or gives 0 (an option of 0 or less becomes 1 for the
// rest of the run). A text that is no number is reported against the part.
int DelaySelector(CThread& run, CCirRecord& element, int& selector)
{
    std::string given;
    if (const int status = DigitalAttrText(run, element, kAttrMntymxdly, given))
        return status;
    given = TrimmedCopy(given);
    double value = 0.0;
    if (!given.empty() && (!ReadNumber(given, value) || !(std::fabs(value) < 1e9)))
        return ReportElementError(&run, &element, kMsgStimInvalidValue, given.c_str());
    selector = static_cast<int>(value);
    if (selector <= 0) {
        if (run.options.digmntymx <= 0)
            run.options.digmntymx = 1;
        selector = run.options.digmntymx;
    }
    return kStatusOk;
}

uint32_t ToUnits(double seconds, double unit)
{
    if (!(seconds > 0.0) || !(unit > 0.0))
        return 0;
    const double units = std::trunc(seconds / unit + 0.5);
    return units > 4.0e9 ? UINT32_MAX : static_cast<uint32_t>(units);
}

// The states a DAC reads: "1" counts 1, "X" half (2), every other state 0.
class CSimulatorDacInputs : public CDacInputs {
public:
    explicit CSimulatorDacInputs(const CDigitalSimulator& sim) : sim_(sim) {}
    int BitState(const CThread&, int32_t node) const override
    {
        if (node < 1 || node > sim_.NodeCount())
            return 0;
        const char letter = StateLetter(sim_.NodeState(node));
        return letter == '1' ? 1 : letter == 'X' ? 2 : 0;
    }

private:
    const CDigitalSimulator& sim_;
};

class CRunDigitalSide : public CDigitalSide {
public:
    int SetUp(CThread& run) override;
    bool Active() const override { return active_; }
    int PrepareRun(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    int RunEvents(CThread& run) override;
    int AcceptPoint(CThread& run) override;
    void RejectPoint(CThread& run) override;
    void PrepareLoad(CThread& run) override;
    bool TurnSwitch(CThread& run, const CCirRecord& element, bool on) override;
    void ShapeState(CLogicState& state) const override;
    void SaveState(CThread& run, CLogicState& state) override;
    int TakeState(CThread& run, const CLogicState& state) override;

private:
    struct CStimulus {
        int32_t device = -1;
        CCirRecord* element = nullptr;
        CStimProgram program;
        // The pattern's time less the run's (seconds): 0, or for a run that goes on from the state
        // of another, where that one's pattern stood less this run's start.
        double patternStart = 0.0;
    };
    // Sets the stimulus's values at the pattern's start (from 0) and queues its later changes
    // (transient only): those of pattern times after from, at base plus their time after from
    // (units). 0, or a reported status.
    int QueueStimulus(CThread& run, const CStimulus& stimulus, double from, uint32_t base, double tmax,
                      bool transient);
    // Whether the state of the table fits this circuit's interfaces, converters and stimuli, in a
    // run of the given span (seconds).
    bool StateFits(const CLogicState& state, double span) const;
    // The last record of the table, written by a circuit whose parts keep a timing history or take
    // worst-case windows: an entry per entry of the history, then one per output with the start of
    // its last window.
    bool HasTimingTable() const { return !sim_.TimingEntries().empty() || sim_.HasWorstCaseTiming(); }
    size_t WindowEntries() const { return sim_.HasWorstCaseTiming() ? static_cast<size_t>(sim_.OutputCount()) : 0; }
    void SaveTiming(const CDigitalSimulator::CCarriedState& carried, uint32_t now, CLogicSource& table) const;
    bool TimingFits(const CLogicSource& table) const;
    void TakeTiming(const CLogicSource& table, uint32_t now, double scale, CDigitalSimulator::CCarriedState& carried) const;

    int AddPrimitive(CThread& run, CCirRecord& element, const CDigitalDef& definition, const CKindRow& row);
    int CompileExpressionPrimitive(CThread& run, CCirRecord& element, const CDigitalDef& definition,
                                   const std::vector<int32_t>& nodes, CDigitalDeviceDesc& desc);
    int AddPla(CThread& run, CCirRecord& element, const CDigitalDef& definition, const CPlaKind& kind);
    int NodeOf(CThread& run, CCirRecord& element, size_t pin, int32_t& node);
    int ReadDelays(CThread& run, CCirRecord& element, const CKindRow& row, CDigitalDeviceDesc& desc);
    int ReadStrengths(CThread& run, CCirRecord& element, CDigitalDeviceDesc& desc);
    int Start(CThread& run, bool transient);
    void ConvertDelays(CThread& run, double unit);

public:
    // The simulator with its delays in units of the path-delay list's time unit.
    const CDigitalSimulator& PrepareForPaths(CThread& run)
    {
        ConvertDelays(run, kPathDelayTimeUnit);
        return sim_;
    }

private:
    int Failure(CThread& run, int status);

    // A D/A interface: its digital node shown as two resistances, "rlow" from the output to the
    // low-level node and "rhigh" from the high-level node to the output, which ramp linearly from
    // their old to their new values over the switching time of the new state.
    struct CDtoARow {
        char name;
        double tsw, rlo, rhi;
    };
    struct CDtoA {
        CCirRecord* element = nullptr;
        int32_t digitalNode = 0;
        std::vector<CDtoARow> rows;
        CResistorDevice* rlow = nullptr;
        CResistorDevice* rhigh = nullptr;
        // The ramp in progress.
        double changeTime = 0.0, switching = 1e-11;
        double oldLow = 0.0, newLow = 0.0, oldHigh = 0.0, newHigh = 0.0;
        int row = -1;
        int startRow = -1;   // 'X', else '0'
    };
    // An A/D interface: V(input) - V(reference) read through the rows of voltage ranges.
    struct CAtoDRow {
        char name;
        double vlo, vhi;
    };
    struct CAtoD {
        CCirRecord* element = nullptr;
        int32_t input = 0, reference = 0;
        int32_t device = -1;          // the source device that drives the digital node
        std::vector<CAtoDRow> rows;
        char outside = '\0';         // SXNAME: the state outside every range
        bool hazard = false;          // the input is outside every range (reported once)
        int row = -1;
        int startRow = -1;
    };
    int AddDtoA(CThread& run, CCirRecord& element);
    int AddAtoD(CThread& run, CCirRecord& element);
    int AnalogNodeOf(CThread& run, CCirRecord& element, size_t pin, int32_t& node);
    int FindDtoARow(const CDtoA& dtoa) const;
    static int FindRowNamed(const CDtoA& dtoa, char name)
    {
        for (size_t r = 0; r < dtoa.rows.size(); ++r)
            if (dtoa.rows[r].name == name)
                return static_cast<int>(r);
        return -1;
    }
    // How much of the old resistances is left at time: 1 at the change, 0 after the switching time.
    static double RampShare(const CDtoA& dtoa, double time)
    {
        const double a = 1.0 - (time - dtoa.changeTime) / dtoa.switching;
        return a > 0.0 ? std::min(a, 1.0) : 0.0;
    }
    void TakeDtoARow(CDtoA& dtoa, int row, double time, bool ramp);
    int UpdateDtoA(double time, bool ramp);
    int SampleAtoD(CThread& run, bool atStart);
    double Voltage(const CThread& run, int32_t node) const
    {
        return node > 0 && run.realSolution && node < run.solutionCount ? run.realSolution[node] : 0.0;
    }

    std::vector<CDtoA> dtoa_;
    std::vector<CDtoA> dtoaSaved_;    // as at the last accepted point
    std::vector<CAtoD> atod_;
    double interfaceStepFactor_ = 0.05;

    int AddDac(CThread& run, CCirRecord& element);

    // An ADC: at each rising edge of its convert input the code of V(in) - V(gnd) over
    // V(ref) - V(gnd) in n bits, written to its data bits after the delays of its UADC model (the
    // status node high from T + TPCS to the data's time + TPDS, the data and the over-range node
    // valid TPSD after the status rose, unknown in between).
    struct CAdc {
        CCirRecord* element = nullptr;
        int32_t input = 0, reference = 0, ground = 0;
        int32_t convert = 0;            // the digital node of the convert input
        int32_t device = -1;            // the source device: status, over-range, then the bits, least significant first
        int bits = 0;
        double tpcs = 0.0, tpsd = 0.0, tpds = 0.0;   // seconds, in the column of the delay selector
        int64_t code = 0, previousCode = 0;
        int convertLevel = kLevelX;     // the convert node's level at the last accepted point
    };
    std::vector<CAdc> adc_;
    int AddAdc(CThread& run, CCirRecord& element);
    // A converter's timing model (UADC, UDAC) of the element: its values with the triples completed
    // and the column of the delay selector (values empty without a model). 0 or a reported status.
    int ReadConverterTiming(CThread& run, CCirRecord& element, int modelType, std::vector<double>& values,
                            size_t& column);
    // The code of the ADC's present input and whether it is outside the range.
    int64_t AdcCode(const CThread& run, const CAdc& adc, bool* overRange) const;
    // The operating point: every ADC converted, its outputs written at once.
    void ConvertAdcsAtOperatingPoint(CThread& run);
    // An accepted transient point: the ADCs whose convert input rose since the last one convert.
    int UpdateAdcs(CThread& run);

    CDigitalSimulator sim_;
    CSimulatorDacInputs dacInputs_{sim_};
    std::vector<CStimulus> stimuli_;
    // The load delays of every device's outputs (rise, fall; time units) as given to the simulator:
    // a stimulus change after the start is scheduled that much later.
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> loadDelays_;
    struct CFixedNode {
        int32_t device;
        StateWord value;
    };
    std::vector<CFixedNode> fixed_;
    // Per device: the model values in seconds (converted to units at every run start).
    struct CTiming {
        std::vector<double> seconds;   // by parameter index, triples completed
        int selector = 2;
        int modelType = 0;
        // The I/O model's loads and drives: INLD and OUTLD (farads), DRVH and DRVL (ohms).
        double inputLoad = 0.0, outputLoad = 0.0, highDrive = 0.0, lowDrive = 0.0;
    };
    // Every output's load delay ln 2 · R · C: its own OUTLD and the INLD of every device that reads
    // its node (the expression primitives read without a load) through DRVH or DRVL.
    void SetLoadDelays(double unit);
    std::vector<CTiming> timing_;
    bool active_ = false;
    uint64_t eventsSeen_ = 0;
    // The breakpoint sink of the queued events: the run it enters them into and the status of its
    // last entry (a user stop or an abort while a long pattern is queued ends the queueing with it).
    struct CEventSink {
        CThread* run = nullptr;
        int status = 0;
    } eventSink_;
    CThread* run_ = nullptr;

    // Timing violations of the flip-flops, written as "Digital Warning" blocks into the run's
    // numeric output: counted per run, limited by DIGERRLIMIT, suppressed by NOOUTMSG.
    bool CanReportDigitalWarning() const;
    void ReportTimingViolation(const CTimingViolation& violation);
    void ReportClauseViolation(CTextFile& out, const CTimingViolation& violation);
    void ReportAtoDHazard(CThread& run, const CAtoD& atod, double voltage);
    int32_t warningCount_ = 0;
    double timeUnit_ = 1e-9;
    bool sampleAccepted_ = false;   // SampleAtoD reads an accepted transient point
    bool transient_ = false;        // the run started is a transient
};

int CRunDigitalSide::NodeOf(CThread& run, CCirRecord& element, size_t pin, int32_t& node)
{
    const int entry = run.PinNodeEntry(&element, static_cast<int>(pin));
    node = entry >= 0 && static_cast<size_t>(entry) < run.nodes.entries.size()
               ? run.nodes.entries[static_cast<size_t>(entry)].number
               : -1;
    const bool digital = entry >= 0 && static_cast<size_t>(entry) < run.nodes.entries.size() &&
                         run.nodes.entries[static_cast<size_t>(entry)].nodeClass == kNodeDigital;
    if (!digital || node < 1 || node > sim_.NodeCount()) {
        const std::string text = "pin " + std::to_string(pin + 1);
        return ReportElementError(&run, &element, kDigitalIndexRange, text.c_str());
    }
    return kStatusOk;
}

// The minimum, typical and maximum of each triple of the model: missing values completed from the
// given ones with DIGMNTYSCALE and DIGTYMXSCALE, negative values taken as 0.
std::vector<double> CompleteTriples(const CModel& model, const CRunOptions& options)
{
    std::vector<double> values(model.values.size(), 0.0);
    const auto given = [&](size_t i) { return i < model.given.size() && model.given[i] != 0; };
    const double mnty = options.digmntyscale > 0.0 ? options.digmntyscale : 0.4;
    const double tymx = options.digtymxscale > 0.0 ? options.digtymxscale : 1.6;
    for (size_t i = 0; i + 2 < model.values.size() + 2 && i < model.values.size(); i += 3) {
        double mn = model.values[i];
        double ty = i + 1 < model.values.size() ? model.values[i + 1] : 0.0;
        double mx = i + 2 < model.values.size() ? model.values[i + 2] : 0.0;
        CompleteDelayTriple(mn, ty, mx, given(i), given(i + 1), given(i + 2), mnty, tymx);
        values[i] = std::max(mn, 0.0);
        if (i + 1 < values.size())
            values[i + 1] = std::max(ty, 0.0);
        if (i + 2 < values.size())
            values[i + 2] = std::max(mx, 0.0);
    }
    return values;
}

int CRunDigitalSide::ReadDelays(CThread& run, CCirRecord& element, const CKindRow& row, CDigitalDeviceDesc&)
{
    CTiming& timing = timing_.back();
    timing.modelType = row.modelType;
    if (!row.modelType)
        return kStatusOk;
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrTimingModel), row.modelType, &status);
    if (status)
        return status;
    if (index < 0)
        return kStatusOk;   // no model named: no delays
    CModel* model = run.ResolveModelDefault(&element, row.modelType, index, &status);
    if (!model)
        return status ? status : kStatusAlreadyReported;
    timing.seconds = CompleteTriples(*model, run.options);
    return DelaySelector(run, element, timing.selector);
}

int CRunDigitalSide::ReadStrengths(CThread& run, CCirRecord& element, CDigitalDeviceDesc& desc)
{
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrIoModelId), kModelUio, &status);
    if (status)
        return status;
    double drvh = 50.0, drvl = 50.0, inld = 0.0, outld = 0.0;
    if (index >= 0) {
        CModel* model = run.ResolveModelDefault(&element, kModelUio, index, &status);
        if (!model)
            return status ? status : kStatusAlreadyReported;
        if (model->values.size() > 3) {
            inld = model->values[0];
            outld = model->values[1];
            drvh = model->values[2];
            drvl = model->values[3];
        }
    }
    if (!timing_.empty()) {
        CTiming& timing = timing_.back();
        timing.inputLoad = inld;
        timing.outputLoad = outld;
        timing.highDrive = drvh;
        timing.lowDrive = drvl;
    }
    desc.highStrength = DriveStrength(drvh, run.options.digdrvf, run.options.digdrvz);
    desc.lowStrength = DriveStrength(drvl, run.options.digdrvf, run.options.digdrvz);
    return kStatusOk;
}

// LOGICEXP(inputs, outputs) and PINDLY(paths, enables, references): the text read and compiled
// against the pins' names as the line wrote them; a fault is reported against the part.
int CRunDigitalSide::CompileExpressionPrimitive(CThread& run, CCirRecord& element, const CDigitalDef& definition,
                                                const std::vector<int32_t>& nodes, CDigitalDeviceDesc& desc)
{
    std::vector<std::string> pins;
    {
        const std::string written = element.GetAttrValue(CirAttr(kAttrPinNames));
        size_t at = 0;
        while (at < written.size()) {
            const size_t blank = written.find(' ', at);
            const size_t end = blank == std::string::npos ? written.size() : blank;
            if (end > at)
                pins.push_back(written.substr(at, end - at));
            at = end + 1;
        }
    }
    if (pins.size() != nodes.size())
        return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
    const auto param = [&](size_t i) { return i < definition.params.size() ? definition.params[i] : 0; };
    auto compiled = std::make_shared<CExpressionDevice>();
    CExprError error;
    const bool pinDelay = desc.kind == DeviceKind::kPinDelay;
    const bool constraint = desc.kind == DeviceKind::kConstraint;
    const int32_t inputs = constraint ? static_cast<int32_t>(nodes.size())
                           : pinDelay ? param(0) + param(1) + param(2)
                                      : param(0);
    if (inputs < 0 || static_cast<size_t>(inputs) > nodes.size())
        return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
    // DIGERRDEFAULT: every check clause's warning limit until its ERRORLIMIT (0: none).
    const uint32_t errorLimit = static_cast<uint32_t>(std::max(run.options.digerrdefault, 0));
    compiled->defaultErrorLimit = errorLimit;
    std::string program;
    const int programAttribute = constraint ? kAttrConstraint : pinDelay ? kAttrPinDelay : kAttrLogic;
    if (const int status = ProgramText(run, element, programAttribute, program))
        return status;
    int failed = 0;
    if (constraint)
        failed = CompileConstraint(program, pins, errorLimit, *compiled, error);
    else if (pinDelay)
        failed = CompilePinDelay(program, pins, param(0), param(1), param(2), *compiled, error);
    else
        failed = CompileLogicExpression(program, pins, inputs, *compiled, error);
    if (failed) {
        WaitDialog(&run, 0, "dNE", nullptr, &element, error.message, error.first.c_str(), error.second.c_str(),
                   error.third.c_str());
        return kStatusAlreadyReported;
    }
    if (pinDelay) {
        int selector = 0;
        if (const int status = DelaySelector(run, element, selector))
            return status;
        compiled->delayColumn = selector == 1 ? 0 : selector == 2 ? 1 : 2;
        desc.worstCase = selector == 4;
    }
    desc.inputs.assign(nodes.begin(), nodes.begin() + inputs);
    desc.outputs.assign(nodes.begin() + inputs, nodes.end());
    desc.expression = std::move(compiled);
    return kStatusOk;
}

int CRunDigitalSide::AddPrimitive(CThread& run, CCirRecord& element, const CDigitalDef& definition,
                                  const CKindRow& row)
{
    CDigitalDeviceDesc desc;
    desc.kind = row.kind;
    desc.tristate = row.tristate;
    desc.name = MessageName(run, element, desc.insideProtected);
    const size_t pins = element.pins.size();
    std::vector<int32_t> nodes(pins, 0);
    for (size_t p = 0; p < pins; ++p)
        if (const int status = NodeOf(run, element, p, nodes[p]))
            return status;
    switch (row.kind) {
    case DeviceKind::kDff:
    case DeviceKind::kJkff:
    case DeviceKind::kSrff:
    case DeviceKind::kDltch:
        if (pins < 6)
            return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
        desc.inputs.assign(nodes.begin(), nodes.end() - 2);
        desc.outputs.assign(nodes.end() - 2, nodes.end());
        break;
    case DeviceKind::kPullUp:
    case DeviceKind::kPullDown:
    case DeviceKind::kSource:
        desc.outputs = nodes;
        break;
    case DeviceKind::kLogicExpression:
    case DeviceKind::kPinDelay:
    case DeviceKind::kConstraint:
        if (const int status = CompileExpressionPrimitive(run, element, definition, nodes, desc))
            return status;
        break;
    default:
        if (pins < 1)
            return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
        desc.inputs.assign(nodes.begin(), nodes.end() - 1);
        desc.outputs.assign(nodes.end() - 1, nodes.end());
        if (row.kind == DeviceKind::kAo || row.kind == DeviceKind::kOa || row.kind == DeviceKind::kAoi ||
            row.kind == DeviceKind::kOai)
            desc.groupSize = definition.params.empty() ? 1 : definition.params[0];
        break;
    }
    timing_.emplace_back();
    if (const int status = ReadDelays(run, element, row, desc))
        return status;
    if (const int status = ReadStrengths(run, element, desc))
        return status;
    CStimulus stimulus;
    if (row.kind == DeviceKind::kSource && definition.type == "FSTIM") {
        if (const int status = ReadFileStimulus(run, element, stimulus.program))
            return status;
        stimulus.element = &element;
    } else if (row.kind == DeviceKind::kSource) {
        double timestep = 0.0;
        std::string step, command, format;
        if (const int status = DigitalAttrText(run, element, kAttrTimestep, step))
            return status;
        if (!step.empty() && !ReadNumber(step, timestep))
            return ReportElementError(&run, &element, kMsgStimInvalidValue, step.c_str());
        if (const int status = ProgramText(run, element, kAttrCommand, command))
            return status;
        if (const int status = DigitalAttrText(run, element, kAttrFormat, format))
            return status;
        std::string argument;
        const int failed = CompileStimulus(command, format, timestep,
                                           static_cast<int>(desc.outputs.size()), stimulus.program, argument,
                                           RunTimeReader(run, element));
        if (failed == kStimEvaluatorFailed) {
            WaitDialog(&run, 0, "dNs%SZ", nullptr, &element, 'E', argument.c_str());
            return kStatusAlreadyReported;
        }
        if (failed)
            return ReportElementError(&run, &element, failed, argument.c_str());
        stimulus.element = &element;
    }
    desc.stimulus = row.kind == DeviceKind::kSource;
    const int32_t device = sim_.AddDevice(std::move(desc));
    if (device < 0)
        return ReportElementError(&run, &element, kDigitalIndexRange, "node");
    if (row.kind == DeviceKind::kSource) {
        stimulus.device = device;
        stimuli_.push_back(std::move(stimulus));
    }
    return kStatusOk;
}

// A programmable array: one device per output, reading the output's fused terms (a complemented
// term reads NOT its input), with the delays of the array's UPLD model and its I/O model's drives.
int CRunDigitalSide::AddPla(CThread& run, CCirRecord& element, const CDigitalDef& definition, const CPlaKind& kind)
{
    CPlaArray array;
    if (const int status = ReadPlaArray(run, element, definition, kind, array))
        return status;
    std::vector<int32_t> nodes(element.pins.size(), 0);
    for (size_t p = 0; p < nodes.size(); ++p)
        if (const int status = NodeOf(run, element, p, nodes[p]))
            return status;
    bool insideProtected = false;
    const std::string name = MessageName(run, element, insideProtected);
    const DeviceKind kinds[3][2] = {{DeviceKind::kPlaAnd, DeviceKind::kPlaNand},
                                    {DeviceKind::kPlaOr, DeviceKind::kPlaNor},
                                    {DeviceKind::kPlaXor, DeviceKind::kPlaNxor}};
    const CKindRow row{kind.name, kinds[static_cast<int>(kind.function)][kind.inverted ? 1 : 0], false, kModelUPld};
    for (int k = 0; k < array.outputs; ++k) {
        CDigitalDeviceDesc desc;
        desc.kind = row.kind;
        desc.name = array.outputs > 1 && !insideProtected ? name + "[" + std::to_string(k + 1) + "]" : name;
        desc.insideProtected = insideProtected;
        for (const CPlaTerm& term : array.terms[static_cast<size_t>(k)]) {
            desc.inputs.push_back(nodes[static_cast<size_t>(term.input)]);
            desc.complemented.push_back(term.complemented ? 1 : 0);
        }
        desc.outputs = {nodes[static_cast<size_t>(array.inputs + k)]};
        timing_.emplace_back();
        if (const int status = ReadDelays(run, element, row, desc))
            return status;
        if (const int status = ReadStrengths(run, element, desc))
            return status;
        if (sim_.AddDevice(std::move(desc)) < 0)
            return ReportElementError(&run, &element, kDigitalIndexRange, "node");
    }
    return kStatusOk;
}

int CRunDigitalSide::AnalogNodeOf(CThread& run, CCirRecord& element, size_t pin, int32_t& node)
{
    const int entry = run.PinNodeEntry(&element, static_cast<int>(pin));
    if (entry < 0 || static_cast<size_t>(entry) >= run.nodes.entries.size() ||
        run.nodes.entries[static_cast<size_t>(entry)].nodeClass == kNodeDigital) {
        const std::string text = "pin " + std::to_string(pin + 1);
        return ReportElementError(&run, &element, kDigitalIndexRange, text.c_str());
    }
    node = std::max(run.nodes.entries[static_cast<size_t>(entry)].number, 0);
    return kStatusOk;
}

int CRunDigitalSide::AddDtoA(CThread& run, CCirRecord& element)
{
    // Pins: the output, the low-level node, the high-level node, the digital node.
    if (element.pins.size() < 4)
        return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
    CDtoA dtoa;
    dtoa.element = &element;
    int32_t output = 0, low = 0, high = 0;
    if (const int status = AnalogNodeOf(run, element, 0, output))
        return status;
    if (const int status = AnalogNodeOf(run, element, 1, low))
        return status;
    if (const int status = AnalogNodeOf(run, element, 2, high))
        return status;
    if (const int status = NodeOf(run, element, 3, dtoa.digitalNode))
        return status;
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrInterfaceModel), kModelDInput, &status);
    if (status)
        return status;
    CModel* model = index >= 0 ? run.ResolveModelDefault(&element, kModelDInput, index, &status) : nullptr;
    if (!model)
        return status ? status : ReportElementError(&run, &element, kMsgNoDtoAStart, "");
    // CLO, CHI, then rows of name, switching time, resistance to low, resistance to high.
    for (int k = 0; k < kMaxStateRows; ++k) {
        const size_t at = 2 + 4 * static_cast<size_t>(k);
        if (at + 3 >= model->values.size())
            break;
        const char name = StateNameOf(model->values[at]);
        if (!name)
            break;
        dtoa.rows.push_back({name, model->values[at + 1], model->values[at + 2], model->values[at + 3]});
    }
    const int start = FindRowNamed(dtoa, 'X') >= 0 ? FindRowNamed(dtoa, 'X') : FindRowNamed(dtoa, '0');
    if (start < 0)
        return ReportElementError(&run, &element, kMsgNoDtoAStart, "");
    dtoa.row = dtoa.startRow = start;
    const CDtoARow& row = dtoa.rows[static_cast<size_t>(start)];
    char* scoped = run.GetScopedPartName(&element);
    const std::string name = scoped ? scoped : "";
    if (scoped && scoped != EmptyString)
        str_free(&scoped);
    dtoa.rlow = run.deviceFamilies.resistor.NewDevice(output, low, std::max(row.rlo, 1e-6), name + ".rlow");
    dtoa.rhigh = run.deviceFamilies.resistor.NewDevice(high, output, std::max(row.rhi, 1e-6), name + ".rhigh");
    if (!dtoa.rlow || !dtoa.rhigh)
        return kStatusOutOfMemory;
    dtoa.rlow->noise = dtoa.rhigh->noise = false;
    dtoa_.push_back(std::move(dtoa));
    return kStatusOk;
}

int CRunDigitalSide::AddAtoD(CThread& run, CCirRecord& element)
{
    // Pins: the input, the reference, the digital node.
    if (element.pins.size() < 3)
        return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
    CAtoD atod;
    atod.element = &element;
    int32_t digitalNode = 0;
    if (const int status = AnalogNodeOf(run, element, 0, atod.input))
        return status;
    if (const int status = AnalogNodeOf(run, element, 1, atod.reference))
        return status;
    if (const int status = NodeOf(run, element, 2, digitalNode))
        return status;
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrInterfaceModel), kModelDOutput, &status);
    if (status)
        return status;
    CModel* model = index >= 0 ? run.ResolveModelDefault(&element, kModelDOutput, index, &status) : nullptr;
    if (!model)
        return status ? status : ReportElementError(&run, &element, kMsgNoAtoDStart, "");
    // RLOAD, CLOAD, TIMESCALE, then rows of name, low and high voltage, then SXNAME.
    for (int k = 0; k < kMaxStateRows; ++k) {
        const size_t at = 3 + 3 * static_cast<size_t>(k);
        if (at + 2 >= model->values.size())
            break;
        const char name = StateNameOf(model->values[at]);
        if (!name)
            break;
        atod.rows.push_back({name, model->values[at + 1], model->values[at + 2]});
    }
    if (model->values.size() > 63)
        atod.outside = StateNameOf(model->values[63]);
    for (const CAtoDRow& row : atod.rows)
        if (LevelOfChar(row.name) == kIllegalStateChar)
            return ReportElementError(&run, &element, kMsgIllegalAtoDState, "");
    int start = -1;
    for (size_t r = 0; r < atod.rows.size() && start < 0; ++r)
        if (atod.rows[r].name == 'X')
            start = static_cast<int>(r);
    for (size_t r = 0; r < atod.rows.size() && start < 0; ++r)
        if (atod.rows[r].name == '0')
            start = static_cast<int>(r);
    if (start < 0)
        return ReportElementError(&run, &element, kMsgNoAtoDStart, "");
    atod.row = atod.startRow = start;
    // The load of the input: RLOAD, or 1/GMIN when it is 0.
    double rload = model->values.empty() ? 0.0 : model->values[0];
    if (rload == 0.0 && run.options.gmin != 0.0)
        rload = 1.0 / run.options.gmin;
    if (rload > 0.0 && atod.input != atod.reference) {
        CResistorDevice* load = run.deviceFamilies.resistor.NewDevice(atod.input, atod.reference, rload, "");
        if (!load)
            return kStatusOutOfMemory;
        load->noise = false;
    }
    CDigitalDeviceDesc source;
    source.kind = DeviceKind::kSource;
    source.outputs = {digitalNode};
    source.name = "A/D";
    atod.device = sim_.AddDevice(std::move(source));
    if (atod.device < 0)
        return ReportElementError(&run, &element, kDigitalIndexRange, "node");
    timing_.emplace_back();
    atod_.push_back(std::move(atod));
    return kStatusOk;
}

int CRunDigitalSide::FindDtoARow(const CDtoA& dtoa) const
{
    const char letter = StateLetter(sim_.NodeState(dtoa.digitalNode));
    return FindRowNamed(dtoa, letter);
}

void CRunDigitalSide::TakeDtoARow(CDtoA& dtoa, int row, double time, bool ramp)
{
    const CDtoARow& r = dtoa.rows[static_cast<size_t>(row)];
    if (ramp) {
        // The ramp starts from where the resistances stand now.
        const double a = RampShare(dtoa, time);
        dtoa.oldLow = (dtoa.oldLow - dtoa.newLow) * a + dtoa.newLow;
        dtoa.oldHigh = (dtoa.oldHigh - dtoa.newHigh) * a + dtoa.newHigh;
    } else {
        dtoa.oldLow = r.rlo;
        dtoa.oldHigh = r.rhi;
    }
    dtoa.newLow = r.rlo;
    dtoa.newHigh = r.rhi;
    dtoa.changeTime = time;
    dtoa.switching = r.tsw > 0.0 ? r.tsw : 1e-11;
    dtoa.row = row;
}

// Every D/A interface whose node now reads another row takes it (at time, ramping in a transient).
// 0, or 15055 after the message of a state the model has no row for.
int CRunDigitalSide::UpdateDtoA(double time, bool ramp)
{
    for (CDtoA& dtoa : dtoa_) {
        const int row = FindDtoARow(dtoa);
        if (row < 0) {
            const std::string letter(1, StateLetter(sim_.NodeState(dtoa.digitalNode)));
            return ReportElementError(run_, dtoa.element, kMsgIllegalDtoAState, letter.c_str());
        }
        if (row == dtoa.row)
            continue;
        TakeDtoARow(dtoa, row, time, ramp);
        if (ramp && run_) {
            if (const int status = AddBreakpointAtTime(*run_, time + dtoa.switching, 0, 0, kBreakpointAnalog))
                return status;
        }
    }
    return kStatusOk;
}

// Reads every A/D interface's input; a state that changed drives its digital node (at once at the
// operating point, as an event at the present time in a transient).
int CRunDigitalSide::SampleAtoD(CThread& run, bool atStart)
{
    bool changed = false;
    for (CAtoD& atod : atod_) {
        const double v = std::clamp(Voltage(run, atod.input) - Voltage(run, atod.reference), -100.0, 100.0);
        const int count = static_cast<int>(atod.rows.size());
        int found = -1;
        for (int k = 0; k < count && found < 0; ++k) {
            const int r = (atod.row + k) % count;
            if (atod.rows[static_cast<size_t>(r)].vlo <= v && v < atod.rows[static_cast<size_t>(r)].vhi)
                found = r;
        }
        // An accepted transient voltage outside every range is a hazard, warned once until the
        // input is back inside a range.
        if (found >= 0) {
            atod.hazard = false;
        } else if (!atod.hazard && sampleAccepted_) {
            atod.hazard = true;
            ReportAtoDHazard(run, atod, v);
        }
        if (found < 0 && atod.outside)
            for (int r = 0; r < count && found < 0; ++r)
                if (atod.rows[static_cast<size_t>(r)].name == atod.outside)
                    found = r;
        if (found < 0) {
            double best = 0.0;
            for (int r = 0; r < count; ++r) {
                const double mid = 0.5 * (atod.rows[static_cast<size_t>(r)].vlo + atod.rows[static_cast<size_t>(r)].vhi);
                if (found < 0 || std::abs(mid - v) < best) {
                    best = std::abs(mid - v);
                    found = r;
                }
            }
        }
        if (found < 0 || (found == atod.row && !atStart))
            continue;
        atod.row = found;
        const int level = LevelOfChar(atod.rows[static_cast<size_t>(found)].name);
        const StateWord word = MakeWord(level == kLevelUnknownRead ? int{kLevelX} : level, kStrongest);
        if (run.engine.setUp.analysisMode != kAnalysisModeTransient) {
            sim_.SetSourceOutput(atod.device, 0, word);
        } else if (!sim_.QueueSourceChange(atod.device, 0, run.tranLoop.pointUnits, word)) {
            return Failure(run, kDigitalIndexRange);
        }
        changed = true;
    }
    if (changed && run.engine.setUp.analysisMode == kAnalysisModeTransient)
        if (const int status = sim_.ProcessUntil(run.tranLoop.pointUnits))
            return Failure(run, status);
    return kStatusOk;
}

void CRunDigitalSide::PrepareLoad(CThread& run)
{
    const bool transient = run.engine.setUp.analysisMode == kAnalysisModeTransient;
    for (CDtoA& dtoa : dtoa_) {
        const double a = transient ? RampShare(dtoa, run.time) : 0.0;
        const double low = std::max((dtoa.oldLow - dtoa.newLow) * a + dtoa.newLow, 1e-6);
        const double high = std::max((dtoa.oldHigh - dtoa.newHigh) * a + dtoa.newHigh, 1e-6);
        dtoa.rlow->nominal = dtoa.rlow->value = low;
        dtoa.rhigh->nominal = dtoa.rhigh->value = high;
    }
}

void CRunDigitalSide::SetLoadDelays(double unit)
{
    const auto count = static_cast<size_t>(sim_.DeviceCount());
    if (timing_.size() < count || !(unit > 0.0))
        return;
    std::vector<double> nodeLoad(static_cast<size_t>(sim_.NodeCount()) + 1, 0.0);
    for (size_t d = 0; d < count; ++d) {
        const CDigitalDeviceDesc& desc = sim_.Device(static_cast<int32_t>(d));
        if (desc.kind == DeviceKind::kLogicExpression || desc.kind == DeviceKind::kPinDelay ||
            desc.kind == DeviceKind::kConstraint)
            continue;
        std::vector<int32_t> read = desc.inputs;
        std::sort(read.begin(), read.end());
        read.erase(std::unique(read.begin(), read.end()), read.end());
        for (const int32_t node : read)
            if (node > 0 && static_cast<size_t>(node) < nodeLoad.size())
                nodeLoad[static_cast<size_t>(node)] += timing_[d].inputLoad;
    }
    const auto units = [unit](double seconds) {
        const double value = std::trunc(seconds / unit);
        return value > 0.0 ? static_cast<uint32_t>(std::min(value, 1.0e9)) : 0u;
    };
    constexpr double kLn2 = 0.6931471805599453;
    loadDelays_.assign(count, {});
    for (size_t d = 0; d < count; ++d) {
        const CTiming& timing = timing_[d];
        const CDigitalDeviceDesc& desc = sim_.Device(static_cast<int32_t>(d));
        for (size_t k = 0; k < desc.outputs.size(); ++k) {
            const int32_t node = desc.outputs[k];
            const double load = timing.outputLoad + (node > 0 && static_cast<size_t>(node) < nodeLoad.size()
                                                         ? nodeLoad[static_cast<size_t>(node)]
                                                         : 0.0);
            const uint32_t rise = units(kLn2 * timing.highDrive * load), fall = units(kLn2 * timing.lowDrive * load);
            sim_.SetLoadDelays(static_cast<int32_t>(d), static_cast<int32_t>(k), rise, fall);
            loadDelays_[d].emplace_back(rise, fall);
        }
    }
}

int CRunDigitalSide::ReadConverterTiming(CThread& run, CCirRecord& element, int modelType,
                                         std::vector<double>& values, size_t& column)
{
    values.clear();
    column = 0;
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrTimingModel), modelType, &status);
    if (status || index < 0)
        return status;
    CModel* model = run.ResolveModelDefault(&element, modelType, index, &status);
    if (!model)
        return status ? status : kStatusAlreadyReported;
    values = CompleteTriples(*model, run.options);
    int selector = 0;
    if (const int failed = DelaySelector(run, element, selector))
        return failed;
    column = selector == 1 ? 0 : selector == 2 ? 1 : 2;
    return kStatusOk;
}

int CRunDigitalSide::AddAdc(CThread& run, CCirRecord& element)
{
    // Pins: the input, the reference, the ground, convert, status, over-range, then the data bits,
    // most significant first.
    const CDigitalDef* definition = run.DigitalDefOf(&element);
    const int bits = definition && !definition->params.empty() ? definition->params[0] : 0;
    if (bits < 1 || bits > 32 || element.pins.size() != static_cast<size_t>(6 + bits))
        return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
    CAdc adc;
    adc.element = &element;
    adc.bits = bits;
    if (const int status = AnalogNodeOf(run, element, 0, adc.input))
        return status;
    if (const int status = AnalogNodeOf(run, element, 1, adc.reference))
        return status;
    if (const int status = AnalogNodeOf(run, element, 2, adc.ground))
        return status;
    if (const int status = NodeOf(run, element, 3, adc.convert))
        return status;
    std::vector<int32_t> outputs(static_cast<size_t>(2 + bits), 0);
    for (size_t k = 0; k < 2; ++k)
        if (const int status = NodeOf(run, element, 4 + k, outputs[k]))
            return status;
    for (int k = 0; k < bits; ++k)
        if (const int status = NodeOf(run, element, static_cast<size_t>(6 + bits - 1 - k), outputs[static_cast<size_t>(2 + k)]))
            return status;
    // The delays: TPCS, TPSD, TPDS of the UADC model in the column of the delay selector.
    std::vector<double> values;
    size_t column = 0;
    if (const int status = ReadConverterTiming(run, element, kModelUAdc, values, column))
        return status;
    const auto at = [&](size_t first) { return first + column < values.size() ? values[first + column] : 0.0; };
    adc.tpcs = at(0);
    adc.tpsd = at(3);
    adc.tpds = at(6);
    CDigitalDeviceDesc source;
    source.kind = DeviceKind::kSource;
    source.outputs = std::move(outputs);
    source.name = "ADC";
    adc.device = sim_.AddDevice(std::move(source));
    if (adc.device < 0)
        return ReportElementError(&run, &element, kDigitalIndexRange, "node");
    timing_.emplace_back();
    adc_.push_back(adc);
    return kStatusOk;
}

int64_t CRunDigitalSide::AdcCode(const CThread& run, const CAdc& adc, bool* overRange) const
{
    const int64_t top = (int64_t{1} << adc.bits) - 1;
    const double span = Voltage(run, adc.reference) - Voltage(run, adc.ground);
    *overRange = false;
    if (span == 0.0)
        return top;
    const double c = std::floor((Voltage(run, adc.input) - Voltage(run, adc.ground)) * static_cast<double>(top + 1) / span + 0.5);
    *overRange = c < 0.0 || c > static_cast<double>(top);
    return static_cast<int64_t>(std::clamp(c, 0.0, static_cast<double>(top)));
}

void CRunDigitalSide::ConvertAdcsAtOperatingPoint(CThread& run)
{
    for (CAdc& adc : adc_) {
        bool over = false;
        adc.code = AdcCode(run, adc, &over);
        adc.previousCode = adc.code;
        sim_.SetSourceOutput(adc.device, 0, kStrong0);
        sim_.SetSourceOutput(adc.device, 1, kStrongX);
        for (int k = 0; k < adc.bits; ++k)
            sim_.SetSourceOutput(adc.device, 2 + k, (adc.code >> k) & 1 ? kStrong1 : kStrong0);
        adc.convertLevel = LevelOf(sim_.NodeState(adc.convert));
    }
}

int CRunDigitalSide::UpdateAdcs(CThread& run)
{
    const uint32_t now = run.tranLoop.pointUnits;
    for (CAdc& adc : adc_) {
        const int level = LevelOf(sim_.NodeState(adc.convert));
        const bool edge = adc.convertLevel == kLevel0 && level == kLevel1;
        adc.convertLevel = level;
        if (!edge)
            continue;
        bool over = false;
        adc.code = AdcCode(run, adc, &over);
        const bool changed = adc.code != adc.previousCode;
        adc.previousCode = adc.code;
        const uint32_t t1 = now + ToUnits(adc.tpcs, timeUnit_);
        const uint32_t t2 = t1 + ToUnits(adc.tpsd, timeUnit_);
        bool queued = sim_.QueueSourceChange(adc.device, 0, t1, kStrong1);
        if (adc.tpsd > 0.0)
            for (int k = 1; k < 2 + adc.bits; ++k)
                queued = queued && sim_.QueueSourceChange(adc.device, k, t1, kStrongX);
        if (adc.tpsd > 0.0 || changed)
            for (int k = 0; k < adc.bits; ++k)
                queued = queued && sim_.QueueSourceChange(adc.device, 2 + k, t2, (adc.code >> k) & 1 ? kStrong1 : kStrong0);
        queued = queued && sim_.QueueSourceChange(adc.device, 1, t2, over ? kStrong1 : kStrong0);
        queued = queued && sim_.QueueSourceChange(adc.device, 0, t2 + ToUnits(adc.tpds, timeUnit_), kStrong0);
        if (!queued)
            return Failure(run, kDigitalIndexRange);
    }
    return kStatusOk;
}

int CRunDigitalSide::AddDac(CThread& run, CCirRecord& element)
{
    // Pins: the output, the reference, the ground, then the inputs, most significant first.
    if (element.pins.size() < 4)
        return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
    int32_t out = 0, ref = 0, gnd = 0;
    if (const int status = AnalogNodeOf(run, element, 0, out))
        return status;
    if (const int status = AnalogNodeOf(run, element, 1, ref))
        return status;
    if (const int status = AnalogNodeOf(run, element, 2, gnd))
        return status;
    std::vector<int32_t> bits(element.pins.size() - 3, 0);
    for (size_t k = 0; k < bits.size(); ++k)
        if (const int status = NodeOf(run, element, k + 3, bits[k]))
            return status;
    // The switching time: TSW of the UDAC model in the column of the delay selector.
    double switching = kDacSwitchingWithoutModel;
    std::vector<double> values;
    size_t column = 0;
    if (const int status = ReadConverterTiming(run, element, kModelUDac, values, column))
        return status;
    if (column < values.size())
        switching = values[column];
    CDacHeader* header = nullptr;
    for (CDeviceHeader* family : run.deviceFamilies)
        if (family->familyIndex == kFamilyDac)
            header = dynamic_cast<CDacHeader*>(family);
    if (!header)
        return RefuseDacWithoutDigitalStates(run, element);
    header->inputs = &dacInputs_;
    CDacDevice* dac = NewDacDevice(run, out, ref, gnd, std::move(bits), switching);
    if (!dac)
        return kStatusOutOfMemory;
    return kStatusOk;
}

int CRunDigitalSide::SetUp(CThread& run)
{
    run_ = &run;
    active_ = false;
    stimuli_.clear();
    fixed_.clear();
    timing_.clear();
    dtoa_.clear();
    dtoaSaved_.clear();
    atod_.clear();
    adc_.clear();
    // The interfaces' step factor: 1 / max(20, 6 |log10 RELTOL| + 2).
    const double logTol = run.options.reltol > 0.0 ? std::log10(run.options.reltol) : -50.0;
    interfaceStepFactor_ = 1.0 / std::max(20.0, 6.0 * std::abs(logTol) + 2.0);
    const int32_t nodeCount = std::max<int32_t>(run.digitalNodeTotal, 0);
    sim_.Reset(nodeCount);
    run.digitalStates = nullptr;
    int result = kStatusOk;
    bool any = false;
    // The devices of the netlist, without its macro and subcircuit calls (a hierarchy's calls are
    // most of its elements).
    CDeviceElementsKeeping keeping(run.deviceElements);
    for (CCirRecord* element : keeping.Elements().Of(run.Circuit().objectList)) {
        if (!TakesPart(*element))
            continue;
        if (element->compKind == kCompKindDtoA || element->compKind == kCompKindAtoD) {
            any = true;
            const int status = element->compKind == kCompKindDtoA ? AddDtoA(run, *element) : AddAtoD(run, *element);

            if (status == kStatusOutOfMemory || status == kStatusStoppedByUser)
                return status;
            if (status && result == kStatusOk)
                result = status;
            continue;
        }
        // U lines' elements (kind 0) and drawn primitives, which the front end gave the definitions
        // of their lines; a drawn part of another section is not in this netlist.
        const bool drawn = IsDrawnDigitalPrimitive(*element);
        if (element->compKind != 0 && !drawn)
            continue;
        if (drawn && element->level == 1 && run.runSection >= 0 && element->section != run.runSection)
            continue;
        const CDigitalDef* definition = run.DigitalDefOf(element);
        if (!definition)
            continue;
        any = true;
        if (definition->type == "DAC" || definition->type == "ADC") {
            const int status = definition->type == "DAC" ? AddDac(run, *element) : AddAdc(run, *element);
            if (status == kStatusOutOfMemory || status == kStatusStoppedByUser)
                return status;
            if (status && result == kStatusOk)
                result = status;
            continue;
        }
        const CKindRow* row = FindKind(definition->type);
        const CPlaKind* pla = row ? nullptr : FindPlaKind(definition->type);
        const int status = row   ? AddPrimitive(run, *element, *definition, *row)
                           : pla ? AddPla(run, *element, *definition, *pla)
                                 : ReportElementError(&run, element, kMsgPrimitiveNotSimulated, definition->type.c_str());
        if (status == kStatusOutOfMemory || status == kStatusStoppedByUser)
            return status;
        if (status && result == kStatusOk)
            result = status;
    }
    // The fixed nodes "$D_HI", "$D_LO" and "$D_X" hold their states from the start of every run.
    const int32_t fixedNodes[3] = {run.digitalHiNode, run.digitalLoNode, run.digitalXNode};
    const StateWord fixedValues[3] = {kStrong1, kStrong0, kStrongX};
    for (int k = 0; k < 3; ++k)
        if (fixedNodes[k] >= 1 && fixedNodes[k] <= nodeCount) {
            CDigitalDeviceDesc source;
            source.kind = DeviceKind::kSource;
            source.outputs = {fixedNodes[k]};
            source.name = k == 0 ? "$D_HI" : k == 1 ? "$D_LO" : "$D_X";
            fixed_.push_back({sim_.AddDevice(std::move(source)), fixedValues[k]});
            timing_.emplace_back();
        }
    if (result != kStatusOk)
        return result;
    sim_.Finish();
    active_ = any || nodeCount > 0;
    if (active_)
        run.digitalStates = reinterpret_cast<int16_t*>(const_cast<StateWord*>(sim_.States().data()));
    return kStatusOk;
}

int CRunDigitalSide::Failure(CThread& run, int status)
{
    if (status == kDigitalNoConvergence) {
        const double unit = run.breakpointTimeUnit > 0.0 ? run.breakpointTimeUnit : 0.0;
        std::string text;
        WaitDialog(&run, 0, "KE", &text, kMsgNoConvergence, static_cast<double>(sim_.FailureTime()) * unit);
        ShowRunFailureText(run, text);
        return kStatusAlreadyReported;
    }
    if (status == kDigitalStopped)
        return kStatusStoppedByUser;
    if (status == kDigitalIndexRange) {
        WaitDialog(&run, 0, "E", kDigitalIndexRange, "event");
        return kStatusAlreadyReported;
    }
    return status;
}

// The propagation delays of a timing model in one column: at(first) is the value of the triple
// that starts at parameter first, in units. The model's first value is set by the caller.
template <typename At>
CDeviceDelays ColumnDelays(int modelType, const At& at)
{
    CDeviceDelays delays;
    switch (modelType) {
    case kModelUGate:
    case kModelUTGate:
        delays.rise = at(0);
        delays.fall = at(3);
        if (modelType == kModelUTGate) {
            delays.toZFromLow = at(6);
            delays.toZFromHigh = at(9);
            delays.fromZToLow = at(12);
            delays.fromZToHigh = at(15);
        }
        break;
    case kModelUDly:
        delays.rise = delays.fall = at(0);
        break;
    case kModelUPld:
        delays.rise = at(0);
        delays.fall = at(3);
        break;
    case kModelUEff:
        delays.presetRise = at(0);
        delays.presetFall = at(3);
        delays.clockRise = delays.dataRise = at(9);
        delays.clockFall = delays.dataFall = at(12);
        break;
    case kModelUGff:
        delays.presetRise = at(0);
        delays.presetFall = at(3);
        delays.clockRise = at(9);
        delays.clockFall = at(12);
        delays.dataRise = at(15);
        delays.dataFall = at(18);
        break;
    default:
        break;
    }
    return delays;
}

// Every device's delays and timing limits in units of the time unit, in the column of its delay
// selector (worst case: the maximum column, with the minimum beside it).
void CRunDigitalSide::ConvertDelays(CThread& run, double unit)
{
    for (int32_t d = 0; d < sim_.DeviceCount(); ++d) {
        const CTiming& timing = timing_[static_cast<size_t>(d)];
        if (timing.seconds.empty())
            continue;
        const int column = timing.selector == 1 ? 0 : timing.selector == 2 ? 1 : 2;
        const auto in = [&](size_t first, int c) {
            return first + static_cast<size_t>(c) < timing.seconds.size()
                       ? ToUnits(timing.seconds[first + static_cast<size_t>(c)], unit)
                       : 0u;
        };
        const auto at = [&](size_t first) { return in(first, column); };
        // Worst case (selector 4): the maximum column above and the minimum column beside it.
        CDigitalDeviceDesc& desc = const_cast<CDigitalDeviceDesc&>(sim_.Device(d));
        desc.worstCase = timing.selector == 4;
        desc.earliest = ColumnDelays(timing.modelType, [&](size_t first) { return in(first, 0); });
        CDeviceDelays delays = ColumnDelays(timing.modelType, at);
        delays.first = desc.earliest.first = timing.seconds.empty() ? 0 : ToUnits(timing.seconds[0], unit);
        if (timing.modelType == kModelUEff) {
            CTimingLimits& limits = desc.limits;
            limits.presetWidth = at(6);
            limits.clockLowWidth = at(15);
            limits.clockHighWidth = at(18);
            limits.setup = at(21);
            limits.presetSetup = at(24);
            limits.hold = at(27);
        } else if (timing.modelType == kModelUGff) {
            CTimingLimits& limits = desc.limits;
            limits.presetWidth = at(6);
            limits.clockHighWidth = at(21);
            limits.setup = at(24);
            limits.presetSetup = at(27);
            limits.hold = at(30);
        }
        desc.delays = delays;
    }
    for (int32_t d = 0; d < sim_.DeviceCount(); ++d)
        if (const auto& expression = sim_.Device(d).expression)
            ConvertExpressionTimes(*expression, unit, run.options.digmntyscale, run.options.digtymxscale);
}

int CRunDigitalSide::Start(CThread& run, bool transient)
{
    CDigitalOptions options;
    options.itl1 = std::max(run.options.itl1, 1);
    options.overdrive = run.options.digovrdrv;
    options.pulseRejection = run.options.digpulsereject != 0;
    options.initialFlipFlopState = run.options.diginitstate;
    sim_.SetOptions(options);
    // The time unit of the run: Tmax · 1e-9 s, and 1e-9 s for runs without a positive end time
    // (operating points, AC and DC sweeps), so every conversion has a positive unit.
    const double unit = run.breakpointTimeUnit > 0.0 ? run.breakpointTimeUnit : 1e-9;
    // A pseudo-transient run is an operating point: the stimuli hold their values at the start, as
    // the analog sources do, and nothing of their patterns is generated or queued over its stretched
    // span (a clock over 1e5 times the run's Tmax queued millions of events at T=0 before the first
    // step).
    const bool queues = transient && !run.engine.setUp.pseudoTransient;
    const double tmax = queues && run.tmax > 0.0 ? run.tmax : 0.0;
    ConvertDelays(run, unit);
    SetLoadDelays(unit);
    sim_.SetJournaling(false);
    sim_.SetEventTimeSink(nullptr, nullptr);
    run_ = &run;
    warningCount_ = 0;
    timeUnit_ = unit;
    transient_ = transient;
    sim_.SetTimingSink(
        [](void* context, const CTimingViolation& violation) {
            static_cast<CRunDigitalSide*>(context)->ReportTimingViolation(violation);
        },
        this);
    sim_.StartRun();
    for (const CFixedNode& fixed : fixed_)
        sim_.SetSourceOutput(fixed.device, 0, fixed.value);
    // The interfaces' resistors go with the run's devices; a run that starts after they were
    // released has no interfaces to drive.
    std::erase_if(dtoa_, [&run](const CDtoA& dtoa) {
        return !run.deviceFamilies.resistor.ContainsDevice(dtoa.rlow) ||
               !run.deviceFamilies.resistor.ContainsDevice(dtoa.rhigh);
    });
    for (CDtoA& dtoa : dtoa_)
        TakeDtoARow(dtoa, dtoa.startRow, 0.0, false);
    dtoaSaved_ = dtoa_;
    for (CAtoD& atod : atod_) {
        atod.row = atod.startRow;
        atod.hazard = false;
    }
    eventSink_ = {&run, kStatusOk};
    if (transient)
        sim_.SetEventTimeSink(
            [](void* context, uint32_t time) {
                auto* sink = static_cast<CEventSink*>(context);
                sink->status = AddBreakpoint(*sink->run, time, 0, 0, kBreakpointDigital, -1, 0, 0);
                return sink->status;
            },
            &eventSink_);
    sim_.SetBreakPoll([](void*) { return CheckUserBreak(1) == kEscapeKey; }, nullptr);
    // The stimuli: values at the start go into the nodes; later ones are queued (transient only). A
    // transient that goes on from the state of an earlier run takes them from there (TakeState).
    const bool carried = transient && (run.newton.stateVariablesMode == kStateVariablesRead || run.loadOpRequest);
    for (CStimulus& stimulus : stimuli_) {
        stimulus.patternStart = 0.0;
        if (!carried)
            if (const int status = QueueStimulus(run, stimulus, 0.0, 0, tmax, queues))
                return status;
    }
    sim_.SetJournaling(transient);
    eventsSeen_ = 0;
    return kStatusOk;
}

int CRunDigitalSide::QueueStimulus(CThread& run, const CStimulus& stimulus, double from, uint32_t base, double tmax,
                                   bool transient)
{
    const double unit = timeUnit_;
    std::vector<CStimChange> changes;
    // Esc or a stop signal ends a long generation; the stop is the run's, not an error of the part.
    const auto stopPoll = [] { return CheckUserBreak(1) == kEscapeKey || UserBreak.stopFlag1 != 0; };
    const int failed =
        GenerateStimulus(stimulus.program, from + tmax, static_cast<uint32_t>(run.options.seed), changes, stopPoll);
    if (failed == kStatusStoppedByUser)
        return failed;
    if (failed)
        return ReportElementError(&run, stimulus.element, failed, "");
    const CDigitalDeviceDesc& desc = sim_.Device(stimulus.device);
    std::vector<char> emitted(desc.outputs.size(), 0);   // a pin's first value comes without load delay
    const std::vector<std::pair<uint32_t, uint32_t>>* loads =
        static_cast<size_t>(stimulus.device) < loadDelays_.size() ? &loadDelays_[static_cast<size_t>(stimulus.device)]
                                                                  : nullptr;
    for (const CStimChange& change : changes) {
        const int level = change.state == 'Z' ? kLevelX : LevelOfChar(change.state) == kIllegalStateChar
                                                               ? int{kLevelX}
                                                               : LevelOfChar(change.state);
        const int strength = change.state == 'Z' ? 0
                             : FinalLevel(level) == kLevel0 ? desc.lowStrength
                                                            : desc.highStrength;
        const StateWord word = MakeWord(level == kLevelUnknownRead ? kLevelX : level, strength);
        const auto pin = static_cast<size_t>(change.pin);
        const bool later = pin < emitted.size() && emitted[pin];
        if (pin < emitted.size())
            emitted[pin] = 1;
        uint32_t delay = 0;
        if (ToUnits(change.time, unit) > 0 && later && loads && pin < loads->size() && strength > 0) {
            // The output's load slows the change: towards 1 by its rise delay, towards 0 by its
            // fall delay, towards X by the larger.
            const int settled = FinalLevel(level);
            const auto [rise, fall] = (*loads)[pin];
            delay = settled == kLevel1 ? rise : settled == kLevel0 ? fall : std::max(rise, fall);
        }
        // When the change reaches its node, from the run's start; a change that reached it by the
        // pattern time the run starts at is in the state it starts from.
        uint32_t units = 0;
        if (change.time >= from) {
            units = ToUnits(change.time - from, unit);
            units = units > UINT32_MAX - delay ? UINT32_MAX : units + delay;
        } else if (const uint32_t past = ToUnits(from - change.time, unit); delay > past) {
            units = delay - past;
        }
        if (units == 0 || !transient) {
            if (from == 0.0 && change.time <= 0.0)
                sim_.SetSourceOutput(stimulus.device, change.pin, word);
            continue;
        }
        units = units > UINT32_MAX - base ? UINT32_MAX : units + base;
        if (units > kRunEnd)
            continue;
        eventSink_.status = kStatusOk;
        if (!sim_.QueueSourceChange(stimulus.device, change.pin, units, word))
            return eventSink_.status != kStatusOk ? eventSink_.status : Failure(run, kDigitalIndexRange);
    }
    return kStatusOk;
}

// A violation of a CONSTRAINT or PINDLY check clause: its block, then the clause's MESSAGE line
// when it has one, then a blank line.
void CRunDigitalSide::ReportClauseViolation(CTextFile& out, const CTimingViolation& violation)
{
    if (violation.device < 0 || violation.device >= sim_.DeviceCount())
        return;
    const CDigitalDeviceDesc& desc = sim_.Device(violation.device);
    if (!desc.expression || static_cast<size_t>(violation.clause) >= desc.expression->clauses.size())
        return;
    const CExpressionDevice& program = *desc.expression;
    const CCheckClause& clause = program.clauses[static_cast<size_t>(violation.clause)];
    const std::string node = violation.name >= 0 && static_cast<size_t>(violation.name) < program.names.size()
                                 ? program.names[static_cast<size_t>(violation.name)].name
                                 : std::string();
    const double now = violation.now * timeUnit_;
    const double required = violation.required * timeUnit_;
    const double measured = (violation.now - violation.earlier) * timeUnit_;
    struct CLines {
        TimingCheck check;
        const char* title;
        const char* limit;
        const char* quantity;
    };
    static constexpr CLines kLines[] = {
        {TimingCheck::kClauseSetup, "Setup time violation at t=%g\n", "Minimum setup time is %g\n", "setup time"},
        {TimingCheck::kClauseSetupLow, "Setup time low violation at t=%g\n", "Minimum setup time low is %g\n", "setup time"},
        {TimingCheck::kClauseSetupHigh, "Setup time high violation at t=%g\n", "Minimum setup time high is %g\n",
         "setup time"},
        {TimingCheck::kClauseHold, "*Hold time violation at t=%g\n", "Minimum hold time is %g\n", "hold time"},
        {TimingCheck::kClauseHoldLow, "Hold time low violation at t=%g\n", "Minimum hold time low is %g\n", "hold time"},
        {TimingCheck::kClauseHoldHigh, "Hold time high violation at t=%g\n", "Minimum hold time high is %g\n", "hold time"},
        {TimingCheck::kClauseWidthLow, "Width low violation at t=%g\n", "Minimum low width is %g\n", "width"},
        {TimingCheck::kClauseWidthHigh, "Width high violation at t=%g\n", "Minimum high width is %g\n", "width"},
        {TimingCheck::kClauseMaxFrequency, "Maximum frequency violation at t=%g\n", "Minimum period is %g\n", "period"},
        {TimingCheck::kClauseMinFrequency, "Minimum frequency violation at t=%g\n", "Maximum period is %g\n", "period"},
        {TimingCheck::kClauseGeneral, "General violation at t=%g\n", nullptr, nullptr},
    };
    out.Write("\nDigital Warning\n");
    for (const CLines& lines : kLines) {
        if (lines.check != violation.check)
            continue;
        out.Printf(lines.title, now);
        out.Printf("Device %s\n", desc.name.c_str());
        // Nothing of a protected body's check: neither its node, its limit nor its message.
        if (desc.insideProtected) {
            out.Write("\n");
            return;
        }
        if (lines.limit) {
            out.Printf(lines.limit, required);
            out.Printf("Node %s, measured %s was %g\n", node.c_str(), lines.quantity, measured);
        }
    }
    if (!clause.message.empty())
        out.Printf("%s\n", clause.message.c_str());
    out.Write("\n");
}

bool CRunDigitalSide::CanReportDigitalWarning() const
{
    if (!run_ || run_->options.nooutmsg)
        return false;
    return !(run_->options.digerrlimit > 0 && warningCount_ >= run_->options.digerrlimit);
}

void CRunDigitalSide::ReportTimingViolation(const CTimingViolation& violation)
{
    // A violation past the limit (or with warnings off) still happened; it is only not written.
    if (!CanReportDigitalWarning())
        return;
    ++warningCount_;
    CTextFile* out = run_->reportStream;
    if (!out)
        return;
    if (violation.clause >= 0) {
        ReportClauseViolation(*out, violation);
        return;
    }
    const double b = violation.now * timeUnit_;
    // A time a continued run carries from before its start wraps below 0 (the difference is kept).
    const double c = static_cast<int32_t>(violation.earlier) * timeUnit_;
    const double v = violation.required * timeUnit_;
    const double measured = (violation.now - violation.earlier) * timeUnit_;
    const char* pin = "Pin name error";
    switch (violation.pin) {
    case TimingPin::kJ: pin = "J input"; break;
    case TimingPin::kK: pin = "K input"; break;
    case TimingPin::kPreset: pin = "Preb input"; break;
    case TimingPin::kClear: pin = "Clrb input"; break;
    case TimingPin::kD: pin = "D input"; break;
    case TimingPin::kS: pin = "S input"; break;
    case TimingPin::kR: pin = "R input"; break;
    case TimingPin::kNone: break;
    }
    const std::string& device = violation.device >= 0 && violation.device < sim_.DeviceCount()
                                    ? sim_.Device(violation.device).name
                                    : std::string();
    out->Write("\nDigital Warning\n");
    const auto deviceLine = [&] { out->Printf("Device %s\n", device.c_str()); };
    // A part inside a protected body: the kind of check and when, its call, and none of its times.
    if (violation.device >= 0 && violation.device < sim_.DeviceCount() &&
        sim_.Device(violation.device).insideProtected) {
        out->Printf("Timing violation at t=%g\n", b);
        deviceLine();
        return;
    }
    const DeviceKind kind = violation.device >= 0 && violation.device < sim_.DeviceCount()
                                ? sim_.Device(violation.device).kind
                                : DeviceKind::kDff;
    if (kind == DeviceKind::kSrff || kind == DeviceKind::kDltch) {
        // A gated latch: the gate's width, data and preset/clear setup at its fall, data hold.
        const bool preset = violation.pin == TimingPin::kPreset;
        switch (violation.check) {
        case TimingCheck::kPresetWidth:
            out->Printf("%s width violation at t=%g\n", preset ? "Preb" : "Clrb", b);
            deviceLine();
            out->Printf("Required %s width is %g\n", preset ? "preb" : "clrb", v);
            out->Printf("Measured %s width is %g\n", preset ? "preb" : "clrb", measured);
            break;
        case TimingCheck::kClockHighWidth:
        case TimingCheck::kClockLowWidth:
            out->Printf("Gate width violation at t=%g\n", b);
            deviceLine();
            out->Printf("Required gate width is %g\n", v);
            out->Printf("Measured gate width is %g\n", measured);
            break;
        case TimingCheck::kSetup:
            out->Printf("Data setup time violation at t=%g\n", b);
            deviceLine();
            out->Printf("Required data setup time is %g\n", v);
            out->Printf("Measured data setup time is %g\n", measured);
            break;
        case TimingCheck::kPresetSetup:
            out->Printf("%s setup violation at t=%g\n", preset ? "Preb" : "Clrb", b);
            deviceLine();
            out->Printf("Required %s setup is %g\n", preset ? "preb" : "clrb", v);
            out->Printf("Measured %s setup is %g\n", preset ? "preb" : "clrb", measured);
            break;
        case TimingCheck::kHold:
            out->Printf("Data hold violation at t=%g\n", b);
            deviceLine();
            out->Printf("Clock changed at %g\n", c);
            out->Printf("%s changed at %g\n", pin, b);
            out->Printf("Required data hold time is %g\n", v);
            out->Printf("Measured data hold time is %g\n", measured);
            break;
        default:   // the check clauses are written by ReportClauseViolation
            break;
        }
        return;
    }
    switch (violation.check) {
    case TimingCheck::kPresetWidth:
        out->Printf("%s width violation at t=%g\n", pin, b);
        deviceLine();
        out->Printf("Required %s width is %g\n", pin, v);
        out->Printf("Measured %s width is %g\n", pin, measured);
        break;
    case TimingCheck::kClockLowWidth:
        out->Printf("Minimum clock width low violation at t=%g\n", b);
        deviceLine();
        out->Printf("Required minimum clock low width is %g\n", v);
        out->Printf("Measured minimum clock low width is %g\n", measured);
        break;
    case TimingCheck::kClockHighWidth:
        out->Printf("Minimum clock width high violation at t=%g\n", b);
        deviceLine();
        out->Printf("Required minimum clock high width is %g\n", v);
        out->Printf("Measured minimum clock high width is %g\n", measured);
        break;
    case TimingCheck::kSetup:
        out->Printf("%s setup time violation at t=%g\n", pin, b);
        deviceLine();
        out->Printf("%s changed at %g\n", pin, c);
        out->Printf("Required %s setup time is %g\n", pin, v);
        out->Printf("Measured %s setup time is %g\n", pin, measured);
        break;
    case TimingCheck::kPresetSetup:
        out->Printf("%s setup violation at t=%g\n", pin, b);
        deviceLine();
        out->Printf("Required %s setup is %g\n", pin, v);
        out->Printf("Measured %s setup is %g\n", pin, measured);
        break;
    case TimingCheck::kHold:
        out->Printf("%s hold violation at t=%g\n", pin, b);
        deviceLine();
        out->Printf("Clock changed at %g\n", c);
        out->Printf("%s changed at %g\n", pin, b);
        out->Printf("Required %s hold time is %g\n", pin, v);
        out->Printf("Measured %s hold time is %g\n", pin, measured);
        break;
    default:
        break;
    }
}

void CRunDigitalSide::ReportAtoDHazard(CThread& run, const CAtoD& atod, double voltage)
{
    if (!CanReportDigitalWarning())
        return;
    ++warningCount_;
    CTextFile* out = run.reportStream;
    if (!out)
        return;
    bool inside = false;
    const std::string name = atod.element ? MessageName(run, *atod.element, inside) : std::string();
    out->Write("\nDigital Warning\n");
    out->Write("Input voltage hazard on ATOD interface device ");
    out->Printf("%s.\n", name.c_str());
    // The node and its voltage inside a protected body are not shown.
    if (inside) {
        out->Printf("At T=%3.3e\n", run.time);
        return;
    }
    out->Printf("Analog input node %s is at %3.3e volts at T=%3.3e\n", run.GetNodeName(atod.input, -1, 0).c_str(),
                voltage, run.time);
}

int CRunDigitalSide::PrepareRun(CThread& run) { return Start(run, false); }

int CRunDigitalSide::PrepareTransient(CThread& run)
{
    // A circuit without analog unknowns runs on the digital side alone.
    run.newton.digitalOnly = run.engine.setUp.matrixSize <= 0 ? 1 : 0;
    return Start(run, true);
}

int CRunDigitalSide::RunEvents(CThread& run)
{
    if (run.engine.setUp.analysisMode != kAnalysisModeTransient || run.engine.setUp.pseudoTransient) {
        // The operating point (also the points of a pseudo-transient run, which is one): the A/D
        // inputs of this iterate, the digital side settled at once,
        // the D/A interfaces at their new states; a D/A change asks the Newton loop for another
        // iteration.
        sim_.SetJournaling(false);
        if (const int status = SampleAtoD(run, true))
            return status;
        if (const int status = sim_.SettleOperatingPoint())
            return Failure(run, status);
        if (!adc_.empty()) {
            ConvertAdcsAtOperatingPoint(run);
            if (const int status = sim_.SettleOperatingPoint())
                return Failure(run, status);
        }
        std::vector<int> rows;
        for (const CDtoA& dtoa : dtoa_)
            rows.push_back(dtoa.row);
        if (const int status = UpdateDtoA(0.0, false))
            return status;
        for (size_t k = 0; k < dtoa_.size(); ++k)
            if (dtoa_[k].row != rows[k])
                ++run.newton.nonConvergenceCount;
        return kStatusOk;
    }
    sim_.SetJournaling(true);
    // A point on a digital breakpoint takes the changes its breakpoint was merged from: a change
    // queued within the merge distance after an earlier breakpoint had its breakpoint moved onto
    // that one (AddBreakpoint), and no point is made at its own time.
    const uint32_t merged = run.tranLoop.pointKind == kPointDigital ? kBreakpointMergeUnits : 0;
    const int status = sim_.ProcessUntil(run.tranLoop.pointUnits, merged);
    if (status)
        return Failure(run, status);
    if (sim_.EventCount() != eventsSeen_) {
        eventsSeen_ = sim_.EventCount();
        // The point is solved and kept as an analog point, so what the events changed is stored.
        run.newton.digitalEventFlags[0] = 1;
        if (const int failed = UpdateDtoA(run.time, true))
            return failed;
    }
    return kStatusOk;
}

bool CRunDigitalSide::TurnSwitch(CThread& run, const CCirRecord& element, bool on)
{
    if (!active_ || !transient_)
        return false;
    for (const CStimulus& stimulus : stimuli_)
        if (stimulus.element == &element)
            return sim_.QueueSourceChange(stimulus.device, 0, run.tranLoop.pointUnits, on ? kStrong1 : kStrong0);
    return false;
}

int CRunDigitalSide::AcceptPoint(CThread& run)
{
    // The A/D interfaces read the accepted voltages; what their states change is evaluated now and
    // belongs to this point.
    sampleAccepted_ = true;
    const int sampled = SampleAtoD(run, run.tranLoop.acceptedCount <= 1);
    sampleAccepted_ = false;
    if (sampled)
        return sampled;
    if (const int status = UpdateAdcs(run))
        return status;
    if (const int status = UpdateDtoA(run.time, true))
        return status;
    eventsSeen_ = sim_.EventCount();
    sim_.Accept();
    dtoaSaved_ = dtoa_;
    return kStatusOk;
}

void CRunDigitalSide::RejectPoint(CThread&)
{
    sim_.Undo();
    dtoa_ = dtoaSaved_;
}

// ---- the state-variables file ----
// The table of the sources with a state of their own, in this order:
//  - each stimulus: one entry per output (its device, the output, 0; the pattern time the run
//    stands at): a continued run queues the pattern from there;
//  - each ADC: one entry (its device, the low and high 32 bits of the last code converted);
//  - each A/D interface: one entry (its device, the row of its last state, 1 once its input was
//    warned outside every range);
//  - each D/A interface: two entries (its digital node, its row, 0 for the low resistance and 1 for
//    the high one; the resistance now) and one transition (its node, its row, 0, 0, the start and
//    the end of its ramp, relative to the run's time, 0 when not after it).
// The first value of every record names what it belongs to, so that a file of another circuit of
// the same sizes is refused.

void CRunDigitalSide::ShapeState(CLogicState& state) const
{
    for (std::vector<uint16_t>& words : state.nodeArrays)
        words.assign(static_cast<size_t>(sim_.NodeCount()) + 1, 0);
    for (std::vector<uint16_t>& words : state.outputArrays)
        words.assign(static_cast<size_t>(sim_.OutputCount()) + 1, 0);
    state.events.clear();
    state.sources.clear();
    for (const CStimulus& stimulus : stimuli_)
        state.sources.push_back({std::vector<CLogicSourceEntry>(sim_.Device(stimulus.device).outputs.size()), {}});
    for (size_t k = 0; k < adc_.size() + atod_.size(); ++k)
        state.sources.push_back({std::vector<CLogicSourceEntry>(1), {}});
    for (size_t k = 0; k < dtoa_.size(); ++k)
        state.sources.push_back({std::vector<CLogicSourceEntry>(2), std::vector<CLogicSourceTransition>(1)});
    if (HasTimingTable())
        state.sources.push_back({std::vector<CLogicSourceEntry>(sim_.TimingEntries().size() + WindowEntries()), {}});
}

// The timing table's entries: values[0] what the entry holds (CDigitalSimulator::TimingEntry, or
// kWindowEntry), values[1] a level, count, code or flag as it is, values[2] 1 for a time that is
// none yet (or no window ahead); number a time relative to the run's time, in its units (the
// history's times before it, a window's start after it).
constexpr int32_t kWindowEntry = 4;

void CRunDigitalSide::SaveTiming(const CDigitalSimulator::CCarriedState& carried, uint32_t now,
                                 CLogicSource& table) const
{
    using Entry = CDigitalSimulator::TimingEntry;
    const std::vector<Entry>& kinds = sim_.TimingEntries();
    for (size_t i = 0; i < kinds.size(); ++i) {
        CLogicSourceEntry& entry = table.outputs[i];
        const uint32_t raw = carried.timing[i];
        entry.values[0] = static_cast<int32_t>(kinds[i]);
        if (kinds[i] == Entry::kValue)
            entry.values[1] = static_cast<int32_t>(raw);
        else if ((kinds[i] == Entry::kTimeOrNoneMax && raw == std::numeric_limits<uint32_t>::max()) ||
                 (kinds[i] == Entry::kTimeOrNoneZero && raw == 0))
            entry.values[2] = 1;
        else
            entry.number = static_cast<int32_t>(raw - now);   // the history lies before now
    }
    for (size_t k = 0; k < WindowEntries(); ++k) {
        CLogicSourceEntry& entry = table.outputs[kinds.size() + k];
        const uint32_t start = k < carried.windowStart.size() ? carried.windowStart[k] : 0;
        entry.values[0] = kWindowEntry;
        if (static_cast<int32_t>(start - now) > 0)
            entry.number = static_cast<int32_t>(start - now);
        else
            entry.values[2] = 1;   // a window that opened already: none ahead
    }
}

bool CRunDigitalSide::TimingFits(const CLogicSource& table) const
{
    using Entry = CDigitalSimulator::TimingEntry;
    const std::vector<Entry>& kinds = sim_.TimingEntries();
    constexpr double kSpan = 2147483647.0;   // the checks measure differences below 2^31 units
    for (size_t i = 0; i < table.outputs.size(); ++i) {
        const CLogicSourceEntry& entry = table.outputs[i];
        const bool window = i >= kinds.size();
        const int32_t kind = window ? kWindowEntry : static_cast<int32_t>(kinds[i]);
        const bool none = entry.values[2] == 1;
        if (entry.values[0] != kind || (entry.values[2] != 0 && !none) || !std::isfinite(entry.number) ||
            entry.number != std::floor(entry.number))
            return false;
        if (!window && kinds[i] == Entry::kValue) {
            if (none || entry.number != 0.0)
                return false;
        } else if (window) {
            if (!(entry.number >= 0.0 && entry.number <= kSpan) || entry.values[1] != 0)
                return false;
        } else if ((none && kinds[i] == Entry::kTime) || !(entry.number <= 0.0 && entry.number >= -kSpan) ||
                   entry.values[1] != 0) {
            return false;
        }
    }
    return true;
}

void CRunDigitalSide::TakeTiming(const CLogicSource& table, uint32_t now, double scale,
                                 CDigitalSimulator::CCarriedState& carried) const
{
    using Entry = CDigitalSimulator::TimingEntry;
    const std::vector<Entry>& kinds = sim_.TimingEntries();
    // A time before this run's start wraps below 0: the checks measure differences modulo 2^32.
    const auto at = [&](double relative) {
        return static_cast<uint32_t>(static_cast<int64_t>(now) + std::llround(relative * scale));
    };
    carried.timing.assign(kinds.size(), 0);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const CLogicSourceEntry& entry = table.outputs[i];
        uint32_t& raw = carried.timing[i];
        switch (kinds[i]) {
        case Entry::kValue:
            raw = static_cast<uint32_t>(entry.values[1]);
            break;
        case Entry::kTime:
            raw = at(entry.number);
            break;
        case Entry::kTimeOrNoneMax:
            raw = entry.values[2] ? std::numeric_limits<uint32_t>::max() : at(entry.number);
            // A time that lands on "none" is taken one unit earlier.
            if (!entry.values[2] && raw == std::numeric_limits<uint32_t>::max())
                --raw;
            break;
        case Entry::kTimeOrNoneZero:
            raw = entry.values[2] ? 0 : at(entry.number);
            if (!entry.values[2] && raw == 0)
                raw = std::numeric_limits<uint32_t>::max();
            break;
        }
    }
    carried.windowStart.clear();
    for (size_t k = 0; k < WindowEntries(); ++k) {
        const CLogicSourceEntry& entry = table.outputs[kinds.size() + k];
        carried.windowStart.push_back(entry.values[2] ? 0 : at(entry.number));
    }
}

void CRunDigitalSide::SaveState(CThread& run, CLogicState& state)
{
    ShapeState(state);
    const CDigitalSimulator::CCarriedState carried = sim_.SaveState();
    state.nodeArrays[0] = carried.nodeCurrent;
    state.nodeArrays[1] = carried.nodePrevious;
    state.nodeArrays[2] = carried.nodeShown;
    state.outputArrays[0] = carried.outputCurrent;
    state.outputArrays[1] = carried.outputPending;
    const uint32_t now = ToUnits(run.time, timeUnit_);
    // Queued times reach at most two run spans (2e9 units) past the start, so every one fits.
    const auto relative = [now](uint32_t time) { return static_cast<int32_t>(time > now ? time - now : 0); };
    for (const CDigitalSimulator::CQueuedChange& change : carried.changes)
        state.events.push_back({relative(change.time), {change.output, change.value, sim_.OutputNode(change.output)}});
    size_t at = 0;
    for (const CStimulus& stimulus : stimuli_) {
        std::vector<CLogicSourceEntry>& entries = state.sources[at++].outputs;
        for (size_t k = 0; k < entries.size(); ++k)
            entries[k] = {{stimulus.device, static_cast<int32_t>(k), 0}, stimulus.patternStart + run.time};
    }
    for (const CAdc& adc : adc_)
        state.sources[at++].outputs[0] = {
            {adc.device, static_cast<int32_t>(adc.previousCode & 0xffffffff), static_cast<int32_t>(adc.previousCode >> 32)},
            0.0};
    for (const CAtoD& atod : atod_)
        state.sources[at++].outputs[0] = {{atod.device, atod.row, atod.hazard ? 1 : 0}, 0.0};
    const auto units = [this](double seconds) {
        return static_cast<int32_t>(std::min(ToUnits(seconds, timeUnit_), kRunEnd));
    };
    for (const CDtoA& dtoa : dtoa_) {
        CLogicSource& source = state.sources[at++];
        const double a = RampShare(dtoa, run.time);
        source.outputs[0] = {{dtoa.digitalNode, dtoa.row, 0}, (dtoa.oldLow - dtoa.newLow) * a + dtoa.newLow};
        source.outputs[1] = {{dtoa.digitalNode, dtoa.row, 1}, (dtoa.oldHigh - dtoa.newHigh) * a + dtoa.newHigh};
        source.transitions[0] = {{dtoa.digitalNode, dtoa.row, 0, 0, units(dtoa.changeTime - run.time),
                                  units(dtoa.changeTime + dtoa.switching - run.time)}};
    }
    if (HasTimingTable())
        SaveTiming(carried, now, state.sources[at]);
}

bool CRunDigitalSide::StateFits(const CLogicState& state, double span) const
{
    // A transient walks a stimulus's pattern from its start to where the file left it: a place
    // beyond this many spans of the run is no chain of runs of this circuit (and would take for
    // ever). Outside a transient the pattern is not walked.
    constexpr double kMaxPatternSpans = 1e4;
    const double latest = transient_ ? kMaxPatternSpans * std::max(span, 0.0) : std::numeric_limits<double>::max();
    for (const CLogicEventRecord& event : state.events)
        if (event.time < 0 || event.fields[0] < 0 || event.fields[0] >= sim_.OutputCount() ||
            event.fields[2] != sim_.OutputNode(event.fields[0]))
            return false;
    size_t at = 0;
    for (const CStimulus& stimulus : stimuli_)
        for (const CLogicSourceEntry& entry : state.sources[at++].outputs)
            if (entry.values[0] != stimulus.device || !(entry.number >= 0.0 && entry.number <= latest))
                return false;
    for (const CAdc& adc : adc_)
        if (state.sources[at++].outputs[0].values[0] != adc.device)
            return false;
    for (const CAtoD& atod : atod_) {
        const int32_t* values = state.sources[at++].outputs[0].values;
        if (values[0] != atod.device || values[1] < -1 || values[1] >= static_cast<int32_t>(atod.rows.size()))
            return false;
    }
    for (const CDtoA& dtoa : dtoa_) {
        const CLogicSource& source = state.sources[at++];
        for (const CLogicSourceEntry& entry : source.outputs)
            if (entry.values[0] != dtoa.digitalNode || entry.values[1] < 0 ||
                entry.values[1] >= static_cast<int32_t>(dtoa.rows.size()) || !(entry.number > 0.0 && entry.number < 1e30))
                return false;
        if (source.transitions[0].values[0] != dtoa.digitalNode || source.transitions[0].values[5] < 0)
            return false;
    }
    return !HasTimingTable() || TimingFits(state.sources[at]);
}

int CRunDigitalSide::TakeState(CThread& run, const CLogicState& state)
{
    if (!StateFits(state, run.tmax))
        return kMsgObsoleteStateFile;
    // The writing run's times, in this run's units from its start.
    const uint32_t now = ToUnits(run.time, timeUnit_);
    const double scale = timeUnit_ > 0.0 && state.timeUnit > 0.0 ? state.timeUnit / timeUnit_ : 1.0;
    const auto later = [&](int32_t relative) { return static_cast<double>(now) + std::round(relative * scale); };
    CDigitalSimulator::CCarriedState carried;
    carried.nodeCurrent = state.nodeArrays[0];
    carried.nodePrevious = state.nodeArrays[1];
    carried.nodeShown = state.nodeArrays[2];
    carried.outputCurrent = state.outputArrays[0];
    carried.outputPending = state.outputArrays[1];
    // Outside a transient the words are the start of the operating point; nothing is queued.
    // The simulator queues nothing beyond two run spans from the start; neither is a change of the
    // file that lands there in this run's units.
    if (transient_)
        for (const CLogicEventRecord& event : state.events)
            if (const double time = later(event.time); time <= 2.0 * kRunEnd)
                carried.changes.push_back(
                    {static_cast<uint32_t>(time), event.fields[0], static_cast<StateWord>(event.fields[1])});
    // The timing history and the windows: outside a transient, as a fresh run has them.
    const CDigitalSimulator::CCarriedState fresh = sim_.SaveState();
    carried.timing = fresh.timing;
    carried.windowStart = fresh.windowStart;
    if (transient_ && HasTimingTable())
        TakeTiming(state.sources.back(), now, scale, carried);
    if (const int status = sim_.RestoreState(carried, now))
        return status == kDigitalIndexRange ? kMsgObsoleteStateFile : Failure(run, status);
    size_t at = 0;
    for (CStimulus& stimulus : stimuli_) {
        const std::vector<CLogicSourceEntry>& entries = state.sources[at++].outputs;
        const double pattern = entries.empty() ? 0.0 : entries[0].number;
        stimulus.patternStart = pattern - run.time;
        if (transient_)
            if (const int status = QueueStimulus(run, stimulus, pattern, now, run.tmax - run.time, true))
                return status;
    }
    for (CAdc& adc : adc_) {
        const int32_t* values = state.sources[at++].outputs[0].values;
        adc.code = adc.previousCode = static_cast<int64_t>(static_cast<uint32_t>(values[1])) |
                                      static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(values[2])) << 32);
        adc.convertLevel = LevelOf(sim_.NodeState(adc.convert));
    }
    for (CAtoD& atod : atod_) {
        const int32_t* values = state.sources[at++].outputs[0].values;
        atod.row = values[1];
        atod.hazard = values[2] != 0;
    }
    for (CDtoA& dtoa : dtoa_) {
        const CLogicSource& source = state.sources[at++];
        // The ramp goes on from the resistances the writing run stood at to those of the row, over
        // what was left of it.
        TakeDtoARow(dtoa, source.outputs[0].values[1], run.time, false);
        const double left = transient_ ? static_cast<double>(source.transitions[0].values[5]) * state.timeUnit : 0.0;
        if (left > 0.0) {
            const double a = std::min(left / dtoa.switching, 1.0);
            dtoa.changeTime = run.time + left - dtoa.switching;
            dtoa.oldLow = dtoa.newLow + (source.outputs[0].number - dtoa.newLow) / a;
            dtoa.oldHigh = dtoa.newHigh + (source.outputs[1].number - dtoa.newHigh) / a;
            if (const int status = AddBreakpointAtTime(run, run.time + left, 0, 0, kBreakpointAnalog))
                return status;
        }
    }
    dtoaSaved_ = dtoa_;
    eventsSeen_ = sim_.EventCount();
    return kStatusOk;
}

} // namespace

const digital::CDigitalSimulator* PathAnalysisSimulator(CThread& run)
{
    auto* logic = dynamic_cast<CLogicHeader*>(&run.deviceFamilies.logic);
    auto* side = logic ? dynamic_cast<CRunDigitalSide*>(logic->Side()) : nullptr;
    return side && side->Active() ? &side->PrepareForPaths(run) : nullptr;
}

void InstallDigitalSide()
{
    SetDigitalSideMaker([]() -> std::unique_ptr<CDigitalSide> { return std::make_unique<CRunDigitalSide>(); });
}
