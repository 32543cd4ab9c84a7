// The snapshot (Probe/Retrieve) file of an analysis document: a run in Save mode writes the complete
// state of its accepted points (CSimState records), a run in Retrieve mode reads them back in place
// of computing its points.
//
// File (little-endian): the 24-byte binary header (tag: the analysis letter and "SA"; version 10.0),
// the level (2 "Save All", 1 "Save V and I"), the run's unknowns, a check word (an AC run that
// computes noise: 1, else 0), then per stored point an int32 byte length and that many bytes of
// one record.
#include "plots/g2d_doc.h"

#include "circuit/circuit_doc.h"
#include "circuit/output_file_name.h"
#include "engine/snapshot_points.h"
#include "netlist/run_object.h"
#include "support/math_error.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "support/worst_case_messages.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

// The upper 16 bits hold the major number, 0x000A = 10. OpenSnapshotFile refuses a file with any
// other version, so a change to the record layout that keeps its size needs a new value here: the
// length check in GetSim would not notice it.
constexpr uint32_t kSnapshotVersion = 0x000A0000;
constexpr int kBatchSave = 2;      // "/S"
constexpr int kBatchSaveVI = 16;   // "/SVI"
constexpr int kBatchRetrieve = 1;  // "/R"
constexpr int kProbeWrites = 1;    // a probe run writes its file
constexpr int kProbeReplays = 3;   // a probe replays it

// The values of the point the run holds: the independent value and the solution as the record
// keeps it (the doubles of the complex solution in the AC kinds).
double PointValue(const CThread& run, int kind)
{
    if (kind == kAnalysisAc || kind == kAnalysisStability)
        return run.frequency;
    if (kind == kAnalysisDc)
        return run.dcInput1;
    return run.time;
}
// The complex solution is handed on as plain doubles, so one pointer type serves both kinds of
// run. The pointer refers to the run's own array, not to a copy.
double* PointSolution(CThread& run)
{
    return run.AcTypeRun() ? reinterpret_cast<double*>(run.complexSolution) : run.realSolution;
}

// An AC run is at the first point of its case: accepted points counted so far (the save counts the
// point before saving it, the replay after reading it).
bool FirstAcPoint(const CThread& run, int kind, int64_t counted)
{
    return kind == kAnalysisAc && run.AcTypeRun() && run.engine.acRun.acceptedPoints == counted;
}

// While it lives, the walks of the state are those of an AC case's operating-point record.
class COperatingPointRecord {
public:
    // The flag is cleared by the destructor, so early returns and exceptions inside SaveSim or
    // GetSim cannot leave the next ordinary point walked as an operating-point record.
    explicit COperatingPointRecord(CSimState& state) : state_(state) { state_.operatingPointRecord = true; }
    ~COperatingPointRecord() { state_.operatingPointRecord = false; }
    COperatingPointRecord(const COperatingPointRecord&) = delete;
    COperatingPointRecord& operator=(const COperatingPointRecord&) = delete;

private:
    CSimState& state_;
};

std::string Tag(int kind)
{
    return std::string(AnalysisFileLetters(kind)) + "SA";
}

} // namespace

// The circuit's stale flag decides first, then the file times. A circuit without a path or file on
// disk cannot be newer, which gives 0; a time that cannot be read, such as that of a missing
// snapshot file, gives 1. Equal times count as current: circuit 10:05 and snapshot 10:00 give 1,
// both 10:00 give 0.
int IsSnapshotFileStale(const CCTDoc* circuit, int kind, const std::string& circuitPath, const std::string& snapshotPath)
{
    if (circuit && kind >= 0 && kind < 6 && circuit->snapshotsStale[kind])
        return 1;
    std::error_code error;
    if (circuitPath.empty() || !std::filesystem::exists(circuitPath, error))
        return 0;
    const auto circuitTime = std::filesystem::last_write_time(circuitPath, error);
    if (error)
        return 1;
    const auto snapshotTime = std::filesystem::last_write_time(snapshotPath, error);
    if (error)
        return 1;
    return circuitTime > snapshotTime ? 1 : 0;
}

std::string CSnapshotWriter::SnapshotFilePath() const
{
    const bool text = !doc_.circuitDocument || doc_.circuitDocument->documentKind != kDocSchematic;
    // Dynamic mode passes 6 (AC) or 7 (the other kinds) to the name search in place of the
    // analysis kind. These numbers serve the name only; the stale flags are indexed by
    // analysisKind, 0 to 5.
    const int kind = doc_.dynamicMode ? (doc_.analysisKind == kAnalysisAc ? 6 : 7) : doc_.analysisKind;
    return FindCircuitFileName(doc_.circuitDocument, kind, "SA", text);
}

