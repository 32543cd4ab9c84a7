// The state-variables file: the whole dynamic state of a transient run, written at the end of a
// run that leaves its state for the next one and read at the start of a run that begins from it.
//
// File (little-endian): the 24-byte binary header with the tag "TOP" and version 4 (versions 3 and
// 4 are read), an int32 byte count N, then the state block of N bytes. The block is laid out from
// the run's own counts, so a reader computes N for its circuit first and refuses a file whose N
// differs (a file of another circuit, or of a changed one). Sections, in order:
//   1. int32 P: the pending logic events;
//   2. the three solution vectors (present, previous, last accepted), each of c = 8 × (unknowns + 1)
//      bytes in a slot of c + 8 bytes;
//   3. 48 bytes (6 doubles) per magnetic core: its Jiles-Atherton history (CCoreHeader);
//   4. the two device-state arrays (charges, currents), 32 bytes (four time levels) per state;
//   5. the per-device records of the families that keep a history of their own beside the
//      solution and the state arrays, family after family in this order (StateRecordFamilies, by
//      the traits rows' stateFileRank), each device's record of its traits row's stateRecordDoubles
//      doubles in list order:
//        MOSFETs of levels 1 to 3   8: vgs, vds, vbs of the last two accepted points, von, vdsat;
//        BSIM 1, then BSIM 2       25: those 8, the nine charge derivatives and the eight
//                                      operating-point values of the last accepted point;
//        BSIM 3                    10: those 8 and the charge node at the last two accepted points;
//        BSIM 4                    22: those 8 and the seven further voltages at the last two points;
//        EKV                       10: the voltages of the last two points, the gate capacitances
//                                      of the last, von;
//        GaAsFET                    2: vgs and vgd of the last accepted point;
//        IGBT                       4: vds and veb of the last accepted point, vgs and vae;
//        S, then W switches         2: resistance and state of the last load (the hysteresis
//                                      memory);
//  5b. the history records of the families whose devices keep a past of a length of their own
//      (HistoryRecordFamilies, by stateFileRank; run/history_record.h), one per family with
//      devices: int32 family, int32 record version (the traits row's historyRecordVersion), int32
//      device count, int32 D, then D doubles (times relative to the writing run's end):
//        lossless lines    per line: n, then n samples (time, wave towards A, towards B);
//        lossy lines       per line: the four largest port sizes, n, m, then n accepted points
//                          and m points taken out (time, v1, v2, i1, i2, ended on a breakpoint);
//        sample-and-holds  per part: held value, tracking, last instant sampled (-1: none), the
//                          time of the clock's instant 0;
//        user-file, then WAV-file sources   per source: the clock (place in the curve), running;
//        Laplace, then frequency-table sources   per source: n, n points (time, value) of the
//                          controlling quantity, m, m points of the output;
//        N-ports           per device: its port count p, then per port n and n points of its
//                          voltage;
//        function sources  (written by a circuit whose behavioural sources keep running-function
//                          states) the count of such expressions, then per expression its place
//                          in the run's value list, its count of values and the states of its
//                          DEL, LAST, MINR, MAXR, PH, GD, DELAY, SUM, AVG and RMS nodes
//                          (DELAY's accepted points with their times, the last point, sum or
//                          mean and the start of SUM, AVG and RMS, times from the run's end;
//                          expr/running_functions.h);
//        SPICE sources     (written by a circuit with a PWL source with a trigger) per source with
//                          a trigger: evaluated yet, holding, waveform running, settled at its
//                          last point (flags), the time it fired;
//        DACs              per DAC: its code and the level its ramp started from (half steps),
//                          the time the ramp started;
//        timers            per timer: its count, triggered (0 or 1), the time of its last trigger
//                          (its LastTime);
//        compact-model kit families (each after the program's own)   per device: its node
//                          count n, the accepted points held (0 to 2), the voltages of the last
//                          two (n each), the count k of the kit's state values and the k values;
//      a circuit without such devices has none, and its block is of the size computed from its
//      counts (the block of the files of earlier builds); with them, the block holds the records
//      beyond that size, and a reader refuses a file whose records do not fit its devices;
//   6. three 16-bit logic node state arrays of (logic nodes + 1) entries (the current word, the
//      previous one the flip-flops see edges against, the word the run's readers are shown), then
//      two further 16-bit arrays of (logic outputs + 1) entries (every output's current word and
//      the word last scheduled for it); without a logic side each array holds only its entry 0;
//   7. a double: the suggested first step;
//   8. 64 bytes of integration data: the order and the seven steps of the step history;
//   9. P event records of 18 bytes: the queued logic changes still to take effect, in the order
//      they take effect: int32 time relative to the run's time in time units, int32 output, int32
//      state word, int32 the output's node, two zero bytes;
//  10. the time unit and the present time (doubles), then the table of the logic side's sources
//      with a state of their own, 24 bytes per output entry (three int32 values and a double, four
//      zero bytes) and 24 bytes per pending transition (six int32 values), in the order the logic
//      side gives (digital/digital_side.cpp: the stimuli's pattern times, the ADCs' last codes, the
//      A/D interfaces' rows, the D/A interfaces' resistances and ramps, and last, in a circuit whose
//      logic parts keep a timing history or take worst-case windows, one output entry per entry of
//      that history and per output the start of its window ahead, times from the run's time).
// Circuits with devices of a family that has no place in the file are refused with a message
// instead of being carried half (their state would be lost silently).
// A reading run keeps its own time: the state becomes the state at its start; a transient queues
// the logic changes again at their times from its start (in its own time units).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CThread;
struct CLogicState;

