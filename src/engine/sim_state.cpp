/*
 * Saves, restores or sizes a run's state in one traversal, with walk.mode choosing which. Because
 * all three share it, slot offsets agree only while every part advances the slot by the same
 * amount in each mode. Serialize does not grow the buffer, so Size has to run at the same level
 * before a copying walk.
 */
#include "engine/sim_state.h"

#include "run/family_snapshot.h"
#include "netlist/run_object.h"

#include <algorithm>
#include <cstring>

namespace {

void MoveBytes(CSnapshotWalk& walk, void* values, size_t bytes)
{
    auto* record = reinterpret_cast<unsigned char*>(walk.record + walk.slot);
    if (walk.mode == kSnapshotSave)
        std::memcpy(record, values, bytes);
    else if (walk.mode == kSnapshotRestore)
        std::memcpy(values, record, bytes);
}

} // namespace

void CSimState::Serialize(int level, CThread& run, double value, double* solution)
{
    CSnapshotWalk& w = walk;
    w.slot = 0;
    w.complexKind = run.AcTypeRun();
    if (w.Copying())
        w.record = buffer.data();
    if (w.mode == kSnapshotSave)
        w.record[0] = value;
    w.Skip(1);

    double interleave = run.newton.interleaveState;
    w.Move(interleave);
    if (w.mode == kSnapshotRestore)
        run.newton.interleaveState = static_cast<int32_t>(interleave);

    const int count = run.GetMatrixSize() + (w.complexKind ? 1 : 0);
    if (solution && w.Copying()) {
        // With a matrix size of 10 the complex count is 11: an operating-point record moves
        // solution[1] to solution[5] and leaves six slots zero. They are cleared first because the
        // buffer may still hold an earlier record.
        int stored = count;
        if (operatingPointRecord && w.complexKind) {
            stored = run.GetMatrixSize() / 2;
            if (w.mode == kSnapshotSave)
                std::fill(w.record + w.slot, w.record + w.slot + count, 0.0);
        }
        MoveBytes(w, solution + 1, static_cast<size_t>(stored) * sizeof(double));
    }
    w.Skip(count);

    const int digital = run.digitalStates ? run.digitalNodeTotal : 0;
    if (digital > 0 && w.Copying())
        MoveBytes(w, run.digitalStates + 1, static_cast<size_t>(digital) * sizeof(int16_t));
    // Rounds the two-byte states up to whole slots: 5 nodes take 10 bytes, and (10 + 7) / 8 gives
    // 2.
    w.Skip((2 * digital + 7) / 8);

    CIntegrationState& integration = run.engine.integration;
    const int states = integration.StateCount();
    // This shortcut must count exactly what the loop below moves: 3 states take 3 slots, or 6 at
    // the full level.
    if (!w.Copying()) {
        w.Skip(level == kSnapshotLevelAll ? 2 * states : states);
    } else {
        for (int k = 0; k < states; ++k) {
            const size_t at = static_cast<size_t>(k) * kStateLevels;
            w.Move(integration.currents[at]);
            if (level == kSnapshotLevelAll)
                w.Move(integration.charges[at]);
        }
    }

    const int full = level == kSnapshotLevelAll ? 1 : 0;
    if (full)
        for (CComplex* total : {&run.generatedTotal, &run.dissipatedTotal, &run.storedTotal}) {
            w.Move(total->re);
            if (w.complexKind)
                w.Move(total->im);
        }

    for (const int family : SnapshotFamilyOrder()) {
        // The couplings and cores keep nothing below the "Save All" level.
        if (!full && (family == kFamilyMutualInductor || family == kFamilyCore))
            continue;
        run.deviceFamilies[family].SaveStates(w, full);
    }
}

void CSimState::Size(int level, CThread& run)
{
    // Kept so that sizing leaves the caller's mode unchanged; walk.slot, however, stays at the end
    // of the record.
    const int mode = walk.mode;
    walk.mode = kSnapshotSize;
    Serialize(level, run, 0.0, nullptr);
    walk.mode = mode;
    slotCount = walk.slot;
    recordBytes = slotCount * static_cast<int32_t>(sizeof(double));
    if (buffer.size() < static_cast<size_t>(slotCount))
        buffer.resize(static_cast<size_t>(slotCount));
}
