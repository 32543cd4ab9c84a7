// The event-driven logic simulator: node states, devices (gates, flip-flops, pull-ups, delay
// lines and sources), the event queue with inertial cancellation, node resolution by drive
// strength, the evaluation of the devices a changed node feeds, the settling at an operating point
// and the journal that undoes the changes of a rejected analog step.
//
// Times are whole time units (the run's time unit, Tmax · 1e-9 s, so a run spans 1e9 units).
// Nodes are numbered 1..N, devices 0..M-1; every index is 32-bit and checked before it is used.
//
// One time point t (ProcessTimePoint): every queued event at t sets its output; each node whose
// resolved value changes goes on the changed list; the devices the changed nodes feed are evaluated
// once per pass (a device fed by two changed nodes once), and each new output value is scheduled
// after its delay. A zero delay applies at once and its node joins the next pass; more than ITL1
// passes at one time (a loop of gates without delay) ends the point with 14190. After the last
// pass, the previous value of every changed node becomes its current value (flip-flops see edges as
// current against previous).
//
// Inertial delay (pulse rejection on, not for delay lines): a new value for an output that still
// has a queued change cancels that change; when the new value equals the output's present value
// the pulse never reaches the node. With pulse rejection off both changes are queued, unless the
// new change would land no later than one already queued (a fall delay shorter than the rise
// delay): the queued changes are then dropped as with pulse rejection, so that an older change can
// never arrive after a newer one.
//
// Worst-case timing (a device whose delay selector is 4) schedules a change as its ambiguity state
// at t + minimum and its final level at t + maximum, with the reversal and overlap rules of
// worst_case_timing.cpp.
#pragma once
#include "digital/digital_states.h"
#include "digital/logic_expression.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace digital {

enum class DeviceKind : uint8_t {
    kBuf, kInv, kAnd, kNand, kOr, kNor, kXor, kNxor,
    kAo, kOa, kAoi, kOai,
    kPullUp, kPullDown, kDelayLine,
    kDff, kJkff, kSrff, kDltch,
    kSource,   // outputs set only by queued events (stimuli, A/D interfaces)
    kLogicExpression,   // LOGICEXP: outputs from the compiled assignments
    kPinDelay,          // PINDLY: each path input to its output after its delay expression
    kConstraint,        // CONSTRAINT: checks only, drives nothing
    // One output of a programmable array (digital/pla.h): its inputs are the output's fused terms.
    kPlaAnd, kPlaNand, kPlaOr, kPlaNor, kPlaXor, kPlaNxor,
};

// Delays of one device in time units, chosen from the model's minimum, typical or maximum column.
struct CDeviceDelays {
    uint32_t rise = 0;        // TPLH (gates, delay lines: DLY in both)
    uint32_t fall = 0;        // TPHL
    uint32_t toZFromLow = 0;  // TPLZ
    uint32_t toZFromHigh = 0; // TPHZ
    uint32_t fromZToLow = 0;  // TPZL
    uint32_t fromZToHigh = 0; // TPZH
    uint32_t first = 0;       // the model's first value (transitions without a delay of their own)
    // Flip-flops and latches: clock or gate to output, preset/clear to output, data to output.
    uint32_t clockRise = 0, clockFall = 0;
    uint32_t presetRise = 0, presetFall = 0;
    uint32_t dataRise = 0, dataFall = 0;
};

// The timing limits a flip-flop or latch checks, in time units (0: not checked). A gated latch's
// active edge is the fall of its gate.
struct CTimingLimits {
    uint32_t presetWidth = 0;     // TWPCL: preset or clear held low at least this long
    uint32_t clockLowWidth = 0;   // TWCLKL (flip-flops only)
    uint32_t clockHighWidth = 0;  // TWCLKH; a latch's TWGH
    uint32_t setup = 0;           // TSUDCLK: data stable before the active edge; TSUDG
    uint32_t presetSetup = 0;     // TSUPCCLKH: preset and clear released before the edge; TSUPCGH
    uint32_t hold = 0;            // THDCLK: data stable after the active edge; THDG
    bool Any() const { return presetWidth || clockLowWidth || clockHighWidth || setup || presetSetup || hold; }
};

