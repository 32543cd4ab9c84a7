#include "digital/digital_side.h"

#include "digital/digital_simulator.h"
#include "digital/stimulus.h"
#include "engine/analysis_cases.h"
#include "models/logic_family.h"
#include "models/model_types.h"
#include "netlist/element_lines.h"
#include "netlist/node_classes.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/allocation.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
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

constexpr int kMsgPrimitiveNotSimulated = 29991;   // "The digital primitive %s cannot be simulated yet."
constexpr int kMsgNoConvergence = 14190;
constexpr int kEscapeKey = 27;
constexpr uint32_t kRunEnd = 1000000000u;

// Model-type codes of the timing models (models/model_types.cpp).
constexpr int kModelUGate = 22;
constexpr int kModelUTGate = 23;
constexpr int kModelUEff = 24;
constexpr int kModelUGff = 25;
constexpr int kModelUDly = 26;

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
};

const CKindRow* FindKind(const std::string& type)
{
    for (const CKindRow& row : kKinds)
        if (type == row.name)
            return &row;
    return nullptr;
}

bool TakesPart(const CCirRecord& element)
{
    constexpr int kHiddenObject = 0x200;
    return element.kind == kObjComponent && !(element.flags & kHiddenObject) && !element.disabled;
}

// A number with an optional scale suffix, as the netlist writes TIMESTEP and MNTYMXDLY.
bool ReadNumber(const std::string& text, double& value)
{
    std::vector<CStimChange> unused;
    CStimProgram program;
    std::string argument;
    // A one-entry program reads the number through the stimulus time reader.
    if (CompileStimulus(text + " 0", "1", 0.0, 1, program, argument) != 0 || program.entries.size() != 1)
        return false;
    value = program.entries[0].time;
    return true;
}

uint32_t ToUnits(double seconds, double unit)
{
    if (!(seconds > 0.0) || !(unit > 0.0))
        return 0;
    const double units = std::trunc(seconds / unit + 0.5);
    return units > 4.0e9 ? UINT32_MAX : static_cast<uint32_t>(units);
}

class CRunDigitalSide : public CDigitalSide {
public:
    int SetUp(CThread& run) override;
    bool Active() const override { return active_; }
    int PrepareRun(CThread& run) override;
    int PrepareTransient(CThread& run) override;
    int RunEvents(CThread& run) override;
    int AcceptPoint(CThread& run) override;
    void RejectPoint(CThread& run) override;
    void PrepareLoad(CThread&) override {}

private:
    struct CStimulus {
        int32_t device = -1;
        CCirRecord* element = nullptr;
        CStimProgram program;
    };
    struct CElementDelays {
        // Timing-model values completed to triples, in seconds, by parameter index.
        std::vector<double> triple;
    };

    int AddPrimitive(CThread& run, CCirRecord& element, const CDigitalDef& definition, const CKindRow& row);
    int NodeOf(CThread& run, CCirRecord& element, size_t pin, int32_t& node);
    int ReadDelays(CThread& run, CCirRecord& element, const CKindRow& row, CDeviceSpec& spec);
    int ReadStrengths(CThread& run, CCirRecord& element, CDeviceSpec& spec);
    int Start(CThread& run, bool transient);
    int Failure(CThread& run, int status);

    CDigitalSimulator sim_;
    std::vector<CStimulus> stimuli_;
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
    };
    std::vector<CTiming> timing_;
    bool active_ = false;
    uint64_t eventsSeen_ = 0;
    CThread* run_ = nullptr;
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
        const bool gm = given(i), gt = given(i + 1), gx = given(i + 2);
        if (gt) {
            if (!gm)
                mn = mnty * ty;
            if (!gx)
                mx = tymx * ty;
        } else if (gm && gx) {
            ty = 0.5 * (mn + mx);
        } else if (gm) {
            ty = mn / mnty;
            mx = tymx * ty;
        } else if (gx) {
            ty = mx / tymx;
            mn = mnty * ty;
        } else {
            mn = ty = mx = 0.0;
        }
        values[i] = std::max(mn, 0.0);
        if (i + 1 < values.size())
            values[i + 1] = std::max(ty, 0.0);
        if (i + 2 < values.size())
            values[i + 2] = std::max(mx, 0.0);
    }
    return values;
}