constexpr const char* kStateFileTag = "TOP";
constexpr uint32_t kStateFileVersion = 4;
constexpr uint32_t kStateFileOldVersion = 3;

// The sizes of the sections of one run's state block, in bytes.
struct CStateBlockLayout {
    int32_t pendingEvents = 0;
    size_t solutionBytes = 0;     // c: one solution vector
    size_t coreBytes = 0;
    size_t deviceStateBytes = 0;  // one of the two device-state arrays
    size_t familyBytes = 0;
    size_t historyBytes = 0;      // section 5b: the history records
    size_t digitalStateBytes = 0; // one of the three logic node state arrays
    size_t digitalExtraBytes = 0; // one of the two further arrays
    size_t eventBytes = 0;
    size_t sourceTableBytes = 0;
    size_t LogicArraysOffset() const;   // section 6
    size_t EventsOffset() const;        // section 9
    size_t SourceTableOffset() const;   // the table of section 10
    size_t Total() const;
};

// The layout of the run's state block with the given number of pending events (the logic side's
// sizes from the run, or from a logic state shaped for it).
CStateBlockLayout StateBlockLayoutOf(const CThread& run, int32_t pendingEvents);
CStateBlockLayout StateBlockLayoutOf(const CThread& run, const CLogicState& logic, int32_t pendingEvents);

// The default file of the run: its circuit's path with the extension "TOP"; empty when the run has
// no circuit file.
std::string DefaultStateVariablesPath(CThread& run);

// Writes (save) or reads the state-variables file at path (empty: the default file). Every failure
// is shown with the path and gives kStatusAlreadyReported: a file that cannot be opened, a file
// that is no state-variables file, one of another version or circuit ("Obsolete state variables
// file.": another block size, or a logic table whose records name other parts), a short file, a
// failed write, a circuit whose state the file cannot hold. A file that cannot be read or does not
// fit changes nothing of the run.
int SaveLoadStateVariables(CThread& run, bool save, const std::string& path = {});

// A case of the Leave and Retrace modes goes on from the state the last one ended in, kept in the
// run: the history records of the families with a past of their own are kept at the end of a case
// (KeepFamilyHistories) and taken back at the start of the next (TakeKeptFamilyHistories: times
// from its start; records that no longer fit, of a circuit made again since, are passed over). 0 or the status of a
// family's failure to take its record.
void KeepFamilyHistories(CThread& run);
int TakeKeptFamilyHistories(CThread& run);
