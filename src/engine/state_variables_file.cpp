// The state-variables file of a transient run (see state_variables_file.h).
#include "engine/state_variables_file.h"

#include "engine/newton.h"
#include "expr/analysis_kinds.h"
#include "expr/rpn_header.h"
#include "expr/running_functions.h"
#include "models/logic_family.h"
#include "netlist/analysis_site.h"
#include "netlist/family_registry.h"
#include "netlist/run_object.h"
#include "run/history_record.h"
#include "support/bin_file.h"
#include "support/status_codes.h"
#include "support/temp_file_cleanup.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kMsgObsoleteStateFile = 13659;
constexpr size_t kSlotPadding = 8;       // the zero bytes after each solution vector
constexpr size_t kStateRecordBytes = 32; // one state: four time levels
constexpr size_t kIntegrationBytes = 64;
constexpr size_t kEventRecordBytes = 18;
constexpr size_t kSourceRecordBytes = 24;  // an output entry or a pending transition of a source

// The block as bytes, written and read section by section in the same order.
class CBlockCursor {
public:
    explicit CBlockCursor(std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    void Put(const void* data, size_t n)
    {
        if (n > 0)
            std::memcpy(bytes_.data() + at_, data, n);
        at_ += n;
    }
    void Take(void* data, size_t n)
    {
        if (n > 0)
            std::memcpy(data, bytes_.data() + at_, n);
        at_ += n;
    }
    void Skip(size_t n) { at_ += n; }
    void PutDouble(double value) { Put(&value, sizeof value); }
    double TakeDouble()
    {
        double value = 0.0;
        Take(&value, sizeof value);
        return value;
    }
    void PutInt(int32_t value)
    {
        const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
        Put(b, sizeof b);
    }
    int32_t TakeInt()
    {
        unsigned char b[4] = {};
        Take(b, sizeof b);
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    void PutWords(const std::vector<uint16_t>& words)
    {
        for (const uint16_t word : words) {
            const unsigned char b[2] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8)};
            Put(b, sizeof b);
        }
    }
    void TakeWords(std::vector<uint16_t>& words)
    {
        for (uint16_t& word : words) {
            unsigned char b[2] = {};
            Take(b, sizeof b);
            word = static_cast<uint16_t>(b[0] | b[1] << 8);
        }
    }
    void MoveTo(size_t offset) { at_ = offset; }
    size_t Offset() const { return at_; }

private:
    std::vector<unsigned char>& bytes_;
    size_t at_ = 0;
};

size_t Unknowns(const CThread& run)
{
    return static_cast<size_t>(std::max(run.engine.setUp.matrixSize, 0)) + 1;
}

CDigitalSide* LogicSide(const CThread& run)
{
    const auto* logic = dynamic_cast<const CLogicHeader*>(&run.deviceFamilies.logic);
    return logic ? logic->ActiveSide() : nullptr;
}

// The logic part of the run's state, sized for the run: without a logic side, the three node
// arrays and the two further ones hold only their entry 0, and the source table is empty.
CLogicState ShapedLogicState(const CThread& run)
{
    CLogicState state;
    if (const CDigitalSide* side = LogicSide(run)) {
        side->ShapeState(state);
    } else {
        for (std::vector<uint16_t>& words : state.nodeArrays)
            words.assign(1, 0);
        for (std::vector<uint16_t>& words : state.outputArrays)
            words.assign(1, 0);
    }
    return state;
}

size_t SourceTableBytes(const CLogicState& state)
{
    size_t records = 0;
    for (const CLogicSource& source : state.sources)
        records += source.outputs.size() + source.transitions.size();
    return records * kSourceRecordBytes;
}