// Replaces the mode that OpenSnapshotFile has just chosen, unless a probe run is on or no batch
// mode is set. runOption is set along with it, so the document agrees with the mode in use. A
// batch mode that neither saves nor retrieves turns the file off.
void CSnapshotWriter::ApplyBatchSnapshotMode()
{
    if (batchSnapshotMode == 0 || doc_.probeMode != 0)
        return;
    // Nobody watches a batch run: its values are not printed to the screen.
    doc_.printValues = 0;
    if (batchSnapshotMode == kBatchSave || batchSnapshotMode == kBatchSaveVI) {
        snapshotMode = kSnapshotModeSave;
        doc_.saveContent = batchSnapshotMode == kBatchSave ? kSnapshotLevelAll : kSnapshotLevelVI;
        doc_.runOption = 1;
    } else if (batchSnapshotMode == kBatchRetrieve) {
        snapshotMode = kSnapshotModeRead;
        doc_.runOption = 2;
    } else {
        snapshotMode = kSnapshotModeOff;
        doc_.runOption = 0;
    }
}

// Gives kStatusOk without a file when there is no run or the mode is neither save nor read, so
// callers must look at snapshotFileActive to know whether one is open. Once the mode is known,
// each failure goes through fail, which closes the file and clears that flag.
int CSnapshotWriter::OpenSnapshotFile()
{
    CloseSnapshotFile();
    CThread* run = doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr;
    if (!run)
        return kStatusOk;
    // The mode of this run.
    snapshotMode = doc_.runOption;
    // Worst-case messages outrank a probe, and a probe outranks the document's run option. The
    // batch mode comes last and can replace the result when no probe is on.
    if (GetWorstCaseMessages())
        snapshotMode = kSnapshotModeOff;
    else if (doc_.probeMode == kProbeWrites)
        snapshotMode = kSnapshotModeSave;
    else if (doc_.probeMode == kProbeReplays)
        snapshotMode = doc_.analysisKind == kAnalysisAc && doc_.RequestsNoise() ? kSnapshotModeOff : kSnapshotModeRead;
    ApplyBatchSnapshotMode();

    // Set before the file is opened, because CloseSnapshotFile does nothing when neither this flag
    // nor a stream is set.
    snapshotFileActive = snapshotMode == kSnapshotModeSave || snapshotMode == kSnapshotModeRead ? 1 : 0;
    if (!snapshotFileActive)
        return kStatusOk;
    snapshotPath = SnapshotFilePath();
    snapshotEndOfData = 0;
    snapshotPointCount = 0;
    pendingSnapshot = {};
    const int checkWord = doc_.analysisKind == kAnalysisAc && doc_.RequestsNoise() ? 1 : 0;
    const int unknowns = run->GetMatrixSize();
    const std::string tag = Tag(doc_.analysisKind);
    const auto fail = [&](int status) {
        CloseSnapshotFile();
        return status;
    };

    if (snapshotMode == kSnapshotModeRead && !doc_.probeMode) {
        // What a record cannot tell: the case a point belongs to, and the noise of an AC point.
        const bool secondVariable = doc_.analysisKind == kAnalysisDc && doc_.dcSweepRun.dcSweep.method[2] != 0;
        if (doc_.steppingCount > 1 || doc_.monteCarloCount > 1 || secondVariable) {
            WaitDialog(run, 0, "E", kMsgRetrieveOneCase);
            return fail(kStatusAlreadyReported);
        }
        if (checkWord) {
            WaitDialog(run, 0, "E", kMsgRetrieveNoNoise);
            return fail(kStatusAlreadyReported);
        }
    }
    if (snapshotMode == kSnapshotModeRead) {
        const std::string circuitPath = doc_.circuitDocument->path;
        if (doc_.probeMode == kProbeWrites &&
            IsSnapshotFileStale(doc_.circuitDocument, doc_.analysisKind, circuitPath, snapshotPath))
            return fail(kStatusAlreadyReported);
        uint32_t version = 0;
        int status = snapshotFile.OpenRead(snapshotPath.c_str());
        if (status == kStatusOk)
            status = snapshotFile.ReadHeader(tag.c_str(), &version);
        if (status != kStatusOk) {
            // The stream's texts name the file they failed on.
            WaitDialog(run, 0, "ME", "File", snapshotPath.c_str(), status, snapshotPath.c_str());
            return fail(kStatusAlreadyReported);
        }
        // These three words must be read in the order in which the save branch below writes them.
        // With the 24-byte header they take 24 + 3 * 4 = 36 bytes, after which the first record's
        // length follows.
        const int level = snapshotFile.ReadInt();
        const int fileUnknowns = snapshotFile.ReadInt();
        const int fileCheck = snapshotFile.ReadInt();
        if (snapshotFile.status != kStatusOk || version != kSnapshotVersion ||
            (level != kSnapshotLevelVI && level != kSnapshotLevelAll) || fileUnknowns != unknowns ||
            fileCheck != checkWord) {
            // A probe gets the failure status without a message; an ordinary retrieve run also
            // tells the user.
            if (!doc_.probeMode)
                WaitDialog(run, 0, "ME", "File", snapshotPath.c_str(), kMsgObsoleteDataFile);
            snapshotEndOfData = 1;
            return fail(kStatusAlreadyReported);
        }
        // The level in the file wins over the document's setting, since it determines how the
        // records are sized and walked.
        snapshotFileLevel = level;
        doc_.saveContent = level;
        snapshotCheckWord = fileCheck;
        std::error_code error;
        // GetSim compares its position with this length to recognise the last record.
        snapshotFileLength = static_cast<long>(std::filesystem::file_size(snapshotPath, error));
    } else {
        if (const int status = snapshotFile.OpenWrite(snapshotPath.c_str()))
            return fail(status);
        if (doc_.analysisKind >= 0 && doc_.analysisKind < 6)
            doc_.circuitDocument->snapshotsStale[doc_.analysisKind] = 0;
        snapshotFile.WriteHeader(tag.c_str(), kSnapshotVersion);
        snapshotFile.WriteInt(doc_.saveContent);
        snapshotFile.WriteInt(unknowns);
        snapshotFile.WriteInt(checkWord);
        if (snapshotFile.status != kStatusOk)
            return fail(snapshotFile.status);
        snapshotFileLevel = doc_.saveContent;
        snapshotCheckWord = checkWord;
    }
    snapshotRecordsRead = 0;
    // Must follow both branches, as the buffer is sized from the snapshotFileLevel they set.
    if (const int status = PrepareSnapshotBuffer(*run))
        return fail(status);
    return kStatusOk;
}