int CRunDigitalSide::ReadDelays(CThread& run, CCirRecord& element, const CKindRow& row, CDeviceSpec&)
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
    int selector = 0;
    const std::string given = element.GetAttrValue(CirAttr(kAttrMntymxdly));
    if (double value = 0.0; !given.empty() && ReadNumber(given, value))
        selector = static_cast<int>(value);
    if (selector <= 0) {
        if (run.options.digmntymx <= 0)
            run.options.digmntymx = 1;
        selector = run.options.digmntymx;
    }
    timing.selector = selector;
    return kStatusOk;
}

int CRunDigitalSide::ReadStrengths(CThread& run, CCirRecord& element, CDeviceSpec& spec)
{
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrIoModelId), kModelUio, &status);
    if (status)
        return status;
    double drvh = 50.0, drvl = 50.0;
    if (index >= 0) {
        CModel* model = run.ResolveModelDefault(&element, kModelUio, index, &status);
        if (!model)
            return status ? status : kStatusAlreadyReported;
        if (model->values.size() > 3) {
            drvh = model->values[2];
            drvl = model->values[3];
        }
    }
    spec.highStrength = DriveStrength(drvh, run.options.digdrvf, run.options.digdrvz);
    spec.lowStrength = DriveStrength(drvl, run.options.digdrvf, run.options.digdrvz);
    return kStatusOk;
}

int CRunDigitalSide::AddPrimitive(CThread& run, CCirRecord& element, const CDigitalDef& definition,
                                  const CKindRow& row)
{
    CDeviceSpec spec;
    spec.kind = row.kind;
    spec.tristate = row.tristate;
    char* scoped = run.GetScopedPartName(&element);
    spec.name = scoped ? scoped : "";
    if (scoped && scoped != EmptyString)
        str_free(&scoped);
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
        spec.inputs.assign(nodes.begin(), nodes.end() - 2);
        spec.outputs.assign(nodes.end() - 2, nodes.end());
        break;
    case DeviceKind::kPullUp:
    case DeviceKind::kPullDown:
    case DeviceKind::kSource:
        spec.outputs = nodes;
        break;
    default:
        if (pins < 1)
            return ReportElementError(&run, &element, kDigitalIndexRange, "pins");
        spec.inputs.assign(nodes.begin(), nodes.end() - 1);
        spec.outputs.assign(nodes.end() - 1, nodes.end());
        if (row.kind == DeviceKind::kAo || row.kind == DeviceKind::kOa || row.kind == DeviceKind::kAoi ||
            row.kind == DeviceKind::kOai)
            spec.groupSize = definition.params.empty() ? 1 : definition.params[0];
        break;
    }
    timing_.emplace_back();
    if (const int status = ReadDelays(run, element, row, spec))
        return status;
    if (const int status = ReadStrengths(run, element, spec))
        return status;
    CStimulus stimulus;
    if (row.kind == DeviceKind::kSource) {
        double timestep = 0.0;
        const std::string step = element.GetAttrValue(CirAttr(kAttrTimestep));
        if (!step.empty() && !ReadNumber(step, timestep))
            return ReportElementError(&run, &element, kMsgStimInvalidValue, step.c_str());
        std::string argument;
        const int failed = CompileStimulus(element.GetAttrValue(CirAttr(kAttrCommand)),
                                           element.GetAttrValue(CirAttr(kAttrFormat)), timestep,
                                           static_cast<int>(spec.outputs.size()), stimulus.program, argument);
        if (failed)
            return ReportElementError(&run, &element, failed, argument.c_str());
        stimulus.element = &element;
    }
    const int32_t device = sim_.AddDevice(std::move(spec));
    if (device < 0)
        return ReportElementError(&run, &element, kDigitalIndexRange, "node");
    if (row.kind == DeviceKind::kSource) {
        stimulus.device = device;
        stimuli_.push_back(std::move(stimulus));
    }
    return kStatusOk;
}