// Sections 6, 9 and the table of 10 into the block.
void PutLogicSections(const CStateBlockLayout& layout, const CLogicState& state, CBlockCursor& cursor)
{
    cursor.MoveTo(layout.LogicArraysOffset());
    for (const std::vector<uint16_t>& words : state.nodeArrays)
        cursor.PutWords(words);
    for (const std::vector<uint16_t>& words : state.outputArrays)
        cursor.PutWords(words);
    cursor.MoveTo(layout.EventsOffset());
    for (const CLogicEventRecord& event : state.events) {
        cursor.PutInt(event.time);
        for (const int32_t field : event.fields)
            cursor.PutInt(field);
        cursor.Skip(kEventRecordBytes - 4 * sizeof(int32_t));
    }
    cursor.MoveTo(layout.SourceTableOffset());
    for (const CLogicSource& source : state.sources) {
        for (const CLogicSourceEntry& entry : source.outputs) {
            for (const int32_t value : entry.values)
                cursor.PutInt(value);
            cursor.PutDouble(entry.number);
            cursor.Skip(kSourceRecordBytes - 3 * sizeof(int32_t) - sizeof(double));
        }
        for (const CLogicSourceTransition& transition : source.transitions)
            for (const int32_t value : transition.values)
                cursor.PutInt(value);
    }
}

// The same sections out of the block into a state shaped for the run; the time unit and the time
// of the writing run too.
void TakeLogicSections(const CStateBlockLayout& layout, std::vector<unsigned char>& bytes, CLogicState& state)
{
    CBlockCursor cursor(bytes);
    cursor.MoveTo(layout.LogicArraysOffset());
    for (std::vector<uint16_t>& words : state.nodeArrays)
        cursor.TakeWords(words);
    for (std::vector<uint16_t>& words : state.outputArrays)
        cursor.TakeWords(words);
    cursor.MoveTo(layout.EventsOffset());
    state.events.resize(static_cast<size_t>(layout.pendingEvents));
    for (CLogicEventRecord& event : state.events) {
        event.time = cursor.TakeInt();
        for (int32_t& field : event.fields)
            field = cursor.TakeInt();
        cursor.Skip(kEventRecordBytes - 4 * sizeof(int32_t));
    }
    state.timeUnit = cursor.TakeDouble();
    state.time = cursor.TakeDouble();
    for (CLogicSource& source : state.sources) {
        for (CLogicSourceEntry& entry : source.outputs) {
            for (int32_t& value : entry.values)
                value = cursor.TakeInt();
            entry.number = cursor.TakeDouble();
            cursor.Skip(kSourceRecordBytes - 3 * sizeof(int32_t) - sizeof(double));
        }
        for (CLogicSourceTransition& transition : source.transitions)
            for (int32_t& value : transition.values)
                value = cursor.TakeInt();
    }
}

// One solution vector into (or out of) its slot: as many doubles as the vector holds, up to the
// slot's; the rest of the slot stays zero (or is left alone).
void PutVector(CBlockCursor& cursor, const double* values, size_t have, size_t count)
{
    const size_t n = std::min(have, count);
    if (values && n > 0)
        cursor.Put(values, n * sizeof(double));
    cursor.Skip((count - (values ? n : 0)) * sizeof(double) + kSlotPadding);
}

void TakeVector(CBlockCursor& cursor, double* values, size_t have, size_t count)
{
    const size_t n = std::min(have, count);
    if (values && n > 0)
        cursor.Take(values, n * sizeof(double));
    cursor.Skip((count - (values ? n : 0)) * sizeof(double) + kSlotPadding);
}

// The families the file carries are those with a state-file rank in the family registry
// (CFamilyTraits::stateFileRank): the families whose whole dynamic state is the solution and the two
// state arrays carry their devices without a record of their own; a limiting or convergence test
// that compares with the last load only makes the first iteration after the file count as not
// converged. The display parts stamp nothing themselves: the devices of their small circuits are
// kept by their own families, and the digital LED and seven-segment displays show the logic words
// of their nodes, which the logic sections carry. The families whose devices keep a history of their own write it in a
// record of the file (section 5), in the order of StateRecordFamilies (state_variables_file.h gives
// each record); the families whose devices keep a past of a length of their own (the lines' waves
// and port points, the sample-and-holds' held values and clocks, the file sources' places in their
// curves, the Laplace and frequency-table sources' inputs and outputs, the N-ports' port voltages,
// the triggers of PWL sources, the DACs' codes and ramps, the timers' counts and trigger times)
// write it in a history record (section 5b, HistoryRecordFamilies); a family without a place in
// the file is refused rather than carried in part. The logic side (the Logic family, which holds
// no devices of its own) gives its part through CDigitalSide.
//
// The magnetic cores keep their Jiles-Atherton history in the core section (section 3), 6 doubles
// per core, not among the records of section 5.
constexpr int kCoreFamily = kFamilyCore;

