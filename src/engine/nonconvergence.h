// Non-convergence records of a run: which devices and nodes failed the convergence tests of the
// last Newton iteration, and the report that names them after a failed run.
//
// The device loads and the Newton loop record each failing quantity; the table is cleared before
// every iteration, so after a failed run it holds the failures of the last one. It keeps the first
// 20 failures of an iteration; the callers count failures themselves.
#pragma once
#include <cstdint>
#include <span>

class CThread;
class CTextFile;
struct CDeviceInstance;

// What failed; the kind chooses the report line (nonconvergence.cpp).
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

// Records a failure of the run's present iteration at the run's present time.
void NoteNonConvergence(CThread& run, CDeviceInstance* device, int kind, double value);
void NoteNonConvergenceNode(CThread& run, int node, double value);

// The device quantities a report line prints beside the recorded value, read from the instance when
// the report is written: kinds 1 and 33 vbs, vbd and the source and drain critical voltages; kind 5
// vds; kinds 2 to 4, 7, 9, 10, 12, 13 and 15 to 17 the current the line compares with. The device
// families supply the reader; without one these print as 0.
using NonConvergenceQuantityReader = void (*)(const CDeviceInstance& device, int kind, double quantities[4]);

// Writes one line per record of the run's table, in recording order.
void WriteNonConvergenceLines(const CThread& run, CTextFile& out, NonConvergenceQuantityReader reader);

// After a failed run: for every run whose report flag is set and whose table holds records, writes
// the table to the program-wide output text when that is open for writing, else to the analysis
// document's own output text (there after the line with the records' time); with neither open
// nothing is written.
void ReportNonConvergence(std::span<CThread* const> runs, CTextFile* programOutput, CTextFile* documentOutput,
                          NonConvergenceQuantityReader reader = nullptr);