int CRunDigitalSide::SetUp(CThread& run)
{
    run_ = &run;
    active_ = false;
    stimuli_.clear();
    fixed_.clear();
    timing_.clear();
    const int32_t nodeCount = std::max<int32_t>(run.digitalNodeTotal, 0);
    sim_.Reset(nodeCount);
    run.digitalStates = nullptr;
    int result = kStatusOk;
    bool any = false;
    for (CLinkNode* link = run.objectList.head; link; link = link->next) {
        CCirRecord* element = ObjectOfNode(link);
        if (!element || !TakesPart(*element) || element->compKind != 0)
            continue;
        const CDigitalDef* definition = run.DigitalDefOf(element);
        if (!definition)
            continue;
        any = true;
        const CKindRow* row = FindKind(definition->type);
        const int status = row ? AddPrimitive(run, *element, *definition, *row)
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
            CDeviceSpec source;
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
    const double tmax = transient && run.tmax > 0.0 ? run.tmax : 0.0;
    // Delays in units for the run.
    for (int32_t d = 0; d < sim_.DeviceCount(); ++d) {
        const CTiming& timing = timing_[static_cast<size_t>(d)];
        if (timing.seconds.empty())
            continue;
        const int column = timing.selector == 1 ? 0 : timing.selector == 2 ? 1 : 2;
        const auto at = [&](size_t first) {
            return first + static_cast<size_t>(column) < timing.seconds.size()
                       ? ToUnits(timing.seconds[first + static_cast<size_t>(column)], unit)
                       : 0u;
        };
        CDeviceDelays delays;
        delays.first = timing.seconds.empty() ? 0 : ToUnits(timing.seconds[0], unit);
        switch (timing.modelType) {
        case kModelUGate:
        case kModelUTGate:
            delays.rise = at(0);
            delays.fall = at(3);
            if (timing.modelType == kModelUTGate) {
                delays.toZFromLow = at(6);
                delays.toZFromHigh = at(9);
                delays.fromZToLow = at(12);
                delays.fromZToHigh = at(15);
            }
            break;
        case kModelUDly:
            delays.rise = delays.fall = at(0);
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
        const_cast<CDeviceSpec&>(sim_.Device(d)).delays = delays;
    }
    sim_.SetJournaling(false);
    sim_.SetEventTimeSink(nullptr, nullptr);
    sim_.StartRun();
    for (const CFixedNode& fixed : fixed_)
        sim_.SetSourceOutput(fixed.device, 0, fixed.value);
    if (transient)
        sim_.SetEventTimeSink(
            [](void* context, uint32_t time) {
                auto* owner = static_cast<CThread*>(context);
                return owner->AddBreakpoint(time, 0, 0, kBreakpointDigital, -1, 0, 0);
            },
            &run);
    sim_.SetBreakPoll([](void*) { return CheckUserBreak(1) == kEscapeKey; }, nullptr);
    // The stimuli: values at the start go into the nodes; later ones are queued (transient only).
    for (const CStimulus& stimulus : stimuli_) {
        std::vector<CStimChange> changes;
        const int failed = GenerateStimulus(stimulus.program, tmax, static_cast<uint32_t>(run.options.seed), changes);
        if (failed)
            return ReportElementError(&run, stimulus.element, failed, "");
        const CDeviceSpec& spec = sim_.Device(stimulus.device);
        for (const CStimChange& change : changes) {
            const int level = change.state == 'Z' ? kLevelX : LevelOfChar(change.state) == kIllegalStateChar
                                                                   ? int{kLevelX}
                                                                   : LevelOfChar(change.state);
            const int strength = change.state == 'Z' ? 0
                                 : FinalLevel(level) == kLevel0 ? spec.lowStrength
                                                                : spec.highStrength;
            const StateWord word = MakeWord(level == kLevelUnknownRead ? kLevelX : level, strength);
            const uint32_t units = ToUnits(change.time, unit);
            if (units == 0 || !transient) {
                if (change.time <= 0.0)
                    sim_.SetSourceOutput(stimulus.device, change.pin, word);
                continue;
            }
            if (units > kRunEnd)
                continue;
            if (!sim_.QueueSourceChange(stimulus.device, change.pin, units, word))
                return Failure(run, kDigitalIndexRange);
        }
    }
    sim_.SetJournaling(transient);
    eventsSeen_ = 0;
    return kStatusOk;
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
    if (run.engine.setUp.analysisMode != kAnalysisModeTransient) {
        sim_.SetJournaling(false);
        const int status = sim_.SettleOperatingPoint();
        return status ? Failure(run, status) : kStatusOk;
    }
    sim_.SetJournaling(true);
    const int status = sim_.ProcessUntil(run.tranLoop.pointUnits);
    if (status)
        return Failure(run, status);
    if (sim_.EventCount() != eventsSeen_) {
        eventsSeen_ = sim_.EventCount();
        // The point is solved and kept as an analog point, so what the events changed is stored.
        run.newton.digitalEventFlags[0] = 1;
    }
    return kStatusOk;
}

int CRunDigitalSide::AcceptPoint(CThread&)
{
    sim_.Accept();
    return kStatusOk;
}

void CRunDigitalSide::RejectPoint(CThread&)
{
    sim_.Undo();
}

} // namespace

void InstallDigitalSide()
{
    SetDigitalSideMaker([]() -> std::unique_ptr<CDigitalSide> { return std::make_unique<CRunDigitalSide>(); });
}