bool KeptFamily(int family)
{
    return DeviceFamilyTable[family].traits.stateFileRank > 0;
}

// The families of section 5's records, in their order.
template <class Visit>
void ForEachRecordFamily(Visit visit)
{
    for (const int family : StateRecordFamilies)
        if (family != kCoreFamily)
            visit(family);
}

size_t FamilyRecordDoubles(const CThread& run, int family)
{
    const CDeviceHeader& header = run.deviceFamilies[family];
    return static_cast<size_t>(std::max(header.count, 0)) *
           static_cast<size_t>(DeviceFamilyTable[family].traits.stateRecordDoubles);
}

void PutFamilyRecords(CThread& run, CBlockCursor& cursor, int family)
{
    std::vector<double> records(FamilyRecordDoubles(run, family));
    run.deviceFamilies[family].PutStateRecords(records.data());
    cursor.Put(records.data(), records.size() * sizeof(double));
}

void TakeFamilyRecords(CThread& run, CBlockCursor& cursor, int family)
{
    std::vector<double> records(FamilyRecordDoubles(run, family));
    cursor.Take(records.data(), records.size() * sizeof(double));
    run.deviceFamilies[family].TakeStateRecords(run, records.data());
}

// The history records (section 5b): per family of HistoryRecordFamilies with devices, a header of
// four int32 values (the family, its record version, its device count, the count D of doubles that
// follow) and the D doubles of its devices' records.
constexpr size_t kHistoryHeaderBytes = 4 * sizeof(int32_t);

// Whether a device expression keeps running-function states (DELAY, SUM, LAST ...: the
// expressions the run's state passes commit at every accepted point); other expressions evaluated
// at every point (a PWL's trigger) keep nothing of their past.
constexpr int32_t kKeepsRunningStates = 0x200000;

bool KeepsRunningFunctions(const CThread& run)
{
    if (!run.pointExpressionFlag)
        return false;
    for (const CDeviceValueList& list : run.deviceValueLists)
        for (const CRPNHeader* header : list.headers)
            if (header && (header->flags & kKeepsRunningStates))
                return true;
    return false;
}

// A family with devices writes its history record; of the SPICE sources only the PWLs with a
// trigger keep a past, of the function sources only the expressions with running functions, so
// that the files of circuits without them stay those of earlier builds.
bool WritesHistoryRecord(const CThread& run, int family)
{
    if (run.deviceFamilies[family].count <= 0)
        return false;
    if (family == kFamilySpiceSource)
        return run.sourceTriggerMark != 0;
    return family != kFamilyFunctionSource || KeepsRunningFunctions(run);
}

template <class Visit>
void ForEachHistoryFamily(const CThread& run, Visit visit)
{
    for (const int family : HistoryRecordFamilies)
        if (WritesHistoryRecord(run, family))
            visit(family);
}

bool HasHistoryRecords(const CThread& run)
{
    bool any = false;
    ForEachHistoryFamily(run, [&](int) { any = true; });
    return any;
}

// The section of the writing run: its families' records at its present time.
std::vector<unsigned char> HistorySection(CThread& run)
{
    std::vector<unsigned char> bytes;
    ForEachHistoryFamily(run, [&](int family) {
        CHistoryRecord record(run.time);
        run.deviceFamilies[family].PutHistoryRecords(run, record);
        const std::vector<double>& values = record.Values();
        const size_t at = bytes.size();
        bytes.resize(at + kHistoryHeaderBytes + values.size() * sizeof(double));
        CBlockCursor cursor(bytes);
        cursor.MoveTo(at);
        cursor.PutInt(family);
        cursor.PutInt(DeviceFamilyTable[family].traits.historyRecordVersion);
        cursor.PutInt(run.deviceFamilies[family].count);
        cursor.PutInt(static_cast<int32_t>(values.size()));
        cursor.Put(values.data(), values.size() * sizeof(double));
    });
    return bytes;
}