// One timing violation of a flip-flop: which check, on which pin, at what time, measured from when.
enum class TimingCheck : uint8_t {
    kPresetWidth, kClockLowWidth, kClockHighWidth, kSetup, kPresetSetup, kHold,
    // The check clauses of CONSTRAINT and PINDLY primitives (the violation names its clause).
    kClauseSetup, kClauseSetupLow, kClauseSetupHigh, kClauseHold, kClauseHoldLow, kClauseHoldHigh,
    kClauseWidthLow, kClauseWidthHigh, kClauseMaxFrequency, kClauseMinFrequency, kClauseGeneral,
};
// Pin kinds of the reports: J, K, preset, clear, D, S, R.
enum class TimingPin : uint8_t { kJ = 0, kK = 1, kPreset = 2, kClear = 3, kD = 4, kNone = 5, kS = 6, kR = 7 };
struct CTimingViolation {
    int32_t device = -1;
    TimingCheck check = TimingCheck::kSetup;
    TimingPin pin = TimingPin::kNone;
    uint32_t now = 0;        // when the check ran
    uint32_t earlier = 0;    // the time it measured from (the last clock edge, data change ...)
    uint32_t required = 0;   // the model's limit
    int32_t clause = -1;     // a check clause: its index in the device's clauses
    int32_t name = -1;       // and the variable it measured
};

struct CDigitalDeviceDesc {
    DeviceKind kind = DeviceKind::kBuf;
    bool tristate = false;          // the last input is the enable
    std::vector<int32_t> inputs;    // node numbers (a flip-flop: PREB, CLRB, CLK, data...)
    std::vector<int32_t> outputs;   // node numbers (a flip-flop: Q, QB)
    int32_t groupSize = 0;          // AND-OR gates: inputs per group
    std::vector<uint8_t> complemented;   // array terms: 1 where the term reads NOT its input
    CDeviceDelays delays;
    CTimingLimits limits;           // edge-triggered flip-flops
    int lowStrength = kStrongest;   // strength of levels that settle at "0"
    int highStrength = kStrongest;  // of every other level
    std::string name;               // for messages and the path-delay list
    // A part inside a protected macro or subcircuit: the name is the call's, and its warnings show
    // nothing of the part's timing.
    bool insideProtected = false;
    bool stimulus = false;          // a STIM or FSTIM source (A/D interfaces and fixed nodes are not)
    std::shared_ptr<CExpressionDevice> expression;   // LOGICEXP and PINDLY: the compiled text
    // Worst-case timing (MNTYMXDLY or DIGMNTYMX 4): `delays` holds the maximum column and
    // `earliest` the minimum; a change shows its ambiguity state (R towards 1, F towards 0) from
    // the minimum on and its final level from the maximum.
    bool worstCase = false;
    CDeviceDelays earliest;
};

struct CDigitalOptions {
    int itl1 = 100;                 // passes at one time point
    double overdrive = 3.0;         // DIGOVRDRV
    bool pulseRejection = true;
    int initialFlipFlopState = 2;   // DIGINITSTATE: 0, 1, else X
};

// Status values the simulator returns (the program's message ids).
constexpr int kDigitalOk = 0;
constexpr int kDigitalNoConvergence = 14190;   // "Failed to converge ... at time=%g."
constexpr int kDigitalStopped = 15056;         // the user stopped the run
constexpr int kDigitalIndexRange = 29946;      // an index beyond its table

class CDigitalSimulator {
public:
    // ---- building ----
    // Sizes the node table (nodes 1..count); clears everything else.
    void Reset(int32_t nodeCount);
    int32_t NodeCount() const { return static_cast<int32_t>(nodes_.size()) - 1; }
    // Adds a device; its index, or -1 when a node number lies outside 1..NodeCount().
    int32_t AddDevice(CDigitalDeviceDesc desc);
    int32_t DeviceCount() const { return static_cast<int32_t>(devices_.size()); }
    const CDigitalDeviceDesc& Device(int32_t index) const { return devices_[static_cast<size_t>(index)].desc; }
    // Builds the driver and fan-out lists; call after the last AddDevice.
    void Finish();
    // The devices that read the node, each once, in device order (after Finish).
    std::span<const int32_t> Fanout(int32_t node) const
    {
        const CNode& n = nodes_[static_cast<size_t>(node)];
        return {fanout_.data() + n.fanoutStart, static_cast<size_t>(n.fanoutCount)};
    }
    // The index of the node's first fan-out entry among all of them, and their number.
    int32_t FanoutOffset(int32_t node) const { return nodes_[static_cast<size_t>(node)].fanoutStart; }
    int32_t FanoutTotal() const { return static_cast<int32_t>(fanout_.size()); }
    // The load delays of output k of the device (time units), added to every change it schedules:
    // rise for a change towards 1, fall for one towards 0. False for an index out of range.
    bool SetLoadDelays(int32_t device, int32_t k, uint32_t rise, uint32_t fall);

