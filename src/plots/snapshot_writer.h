// The snapshot (Probe/Retrieve) file of an analysis document while it runs (plots/g2d_snapshots.cpp):
// the mode of the run, the open file and the record buffer. A run in Save mode writes the state of
// its accepted points, a run in Retrieve mode reads them back in place of computing them.
#pragma once
#include "engine/sim_state.h"
#include "support/bin_file.h"

#include <cstdint>
#include <string>

class CG2DDoc;
class CThread;

class CSnapshotWriter {
public:
    explicit CSnapshotWriter(CG2DDoc& document) : doc_(document) {}
    CSnapshotWriter(const CSnapshotWriter&) = delete;
    CSnapshotWriter& operator=(const CSnapshotWriter&) = delete;

    // The mode of the run (runOption, a probe, the batch switches; ApplyBatchSnapshotMode), then
    // the file: written from the header on in Save, its header checked against the run in Retrieve.
    // 0, or 15055 after the message (5355, 5360 or the open's), or a stream status, or 15002.
    int OpenSnapshotFile();
    // An accepted point of a save-mode run (every reduceSave-th, and every point while a digital
    // step is pending; force writes it at once); the others wait as the pending point. 0 or 15055
    // after the message of a failed write.
    int SaveSim(CThread& run, double value, double* solution, int force);
    // The next record into the run in place of computing the point: *value becomes its value and
    // *step its distance (ratio 0) or ratio (ratio 1; 0 after a value 0) to the value before.
    // 0, or 15055 after the message (13519, 13520 or the stream's); the end-of-data flag follows.
    int GetSim(CThread& run, int ratio, double* value, double* step, double* solution);
    int PrepareSnapshotBuffer(CThread& run);
    // The accepted point of a save-mode run: counted, and saved when it is due. The first accepted
    // point of an AC case is preceded by the case's operating point: a record of the real solution
    // (and the devices' states) at it.
    int SaveSnapshot(CThread& run);
    int FlushPendingSnapshot(CThread& run);
    // The next record of a retrieve-mode run; *more tells whether another follows. Before the first
    // point of an AC case its operating-point record goes back into the run's real solution.
    int ReadSnapshot(CThread& run, int ratio, double* value, double* step, bool* more);
    void CloseSnapshotFile();
    // A batch run's "/S", "/SVI" or "/R" (batchSnapshotMode) decides the mode; a batch run prints
    // no values to the screen (Print values goes off).
    void ApplyBatchSnapshotMode();
    std::string SnapshotFilePath() const;
    bool Replaying() const { return snapshotMode == kSnapshotModeRead; }

    enum : int { kSnapshotModeOff = 0, kSnapshotModeSave = 1, kSnapshotModeRead = 2 };
    int32_t snapshotMode = kSnapshotModeOff;
    int32_t batchSnapshotMode = 0;       // the batch mode word of the run's batch line; 0 none
    int32_t reduceSave = 1;              // "Reduce_Save": every N-th accepted point is saved
    int32_t snapshotFileActive = 0;
    int32_t snapshotFileLevel = 0;
    int32_t snapshotCheckWord = 0;
    int32_t snapshotRecordsRead = 0;
    int32_t snapshotEndOfData = 0;
    int32_t snapshotPointCount = 0;      // accepted points handed to SaveSim since the open
    struct CPendingSnapshot {
        bool pending = false;
        double value = 0.0;
        double* solution = nullptr;
    } pendingSnapshot;
    CSimState simState;
    CBinFile snapshotFile;
    std::string snapshotPath;
    long snapshotFileLength = 0;

private:
    CG2DDoc& doc_;
};