// One family's record as the file holds it.
struct CHistoryRecordBytes {
    int family = 0;
    std::vector<double> values;
};

// The section of a file read into the run's families' records: every family of the run with
// history records in its order, each with its version and device count, and nothing else; false
// for a section that does not fit the run (another circuit, or an obsolete record).
bool SplitHistorySection(const CThread& run, std::vector<unsigned char>& block, size_t offset, size_t bytes,
                         std::vector<CHistoryRecordBytes>& records)
{
    CBlockCursor cursor(block);
    cursor.MoveTo(offset);
    const size_t end = offset + bytes;
    bool fits = true;
    ForEachHistoryFamily(run, [&](int family) {
        if (!fits || cursor.Offset() + kHistoryHeaderBytes > end) {
            fits = false;
            return;
        }
        const int32_t named = cursor.TakeInt();
        const int32_t version = cursor.TakeInt();
        const int32_t devices = cursor.TakeInt();
        const int32_t count = cursor.TakeInt();
        if (named != family || version != DeviceFamilyTable[family].traits.historyRecordVersion ||
            devices != run.deviceFamilies[family].count || count < 0 ||
            static_cast<size_t>(count) > (end - cursor.Offset()) / sizeof(double)) {
            fits = false;
            return;
        }
        CHistoryRecordBytes& record = records.emplace_back();
        record.family = family;
        record.values.resize(static_cast<size_t>(count));
        cursor.Take(record.values.data(), record.values.size() * sizeof(double));
    });
    return fits && cursor.Offset() == end;
}

// The devices' pasts play a part in the transient kinds only (elsewhere the operating point is
// their state since long ago).
bool TransientRun(const CThread& run)
{
    return run.analysisKind == kAnalysisTransient || run.analysisKind == kAnalysisHarmonic ||
           run.analysisKind == kAnalysisIntermodulation;
}

// Checks every family's record against its devices (commit false: 0, or kMsgObsoleteStateFile for
// a record that does not fit; nothing is taken), or has them take their records at the reading
// run's present time (0, or the status of a family's failure to take its record).
int TakeHistoryRecords(CThread& run, const std::vector<CHistoryRecordBytes>& records, bool commit)
{
    for (const CHistoryRecordBytes& bytes : records) {
        CHistoryRecord record(bytes.values.data(), bytes.values.size(), run.time);
        const int status = run.deviceFamilies[bytes.family].TakeHistoryRecords(run, record, commit);
        if (status != kStatusOk)
            return commit ? status : kMsgObsoleteStateFile;
    }
    return kStatusOk;
}

// A circuit whose state the file cannot hold, which would be carried only in part: shown with the
// family; kStatusAlreadyReported.
int RefuseUnkeptState(CThread& run)
{
    for (int family = 0; family < kDeviceFamilyCount; ++family) {
        const CDeviceHeader& header = run.deviceFamilies[family];
        if (header.count > 0 && !KeptFamily(family))
            return FamilyWorkNotAvailable(run, "A state-variables file", header);
    }
    if (LogicSide(run) || (run.DigitalNodeCount() == 0 && !run.hasDigitalDevices))
        return kStatusOk;
    StepNotAvailable(run, "A state-variables file with logic nodes and no logic simulator");
    MessagePrintf(&run, 0, "%%E%s", run.errorText.c_str());
    return kStatusAlreadyReported;
}