    // ---- a run ----
    void SetOptions(const CDigitalOptions& options) { options_ = options; }
    const CDigitalOptions& Options() const { return options_; }
    // Every node "X" at strength 63, every output "X", the flip-flops at their initial state, the
    // pull-ups and pull-downs at their level; the queue and the journal empty.
    void StartRun();
    // Sets an output of a source device at once (a stimulus value at the start); its node is
    // resolved. Returns false for an index out of range.
    bool SetSourceOutput(int32_t device, int32_t output, StateWord value);
    // Queues a change of a source device's output at time t (a stimulus or an A/D interface).
    bool QueueSourceChange(int32_t device, int32_t output, uint32_t time, StateWord value);
    // Settles every device with zero delays (an operating point). 0 or 14190.
    int SettleOperatingPoint();
    // Processes every time point up to and including now; then, with merged > 0, the changes due
    // within merged units after now in one more pass at now (a point made for changes whose
    // breakpoints were merged onto it, their times that close after it; no point is made at their
    // own times). What that pass schedules waits for the next point. 0, 14190, 15056 or 29946.
    int ProcessUntil(uint32_t now, uint32_t merged = 0);
    // Processes the one time point t, with the changes due up to and including due (t or later).
    int ProcessTimePoint(uint32_t t) { return ProcessTimePoint(t, t); }
    int ProcessTimePoint(uint32_t t, uint32_t due);
    bool HasEvents() const;
    // The queued events that are still to take effect.
    int64_t LiveEventCount() const;
    // The time of the next queued live event, or UINT32_MAX.
    uint32_t NextEventTime();
    // Journal: Accept forgets the changes since the last accepted point; Undo takes them back.
    void Accept();
    void Undo();
    void SetJournaling(bool on) { journaling_ = on; }

    // ---- reading ----
    StateWord NodeState(int32_t node) const { return nodes_[static_cast<size_t>(node)].current; }
    // The node's state words as one array (entry 0 unused), for readers that keep its address.
    const std::vector<StateWord>& States() const { return states_; }
    uint64_t EventCount() const { return appliedEvents_; }
    uint32_t FailureTime() const { return failureTime_; }
    int32_t OutputCount() const { return static_cast<int32_t>(outputs_.size()); }
    int32_t OutputNode(int32_t output) const { return outputs_[static_cast<size_t>(output)].node; }
    // What each entry of the timing history holds (valid after StartRun): the times and levels of
    // the inputs' past changes that a flip-flop's timing checks, the check clauses of CONSTRAINT
    // and PINDLY and a PINDLY's input changes keep, so that a carried state
    // can count its times from the run's time: a level, count, code or flag; a time (its start
    // value 0 too); a time whose largest value stands for none yet; a time whose 0 does.
    enum class TimingEntry : uint8_t { kValue, kTime, kTimeOrNoneMax, kTimeOrNoneZero };
    const std::vector<TimingEntry>& TimingEntries() const { return timingKinds_; }
    // True when some device schedules its changes in worst-case windows.
    bool HasWorstCaseTiming() const;

    // ---- carrying the state of a run into another (the state-variables file) ----
    // A queued change still to take effect.
    struct CQueuedChange {
        uint32_t time = 0;
        int32_t output = 0;
        StateWord value = 0;
    };
    // The words of the nodes (entry 0 unused): current, previous, and as the run's readers see
    // them (States()); of the outputs (entry k + 1 is output k): current, and the value last
    // scheduled; the live queued changes in the order they take effect; the timing history of the
    // checked devices (TimingEntries; times in the run's units, kept modulo 2^32: the checks
    // measure differences, so a time before the start of a continued run wraps); the start of
    // every output's last worst-case window (output k at k, empty without worst-case timing).
    struct CCarriedState {
        std::vector<StateWord> nodeCurrent, nodePrevious, nodeShown;
        std::vector<StateWord> outputCurrent, outputPending;
        std::vector<CQueuedChange> changes;
        std::vector<uint32_t> timing;
        std::vector<uint32_t> windowStart;
    };
    CCarriedState SaveState() const;
    // Replaces the state of a started run by a carried one at time now: the queue holds the carried
    // changes (their times at or after now, pushed in their order) and nothing else, the timing
    // history and the windows are the carried ones. 0; 29946, with nothing changed, when the sizes,
    // an output index or a time do not fit this simulator; or the first failure of the event-time
    // sink.
    int RestoreState(const CCarriedState& state, uint32_t now);