// Called again before each record is saved or read, so the buffer fits the run as it is then.
// Running out of memory becomes a status; other exceptions pass through.
int CSnapshotWriter::PrepareSnapshotBuffer(CThread& run)
{
    try {
        simState.Size(snapshotFileLevel, run);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int CSnapshotWriter::SaveSim(CThread& run, double value, double* solution, int force)
{
    try {
        if (!force && !SnapshotPointDue(snapshotPointCount, reduceSave, run.newton.interleaveState)) {
            // A point that is not due replaces the one skipped before it, so only the latest can
            // still be written. Just the value and the solution pointer are kept, not the state.
            pendingSnapshot = {true, value, solution};
            return kStatusOk;
        }
        pendingSnapshot.pending = false;
        if (const int status = PrepareSnapshotBuffer(run))
            return status;
        simState.walk.mode = kSnapshotSave;
        simState.Serialize(snapshotFileLevel, run, value, solution);
        snapshotFile.WriteInt(simState.recordBytes);
        snapshotFile.Write(simState.buffer.data(), simState.recordBytes);
        // The status is copied before the close. Closing clears snapshotFileActive, so later
        // SaveSnapshot calls return kStatusOk and write nothing.
        if (const int status = snapshotFile.status) {
            CloseSnapshotFile();
            WaitDialog(&run, 0, "ME", "File", snapshotPath.c_str(), status, snapshotPath.c_str());
            return kStatusAlreadyReported;
        }
        return kStatusOk;
    } catch (std::exception& e) {
        TraceException(e, "CG2DDoc::SaveSim");
        throw;
    }
}

int CSnapshotWriter::SaveSnapshot(CThread& run)
{
    if (snapshotMode != kSnapshotModeSave || !snapshotFileActive)
        return kStatusOk;
    if (FirstAcPoint(run, doc_.analysisKind, 1)) {
        // Written at once and never counted: the pending point (none yet in the case) stays.
        const CPendingSnapshot pending = pendingSnapshot;
        const COperatingPointRecord record(simState);
        if (const int status = SaveSim(run, 0.0, run.realSolution, 1))
            return status;
        pendingSnapshot = pending;
    }
    // Counted before the save, so SnapshotPointDue sees 1 for the first point. An AC
    // operating-point record does not shift this count.
    ++snapshotPointCount;
    return SaveSim(run, PointValue(run, doc_.analysisKind), PointSolution(run), 0);
}

// Writes the last skipped point, so that a thinned file still ends at the run's last point. The
// state is taken from the run as it stands now, so this must be called before the run moves on
// from that point. SaveSim clears the pending mark, and a second call does nothing.
int CSnapshotWriter::FlushPendingSnapshot(CThread& run)
{
    if (snapshotMode != kSnapshotModeSave || !snapshotFileActive || !pendingSnapshot.pending)
        return kStatusOk;
    return SaveSim(run, pendingSnapshot.value, pendingSnapshot.solution, 1);
}

int CSnapshotWriter::GetSim(CThread& run, int ratio, double* value, double* step, double* solution)
{
    try {
        ++snapshotRecordsRead;
        int status = PrepareSnapshotBuffer(run);
        if (status != kStatusOk)
            return status;
        // A length that differs from the size expected for this run is refused before the data are
        // read, so the buffer is never filled with a record of another size.
        const int32_t length = snapshotFile.ReadInt();
        if (snapshotFile.status == kStatusOk && length != simState.recordBytes)
            status = kMsgSnapshotRecordMismatch;
        else if (snapshotFile.status == kStatusOk)
            status = snapshotFile.Read(simState.buffer.data(), simState.recordBytes);
        else
            status = snapshotFile.status;
        const long position = snapshotFile.stream ? std::ftell(snapshotFile.stream) : 0;
        if (status != kStatusOk) {
            // A read that fails at the end of the file is reported as running past the end; a
            // length mismatch keeps its own message even there.
            if (status != kMsgSnapshotRecordMismatch && position >= snapshotFileLength)
                status = kMsgSnapshotPastEnd;
            WaitDialog(&run, 0, "E", status, snapshotPath.c_str());
            snapshotEndOfData = 1;
            return kStatusAlreadyReported;
        }
        // Set along with the last good record, not on the next read. With 36 bytes of preamble and
        // three records of 1000 bytes, the position after the third is 36 + 3 * 1004 = 3048, the
        // file length.
        if (position >= snapshotFileLength)
            snapshotEndOfData = 1;
        if (solution)
            solution[0] = 0.0;
        // The same walk saves and restores, and the mode gives its direction. The independent
        // value passed here is a placeholder; the stored one is taken from the buffer below.
        simState.walk.mode = kSnapshotRestore;
        simState.Serialize(snapshotFileLevel, run, 0.0, solution);
        // The record's first double is its independent value. The step is worked out from the
        // caller's previous value, so *value may be overwritten only afterwards.
        const double stored = simState.buffer[0];
        *step = SnapshotStep(stored, *value, ratio);
        *value = stored;
        return kStatusOk;
    } catch (std::exception& e) {
        TraceException(e, "CG2DDoc::GetSim");
        throw;
    }
}

// *more is true only when the point was read and another record follows. The last point therefore
// returns kStatusOk with *more false, and a further call reports the end of the file.
int CSnapshotWriter::ReadSnapshot(CThread& run, int ratio, double* value, double* step, bool* more)
{
    *more = false;
    if (!snapshotFileActive)
        return kStatusAlreadyReported;
    if (snapshotEndOfData) {
        WaitDialog(&run, 0, "E", kMsgSnapshotPastEnd, snapshotPath.c_str());
        return kStatusAlreadyReported;
    }
    if (FirstAcPoint(run, doc_.analysisKind, 0)) {
        // The operating-point record is read into local values, so the caller's value and step
        // still describe the previous point when the AC record itself is read.
        double recordValue = *value;
        double recordStep = 0.0;
        const COperatingPointRecord record(simState);
        if (const int status = GetSim(run, 0, &recordValue, &recordStep, run.realSolution))
            return status;
        // An operating point must be followed by its AC point, so a file that ends here is an
        // error.
        if (snapshotEndOfData) {
            WaitDialog(&run, 0, "E", kMsgSnapshotPastEnd, snapshotPath.c_str());
            return kStatusAlreadyReported;
        }
    }
    const int status = GetSim(run, ratio, value, step, PointSolution(run));
    *more = status == kStatusOk && !snapshotEndOfData;
    return status;
}

// May be called repeatedly, and with no file open. A pending point is not written here:
// FlushPendingSnapshot has to come first, as it does nothing once the file is inactive.
void CSnapshotWriter::CloseSnapshotFile()
{
    if (!snapshotFileActive && !snapshotFile.stream)
        return;
    snapshotFile.Close();
    simState.buffer.clear();
    simState.buffer.shrink_to_fit();
    simState.recordBytes = 0;
    snapshotFileActive = 0;
}