void FillBlock(CThread& run, const CStateBlockLayout& layout, const CLogicState& logic,
               const std::vector<unsigned char>& history, std::vector<unsigned char>& bytes)
{
    CMatrixSetUpState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const size_t count = layout.solutionBytes / sizeof(double);
    CBlockCursor cursor(bytes);
    cursor.PutInt(layout.pendingEvents);
    PutVector(cursor, run.realSolution, static_cast<size_t>(std::max(run.solutionCount, 0)) + 1, count);
    PutVector(cursor, state.previousSolution.data(), state.previousSolution.size(), count);
    PutVector(cursor, state.savedSolutions[0].data(), state.savedSolutions[0].size(), count);
    PutFamilyRecords(run, cursor, kCoreFamily);
    cursor.Put(integration.charges.data(), layout.deviceStateBytes);
    cursor.Put(integration.currents.data(), layout.deviceStateBytes);
    ForEachRecordFamily([&](int family) { PutFamilyRecords(run, cursor, family); });
    cursor.Put(history.data(), history.size());
    cursor.Skip(3 * layout.digitalStateBytes + 2 * layout.digitalExtraBytes);   // PutLogicSections
    cursor.PutDouble(integration.delta);
    cursor.PutDouble(static_cast<double>(integration.order));
    for (double step : integration.previousSteps)
        cursor.PutDouble(step);
    cursor.Skip(layout.eventBytes);
    cursor.PutDouble(run.breakpointTimeUnit);
    cursor.PutDouble(run.time);
    PutLogicSections(layout, logic, cursor);
}

void TakeBlock(CThread& run, const CStateBlockLayout& layout, std::vector<unsigned char>& bytes)
{
    CMatrixSetUpState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const size_t count = layout.solutionBytes / sizeof(double);
    CBlockCursor cursor(bytes);
    cursor.Skip(sizeof(int32_t));
    TakeVector(cursor, run.realSolution, static_cast<size_t>(std::max(run.solutionCount, 0)) + 1, count);
    state.previousSolution.resize(std::max(state.previousSolution.size(), count), 0.0);
    TakeVector(cursor, state.previousSolution.data(), state.previousSolution.size(), count);
    state.savedSolutions[0].resize(std::max(state.savedSolutions[0].size(), count), 0.0);
    TakeVector(cursor, state.savedSolutions[0].data(), state.savedSolutions[0].size(), count);
    TakeFamilyRecords(run, cursor, kCoreFamily);
    cursor.Take(integration.charges.data(), layout.deviceStateBytes);
    cursor.Take(integration.currents.data(), layout.deviceStateBytes);
    ForEachRecordFamily([&](int family) { TakeFamilyRecords(run, cursor, family); });
    // The history records were taken before the block (TakeHistoryRecords).
    cursor.Skip(layout.historyBytes);
    // The logic sections were taken before the block (TakeLogicSections); the reading run keeps its
    // own time.
    cursor.Skip(3 * layout.digitalStateBytes + 2 * layout.digitalExtraBytes);
    integration.delta = cursor.TakeDouble();
    const double order = cursor.TakeDouble();
    integration.order = order >= 1.0 && order <= 2.0 ? static_cast<int32_t>(order) : 1;
    for (double& step : integration.previousSteps)
        step = cursor.TakeDouble();
}

// Step values of 0 (a file written before any step was taken) take the larger of the last step and
// the minimum step, or the run's maximum step when both are 0.
void MakeStepHistoryConsistent(CThread& run)
{
    CIntegrationState& integration = run.engine.integration;
    double step = std::max({integration.delta, run.grid.minimumStep, 0.0});
    if (step <= 0.0)
        step = integration.maxStep > 0.0 ? integration.maxStep : 1.0;
    if (integration.delta <= 0.0)
        integration.delta = step;
    for (double& previous : integration.previousSteps)
        if (previous <= 0.0)
            previous = step;
}

int ShowOpenFailure(CThread& run, int status, const std::string& path)
{
    WaitDialog(&run, 0, "E", status, path.c_str());
    return kStatusAlreadyReported;
}