    // Called with (node, time) for every changed node when set (interface updates, histories).
    using NodeObserver = void (*)(void* context, int32_t node, uint32_t time);
    void SetNodeObserver(NodeObserver observer, void* context)
    {
        observer_ = observer;
        observerContext_ = context;
    }
    // Polled once per evaluation pass; a true answer stops the run with 15056.
    using BreakPoll = bool (*)(void* context);
    void SetBreakPoll(BreakPoll poll, void* context)
    {
        breakPoll_ = poll;
        breakContext_ = context;
    }
    // Called with every timing violation of a flip-flop once the point it happened at is accepted
    // (Accept); the violations of a point that is undone are forgotten.
    using TimingSink = void (*)(void* context, const CTimingViolation& violation);
    void SetTimingSink(TimingSink sink, void* context)
    {
        timingSink_ = sink;
        timingContext_ = context;
    }
    // Called for every queued event time (the analog loop lands on it).
    using EventTimeSink = int (*)(void* context, uint32_t time);
    void SetEventTimeSink(EventTimeSink sink, void* context)
    {
        eventSink_ = sink;
        eventContext_ = context;
    }

private:
    struct COutput {
        int32_t node = 0;
        int32_t device = 0;
        StateWord current = kStrongX;
        StateWord pending = kStrongX;
        uint32_t scheduledTime = 0;   // time of the last queued change
        uint32_t epoch = 0;           // raised when its queued changes are cancelled
        // Worst-case timing: the time of the first change of the output's last plan (its
        // ambiguity state, or the final level when it has none).
        uint32_t windowStart = 0;
        // The delay the loads on the node add to a change towards 1 (rise) or 0 (fall), time units.
        uint32_t loadRise = 0, loadFall = 0;
    };
    struct CNode {
        StateWord current = kStrongX;
        StateWord previous = kStrongX;
        int32_t driverStart = 0, driverCount = 0;
        int32_t fanoutStart = 0, fanoutCount = 0;
    };
    struct CDevice {
        CDigitalDeviceDesc desc;
        int32_t firstOutput = 0;
        int32_t timingStart = -1;     // its entries in timing_, -1 without timing checks
        int32_t checkStart = -1;      // the entries of its check clauses in timing_
    };
    struct CEvent {
        uint64_t seq = 0;
        uint32_t time = 0;
        uint32_t epoch = 0;
        int32_t output = 0;
        StateWord value = 0;
        bool alive = false;
    };
    struct CHeapEntry {
        uint32_t time;
        uint64_t seq;
        int32_t event;
    };
    enum class JournalKind : uint8_t {
        kNodeCurrent, kNodePrevious, kOutputCurrent, kOutputPending, kOutputTime, kOutputEpoch,
        kEventPushed, kEventPopped, kTimingTime, kOutputWindow, kEventKilled,
    };
    struct CJournalEntry {
        JournalKind kind;
        int32_t index;
        uint32_t old;
    };

    void Note(JournalKind kind, int32_t index, uint32_t old)
    {
        if (journaling_)
            journal_.push_back({kind, index, old});
    }
    void SetNodeCurrent(int32_t node, StateWord value);
    void SetNodePrevious(int32_t node, StateWord value);
    void SetOutputCurrent(int32_t output, StateWord value);
    void SetOutputPending(int32_t output, StateWord value);
    void SetOutputTime(int32_t output, uint32_t time);
    void CancelOutput(int32_t output);
    void SetOutputWindow(int32_t output, uint32_t time);
    // Cancels the output's queued changes at or after the time, keeping the earlier ones.
    void CancelOutputFrom(int32_t output, uint32_t time);
    int PushEvent(int32_t output, uint32_t time, StateWord value);
    void PushHeap(const CHeapEntry& entry);
    CHeapEntry PopHeap();
    void ReleaseEvent(int32_t event);
    bool Live(const CEvent& event) const;

