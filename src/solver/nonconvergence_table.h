// The non-convergence records of a run's last Newton iteration: which devices and nodes failed
// the convergence tests. The device loads and the Newton loop record each failing quantity; the
// table is cleared before every iteration, so after a failed run it holds the failures of the last
// one. It keeps the first 20 failures of an iteration; the callers count failures themselves. The
// report that names them is the engine's (engine/nonconvergence.h).
#pragma once
#include <cstdint>
#include <span>

struct CDeviceInstance;

// What failed; the kind chooses the report line (engine/nonconvergence.cpp).
enum NonConvergenceKind : int32_t {
    kNcMosfetPnCheck = 1,
    kNcMosfetDrainCurrent = 2,
    kNcMosfetBulkCurrent = 3,
    kNcMosfetDrainCurrentTotal = 4,
    kNcMosfetVdsReversal = 5,
    kNcDiodePnJunction = 6,
    kNcDiodeCurrent = 7,
    kNcJfetPnJunction = 8,
    kNcJfetGateCurrent = 9,
    kNcJfetDrainCurrent = 10,
    kNcGaAsFetPnJunction = 11,
    kNcGaAsFetGateCurrent = 12,
    kNcGaAsFetDrainCurrent = 13,
    kNcBjtPnJunction = 14,
    kNcBjtCollectorCurrent = 15,
    kNcBjtBaseCurrent = 16,
    kNcBjtSubstrateCurrent = 17,
    kNcSwitch = 18,
    kNcInductor = 19,
    kNcInductorMutual = 20,
    kNcInductorVoltage = 21,
    kNcInductorValue = 22,
    kNcPolySourceValue = 23,
    kNcPolySourceInput = 24,
    kNcNode = 25,
    kNcResistorValue = 26,
    kNcCapacitorValue = 27,
    kNcLaplaceSource = 28,
    kNcTable = 29,
    kNcTable3 = 30,
    kNcFunctionSource = 31,
    kNcSampleAndHold = 32,
    kNcEkvPnCheck = 33,
    kNcCapacitorCharge = 34,
    kNcInductorFlux = 35,
    kNcNPort = 36,
    kNcCurrent = 37,
};

constexpr int kNonConvergenceRecordLimit = 20;

struct CNonConvergenceRecord {
    CDeviceInstance* device = nullptr;  // the failing device; null for node and current records
    int32_t node = -1;                  // the failing node (kind 25), else -1
    double value = 0.0;                 // the quantity that failed; its meaning depends on the kind
    int32_t kind = 0;
};

struct CNonConvergenceTable {
    CNonConvergenceRecord records[kNonConvergenceRecordLimit];
    int32_t count = 0;
    double time = 0.0;       // the run's time at the last record
    int32_t reportFlag = 0;  // set when the run failed; the report covers only such runs

    // Appends a record stamped with the time, unless 20 are held.
    void Note(CDeviceInstance* device, int kind, double value, double now);
    void NoteNode(int node, double value, double now);
    void Clear() { count = 0; }
    std::span<const CNonConvergenceRecord> Records() const { return {records, static_cast<size_t>(count)}; }
};