int WriteFile(CThread& run, const std::string& path, const std::vector<unsigned char>& block)
{
    // Written under a temporary name (listed, so that an interrupt removes it too) and renamed into
    // place, so that a failed write never leaves a short file where a reader would find it.
    const std::string temporary = path + ".part";
    CBinFile file;
    const int listed = ListTemporaryFile(temporary.c_str());
    if (const int status = file.OpenWrite(temporary.c_str())) {
        ForgetTemporaryFile(listed);
        return ShowOpenFailure(run, status, path);
    }
    file.WriteHeader(kStateFileTag, kStateFileVersion);
    file.WriteInt(static_cast<int32_t>(block.size()));
    file.Write(block.data(), static_cast<int>(block.size()));
    int status = file.status;
    file.Close();
    if (status == kStatusOk && file.status != kStatusOk)
        status = file.status;
    if (status == kStatusOk && std::rename(temporary.c_str(), path.c_str()) != 0)
        status = kStatusWriteFailed;
    if (status != kStatusOk)
        std::remove(temporary.c_str());
    ForgetTemporaryFile(listed);
    if (status != kStatusOk) {
        WaitDialog(&run, 0, "ME", "File:", path.c_str(), status, path.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

int ReadFile(CThread& run, const std::string& path, CStateBlockLayout& layout, std::vector<unsigned char>& block)
{
    CBinFile file;
    if (const int status = file.OpenRead(path.c_str()))
        return ShowOpenFailure(run, status, path);
    uint32_t version = 0;
    if (file.ReadHeader(kStateFileTag, &version) != kStatusOk) {
        WaitDialog(&run, 0, "ME", "File:", path.c_str(), kStatusUnrecognizedFormat);
        return kStatusAlreadyReported;
    }
    const int32_t stored = file.ReadInt();
    const int32_t pending = file.ReadInt();
    if (file.status != kStatusOk) {
        WaitDialog(&run, 0, "ME", "File:", path.c_str(), kStatusEndOfInput, path.c_str());
        return kStatusAlreadyReported;
    }
    layout = StateBlockLayoutOf(run, pending);
    // The history records take what the stored size holds beyond the sections of fixed size; a
    // circuit without them has a block of exactly those.
    const size_t fixed = layout.Total();
    const bool histories = HasHistoryRecords(run);
    if (histories && stored >= 0 && static_cast<size_t>(stored) > fixed)
        layout.historyBytes = static_cast<size_t>(stored) - fixed;
    const size_t expected = layout.Total();
    if ((version != kStateFileVersion && version != kStateFileOldVersion) || pending < 0 || stored < 0 ||
        static_cast<size_t>(stored) != expected || (histories && layout.historyBytes == 0)) {
        WaitDialog(&run, 0, "ME", "File:", path.c_str(), kMsgObsoleteStateFile);
        return kStatusAlreadyReported;
    }
    // The pending-event count was read ahead: the block begins with it again.
    block.assign(expected, 0);
    CBlockCursor(block).PutInt(pending);
    if (expected > sizeof(int32_t))
        file.Read(block.data() + sizeof(int32_t), static_cast<int>(expected - sizeof(int32_t)));
    if (file.status != kStatusOk) {
        WaitDialog(&run, 0, "ME", "File:", path.c_str(), kStatusEndOfInput, path.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

} // namespace

size_t CStateBlockLayout::LogicArraysOffset() const
{
    return sizeof(int32_t) + 3 * (solutionBytes + kSlotPadding) + coreBytes + 2 * deviceStateBytes + familyBytes +
           historyBytes;
}

size_t CStateBlockLayout::EventsOffset() const
{
    return LogicArraysOffset() + 3 * digitalStateBytes + 2 * digitalExtraBytes + sizeof(double) + kIntegrationBytes;
}

size_t CStateBlockLayout::SourceTableOffset() const { return EventsOffset() + eventBytes + 2 * sizeof(double); }

size_t CStateBlockLayout::Total() const { return SourceTableOffset() + sourceTableBytes; }

CStateBlockLayout StateBlockLayoutOf(const CThread& run, int32_t pendingEvents)
{
    return StateBlockLayoutOf(run, ShapedLogicState(run), pendingEvents);
}

CStateBlockLayout StateBlockLayoutOf(const CThread& run, const CLogicState& logic, int32_t pendingEvents)
{
    CStateBlockLayout layout;
    layout.pendingEvents = pendingEvents;
    layout.solutionBytes = Unknowns(run) * sizeof(double);
    layout.coreBytes = FamilyRecordDoubles(run, kCoreFamily) * sizeof(double);
    layout.deviceStateBytes = static_cast<size_t>(run.engine.integration.StateCount()) * kStateRecordBytes;
    layout.familyBytes = 0;
    ForEachRecordFamily([&](int family) { layout.familyBytes += FamilyRecordDoubles(run, family) * sizeof(double); });
    layout.digitalStateBytes = logic.nodeArrays[0].size() * sizeof(uint16_t);
    layout.digitalExtraBytes = logic.outputArrays[0].size() * sizeof(uint16_t);
    layout.eventBytes = static_cast<size_t>(std::max(pendingEvents, 0)) * kEventRecordBytes;
    layout.sourceTableBytes = SourceTableBytes(logic);
    return layout;
}

std::string DefaultStateVariablesPath(CThread& run)
{
    std::string path = run.Site().CircuitFilePath(run);
    if (path.empty())
        return {};
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path + ".TOP";
}

void KeepFamilyHistories(CThread& run)
{
    run.tranRun.keptHistories = HistorySection(run);
}

int TakeKeptFamilyHistories(CThread& run)
{
    // Kept until the case ends: a restart of the case starts from them again.
    std::vector<unsigned char>& kept = run.tranRun.keptHistories;
    std::vector<CHistoryRecordBytes> records;
    if (kept.empty() || !TransientRun(run) || !SplitHistorySection(run, kept, 0, kept.size(), records) ||
        TakeHistoryRecords(run, records, false) != kStatusOk)
        return kStatusOk;
    return TakeHistoryRecords(run, records, true);
}

int SaveLoadStateVariables(CThread& run, bool save, const std::string& given)
{
    const std::string path = given.empty() ? DefaultStateVariablesPath(run) : given;
    if (path.empty()) {
        StepNotAvailable(run, "A state-variables file for a circuit without a file name");
        MessagePrintf(&run, 0, "%%E%s", run.errorText.c_str());
        return kStatusAlreadyReported;
    }
    if (const int refused = RefuseUnkeptState(run))
        return refused;
    int status = kStatusOk;
    try {
        std::vector<unsigned char> block;
        CDigitalSide* side = LogicSide(run);
        CLogicState logic = ShapedLogicState(run);
        if (save) {
            if (side)
                side->SaveState(run, logic);
            const std::vector<unsigned char> history = HistorySection(run);
            CStateBlockLayout layout = StateBlockLayoutOf(run, logic, static_cast<int32_t>(logic.events.size()));
            layout.historyBytes = history.size();
            block.assign(layout.Total(), 0);
            FillBlock(run, layout, logic, history, block);
            status = WriteFile(run, path, block);
        } else {
            CStateBlockLayout layout;
            status = ReadFile(run, path, layout, block);
            // The history records are checked before the logic state is taken, so that a file
            // whose records do not fit leaves the run as it was; they are taken in a transient.
            std::vector<CHistoryRecordBytes> records;
            if (status == kStatusOk && layout.historyBytes > 0 &&
                !SplitHistorySection(run, block, layout.LogicArraysOffset() - layout.historyBytes, layout.historyBytes,
                                     records))
                status = kMsgObsoleteStateFile;
            if (status == kStatusOk)
                status = TakeHistoryRecords(run, records, false);
            if (status == kMsgObsoleteStateFile) {
                WaitDialog(&run, 0, "ME", "File:", path.c_str(), kMsgObsoleteStateFile);
                status = kStatusAlreadyReported;
            }
            if (status == kStatusOk && side) {
                // The logic state first: a table of another circuit leaves the run as it was.
                TakeLogicSections(layout, block, logic);
                status = side->TakeState(run, logic);
                if (status == kMsgObsoleteStateFile) {
                    WaitDialog(&run, 0, "ME", "File:", path.c_str(), kMsgObsoleteStateFile);
                    status = kStatusAlreadyReported;
                }
            }
            // The families take their records after the solution, which some set where their
            // records say what their nodes show in the reading run's time (a timer's LastTime).
            if (status == kStatusOk)
                TakeBlock(run, layout, block);
            if (status == kStatusOk && TransientRun(run))
                status = TakeHistoryRecords(run, records, true);
        }
    } catch (const std::bad_alloc&) {
        WaitDialog(&run, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    MakeStepHistoryConsistent(run);
    return status;
}