    // Resolves the node from its drivers; true when its value changed (it then joins the list).
    bool ResolveNode(int32_t node);
    void NodeChanged(int32_t node);
    // Evaluates the device at time t and schedules its outputs.
    int EvaluateDevice(int32_t device, uint32_t t);
    void Schedule(int32_t output, StateWord value, uint32_t delay, bool inertial, uint32_t t);
    // At the operating point a change takes effect at once (no delay, no window): true when it did.
    bool SettleAtOperatingPoint(int32_t output, StateWord value);
    // Worst-case timing (worst_case_timing.cpp): the change lands between t + early and t + late.
    void ScheduleWindow(int32_t output, StateWord value, uint32_t early, uint32_t late, bool inertial, uint32_t t);
    // Schedule or ScheduleWindow by the device's selector, from its two delays.
    void ScheduleChange(const CDevice& device, int32_t output, StateWord value, uint32_t early, uint32_t late,
                        bool inertial, uint32_t t)
    {
        if (device.desc.worstCase)
            ScheduleWindow(output, value, early, late, inertial, t);
        else
            Schedule(output, value, late, inertial, t);
    }
    // Queues (or at t applies) one change of the output.
    void QueueChange(int32_t output, StateWord value, uint64_t when, uint32_t t);
    StateWord Drive(const CDevice& device, int level, bool enabled) const;
    int GateLevel(const CDevice& device) const;
    // Flip-flops: the new Q and QB levels (-1: no change) and whether the path is the clock's.
    bool FlipFlopLevels(const CDevice& device, int& q, int& qb, int& path) const;
    int RunPasses(uint32_t t);
    // The timing checks of an edge-triggered flip-flop at time t (called before it is evaluated).
    void CheckFlipFlopTiming(const CDevice& device, uint32_t t);
    void SetTiming(int32_t index, uint32_t value);
    // Forgets the journal, the violations and the changed nodes of the present point.
    void ForgetPoint();
    void ResetTiming();
    // LOGICEXP and PINDLY (pin_delay.cpp): the outputs from the compiled text at time t.
    int EvaluateExpressionDevice(const CDevice& device, uint32_t t);
    // The check clauses of a CONSTRAINT or PINDLY device at time t (constraint_checks.cpp).
    void RunCheckClauses(const CDevice& device, uint32_t t, const CPinDelayInputs& inputs);
    void ResetCheckClauses(CDevice& device);
    void Violation(int32_t device, TimingCheck check, TimingPin pin, uint32_t now, uint32_t earlier,
                   uint32_t required);

    CDigitalOptions options_;
    std::vector<CNode> nodes_;
    std::vector<StateWord> states_;
    std::vector<CDevice> devices_;
    std::vector<COutput> outputs_;
    std::vector<int32_t> drivers_;   // output indices by node
    std::vector<int32_t> fanout_;    // device indices by node
    std::vector<CEvent> events_;
    std::vector<int32_t> freeEvents_;
    std::vector<CHeapEntry> heap_;
    std::vector<CJournalEntry> journal_;
    std::vector<int32_t> changed_;       // nodes changed in the present pass
    std::vector<int32_t> pointChanged_;  // nodes changed at the present time point
    std::vector<uint8_t> nodeMarked_;    // on pointChanged_
    std::vector<uint32_t> deviceStamp_;  // pass stamp of the last evaluation
    uint32_t passStamp_ = 0;
    uint64_t nextSeq_ = 1;
    uint64_t appliedEvents_ = 0;
    uint32_t now_ = 0;
    uint32_t failureTime_ = 0;
    bool journaling_ = false;
    bool operatingPoint_ = false;
    bool started_ = false;
    NodeObserver observer_ = nullptr;
    void* observerContext_ = nullptr;
    BreakPoll breakPoll_ = nullptr;
    void* breakContext_ = nullptr;
    EventTimeSink eventSink_ = nullptr;
    void* eventContext_ = nullptr;
    // Per flip-flop with timing limits: the times and levels its checks measure from (see
    // timing_checks.cpp), and the violations of the points not yet accepted.
    std::vector<uint32_t> timing_;
    std::vector<TimingEntry> timingKinds_;   // what each entry of timing_ holds
    std::vector<CTimingViolation> pendingViolations_;
    std::vector<uint8_t> expressionState_;   // the state array of the device being evaluated
    TimingSink timingSink_ = nullptr;
    void* timingContext_ = nullptr;
};

// The gate delay of a change of an output from one word to another (tri-state: strength 0 is Z).
uint32_t GateDelay(const CDeviceDelays& d, StateWord from, StateWord to, bool tristate);

// Paths of a flip-flop or latch change: preset or clear, the clock (a latch's gate), the data.
constexpr int kFlipFlopPresetPath = 2;
constexpr int kFlipFlopClockPath = 4;
// The delay of a flip-flop or latch output change on the path: towards 1 (rising) or towards 0.
uint32_t FlipFlopDelay(const CDeviceDelays& d, int path, bool rising);

// The drive strength of an output resistance (DRVH or DRVL) between DIGDRVF and DIGDRVZ: 0 at
// DIGDRVZ and above, 61 at DIGDRVF and below with the defaults (2 and 20K), logarithmic between.
int DriveStrength(double resistance, double drvf, double drvz);

} // namespace digital
