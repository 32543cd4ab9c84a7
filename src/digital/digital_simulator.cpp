/*
 * Simulates a logic network by events: each output holds a word of level and strength, a node
 * resolves the words of its drivers, and a changed node has the devices it feeds evaluated again.
 * AddDevice calls follow Reset, Finish builds the node tables, and StartRun sets the initial state
 * before any time point is processed. An evaluation puts future changes in a heap ordered by time;
 * ProcessTimePoint applies the due ones and RunPasses repeats until no node changes. State is
 * written through small setters that journal the old value, so Accept can keep a point and Undo
 * can take it back.
 */
#include "digital/digital_simulator.h"
#include "digital/pla.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace digital {

namespace {

// Times above this are never queued.
constexpr uint64_t kLatestQueuedTime = 2000000000u;

// Orders the heap by time and, at equal times, by sequence number, so that simultaneous changes
// leave in the order they were queued. An entry (100, 7) is later than (100, 3) and earlier than
// (101, 1).
bool HeapLater(uint32_t time, uint64_t seq, uint32_t otherTime, uint64_t otherSeq)
{
    return time != otherTime ? time > otherTime : seq > otherSeq;
}

// Preset and clear act at "0", and a falling level already counts as active.
bool Asserted(int level) { return level == kLevel0 || level == kLevelF; }

// The JK next state over the classes 0, 1 and 2 (unknown): every reading of the unknown operands
// is tried; the common result, else 2.
int JkNext(int j, int k, int q)
{
    int result = -1;
    for (int jj = 0; jj < 2; ++jj)
        for (int kk = 0; kk < 2; ++kk)
            for (int qq = 0; qq < 2; ++qq) {
                if ((j != 2 && jj != j) || (k != 2 && kk != k) || (q != 2 && qq != q))
                    continue;
                // J and K both 0 hold Q, J alone sets, K alone resets, both toggle. With J = 1, K
                // unknown and Q = 0, the readings give 1 (set) and 1 (toggle), so the result is 1;
                // with Q = 1 they give 1 and 0, so it is 2.
                const int next = jj == 0 && kk == 0 ? qq : jj == 0 ? 0 : kk == 0 ? 1 : 1 - qq;
                if (result == -1)
                    result = next;
                else if (result != next)
                    return 2;
            }
    return result;
}

// Only a settled level counts for J and K; a rising or falling one is class 2, unknown.
int JkClass(int level) { return level == kLevel0 ? 0 : level == kLevel1 ? 1 : 2; }
// Q in transition is read as the value it is leaving: rising counts as 0 and falling as 1, unlike
// the operands in JkClass.
int QClass(int level)
{
    return level == kLevel0 || level == kLevelR ? 0 : level == kLevel1 || level == kLevelF ? 1 : 2;
}

} // namespace

// Places a resistance on a logarithmic scale of 0 to 63 between drvz (weakest) and drvf
// (strongest).
int DriveStrength(double resistance, double drvf, double drvz)
{
    // The floor of 0.001 keeps both logarithms finite when a limit is zero or negative.
    const double z = std::max(drvz, 0.001);
    const double f = std::max(drvf, 0.001);
    // Without a real range the divisor below would be zero or have the wrong sign.
    if (!(z > f))
        return kStrongest;
    const double r = std::clamp(resistance, f, z);
    // The distance is cut to whole units of the natural logarithm before scaling, so strengths
    // move in coarse steps. For drvf = 1 and drvz = 1e6 the span is 13.8; a resistance of 1000
    // gives a distance of -6.9, cut to -6, and 6 / 13.8155 · 63 = 27.4, hence 27. A resistance
    // equal to drvf gives 13 / 13.8155 · 63, hence 59.
    const double distance = std::trunc(std::log(r) - std::log(z));
    const double strength = std::trunc(distance * (1.0 / (std::log(f) - std::log(z))) * 63.0);
    return static_cast<int>(std::clamp(strength, 0.0, 63.0));
}

// ---- building ----

void CDigitalSimulator::Reset(int32_t nodeCount)
{
    // Nodes are numbered from 1; slot 0 exists so that a node number indexes the arrays directly.
    // A negative count leaves just that slot.
    nodes_.assign(static_cast<size_t>(std::max<int32_t>(nodeCount, 0)) + 1, CNode{});
    states_.assign(nodes_.size(), kStrongX);
    devices_.clear();
    outputs_.clear();
    drivers_.clear();
    fanout_.clear();
    events_.clear();
    freeEvents_.clear();
    heap_.clear();
    journal_.clear();
    changed_.clear();
    pointChanged_.clear();
    nodeMarked_.assign(nodes_.size(), 0);
    deviceStamp_.clear();
    started_ = false;
}

// Returns the device's index, or -1 with nothing stored when a node number is outside 1 to
// NodeCount() or an index would not fit in 32 bits. The node tables do not know the device until
// Finish runs.
int32_t CDigitalSimulator::AddDevice(CDigitalDeviceDesc desc)
{
    const auto valid = [this](int32_t node) { return node >= 1 && node <= NodeCount(); };
    if (!std::all_of(desc.inputs.begin(), desc.inputs.end(), valid) ||
        !std::all_of(desc.outputs.begin(), desc.outputs.end(), valid))
        return -1;
    if (devices_.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        outputs_.size() + desc.outputs.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return -1;
    CDevice device;
    // A device's outputs lie next to each other in outputs_, so output k of a device is
    // firstOutput + k throughout the class.
    device.firstOutput = static_cast<int32_t>(outputs_.size());
    const auto index = static_cast<int32_t>(devices_.size());
    for (int32_t node : desc.outputs) {
        COutput output;
        output.node = node;
        output.device = index;
        outputs_.push_back(output);
    }
    // The descriptor is moved only after the loop above has read its output list.
    device.desc = std::move(desc);
    devices_.push_back(std::move(device));
    return index;
}

// Stores the extra delays that Schedule adds to a driven change of output k; returns false for an
// unknown device or output.
bool CDigitalSimulator::SetLoadDelays(int32_t device, int32_t k, uint32_t rise, uint32_t fall)
{
    if (device < 0 || device >= DeviceCount())
        return false;
    const CDevice& record = devices_[static_cast<size_t>(device)];
    if (k < 0 || static_cast<size_t>(k) >= record.desc.outputs.size())
        return false;
    COutput& output = outputs_[static_cast<size_t>(record.firstOutput + k)];
    output.loadRise = rise;
    output.loadFall = fall;
    return true;
}

// Builds, for each node, the slice of drivers_ holding its outputs and the slice of fanout_
// holding the devices it feeds. It must run after the last AddDevice, since ResolveNode and
// RunPasses read only these slices.
void CDigitalSimulator::Finish()
{
    const size_t count = nodes_.size();
    std::vector<int32_t> driverCount(count, 0), fanoutCount(count, 0);
    for (const COutput& output : outputs_)
        ++driverCount[static_cast<size_t>(output.node)];
    for (const CDevice& device : devices_) {
        // A device with one node on several inputs is listed once for that node. The filling loop
        // below removes duplicates in the same way; if the two differed, it would write past the
        // slots counted here.
        std::vector<int32_t> seen = device.desc.inputs;
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (int32_t node : seen)
            ++fanoutCount[static_cast<size_t>(node)];
    }
    int32_t driverSum = 0, fanoutSum = 0;
    for (size_t n = 0; n < count; ++n) {
        // The starts are running sums: driver counts 0, 2, 0, 1 for nodes 0 to 3 give starts 0, 0,
        // 2, 2 and a total of 3. The node's own counts go back to zero because the loops below use
        // them as fill positions.
        nodes_[n].driverStart = driverSum;
        nodes_[n].driverCount = 0;
        nodes_[n].fanoutStart = fanoutSum;
        nodes_[n].fanoutCount = 0;
        driverSum += driverCount[n];
        fanoutSum += fanoutCount[n];
    }
    drivers_.assign(static_cast<size_t>(driverSum), 0);
    fanout_.assign(static_cast<size_t>(fanoutSum), 0);
    // Every output is entered, so two outputs of one device on the same node are two drivers.
    for (size_t o = 0; o < outputs_.size(); ++o) {
        CNode& node = nodes_[static_cast<size_t>(outputs_[o].node)];
        drivers_[static_cast<size_t>(node.driverStart + node.driverCount++)] = static_cast<int32_t>(o);
    }
    for (size_t d = 0; d < devices_.size(); ++d) {
        std::vector<int32_t> seen = devices_[d].desc.inputs;
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (int32_t n : seen) {
            CNode& node = nodes_[static_cast<size_t>(n)];
            fanout_[static_cast<size_t>(node.fanoutStart + node.fanoutCount++)] = static_cast<int32_t>(d);
        }
    }
    deviceStamp_.assign(devices_.size(), 0);
    nodeMarked_.assign(count, 0);
}

// ---- journaled writes ----

void CDigitalSimulator::SetNodeCurrent(int32_t node, StateWord value)
{
    CNode& n = nodes_[static_cast<size_t>(node)];
    Note(JournalKind::kNodeCurrent, node, n.current);
    n.current = value;
    // states_ is a second copy of the node words and has to change together with the node; Undo
    // restores both from the one journal entry.
    states_[static_cast<size_t>(node)] = value;
}

void CDigitalSimulator::SetNodePrevious(int32_t node, StateWord value)
{
    CNode& n = nodes_[static_cast<size_t>(node)];
    // An unchanged word adds no journal entry, which matters because SettleOperatingPoint calls
    // this for every node.
    if (n.previous == value)
        return;
    Note(JournalKind::kNodePrevious, node, n.previous);
    n.previous = value;
}

void CDigitalSimulator::SetOutputCurrent(int32_t output, StateWord value)
{
    COutput& o = outputs_[static_cast<size_t>(output)];
    // The old value is noted before the write, because Undo has nothing else to restore it from.
    Note(JournalKind::kOutputCurrent, output, o.current);
    o.current = value;
}

void CDigitalSimulator::SetOutputPending(int32_t output, StateWord value)
{
    COutput& o = outputs_[static_cast<size_t>(output)];
    Note(JournalKind::kOutputPending, output, o.pending);
    o.pending = value;
}

void CDigitalSimulator::SetOutputTime(int32_t output, uint32_t time)
{
    COutput& o = outputs_[static_cast<size_t>(output)];
    Note(JournalKind::kOutputTime, output, o.scheduledTime);
    o.scheduledTime = time;
}

void CDigitalSimulator::SetOutputWindow(int32_t output, uint32_t time)
{
    COutput& o = outputs_[static_cast<size_t>(output)];
    if (o.windowStart == time)
        return;
    Note(JournalKind::kOutputWindow, output, o.windowStart);
    o.windowStart = time;
}

// Kills the queued changes of one output that are due at or after the given time and leaves the
// earlier ones. Their heap entries stay behind and are dropped when they reach the top. Unlike
// CancelOutput it leaves the output's pending word as it is.
void CDigitalSimulator::CancelOutputFrom(int32_t output, uint32_t time)
{
    for (const CHeapEntry& entry : heap_) {
        CEvent& event = events_[static_cast<size_t>(entry.event)];
        // The slot may have been reused since this heap entry was made; a different sequence
        // number shows that the event in it is another one.
        if (event.seq != entry.seq || event.output != output || event.time < time || !Live(event))
            continue;
        event.alive = false;
        Note(JournalKind::kEventKilled, entry.event, 0);
    }
}

// Drops all queued changes of an output at once: events carry the epoch of their output at
// queueing time, so raising it makes them fail Live without a search of the heap. The pending word
// falls back to the current one, as nothing is on its way any more.
void CDigitalSimulator::CancelOutput(int32_t output)
{
    COutput& o = outputs_[static_cast<size_t>(output)];
    Note(JournalKind::kOutputEpoch, output, o.epoch);
    ++o.epoch;
    SetOutputPending(output, o.current);
}

// ---- the queue ----

void CDigitalSimulator::PushHeap(const CHeapEntry& entry)
{
    heap_.push_back(entry);
    // The new entry climbs from the end while its parent, at (i - 1) / 2, is later than it.
    size_t i = heap_.size() - 1;
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!HeapLater(heap_[parent].time, heap_[parent].seq, heap_[i].time, heap_[i].seq))
            break;
        std::swap(heap_[parent], heap_[i]);
        i = parent;
    }
}

CDigitalSimulator::CHeapEntry CDigitalSimulator::PopHeap()
{
    // The heap must not be empty. The last entry takes the place of the top and sinks below
    // whichever child is earlier.
    const CHeapEntry top = heap_.front();
    heap_.front() = heap_.back();
    heap_.pop_back();
    size_t i = 0;
    for (;;) {
        const size_t left = 2 * i + 1, right = left + 1;
        size_t least = i;
        if (left < heap_.size() && HeapLater(heap_[least].time, heap_[least].seq, heap_[left].time, heap_[left].seq))
            least = left;
        if (right < heap_.size() && HeapLater(heap_[least].time, heap_[least].seq, heap_[right].time, heap_[right].seq))
            least = right;
        if (least == i)
            break;
        std::swap(heap_[i], heap_[least]);
        i = least;
    }
    return top;
}

// An event counts only while it has not been killed itself and its output has not been cancelled
// since it was queued.
bool CDigitalSimulator::Live(const CEvent& event) const
{
    return event.alive && event.epoch == outputs_[static_cast<size_t>(event.output)].epoch;
}

void CDigitalSimulator::ReleaseEvent(int32_t event)
{
    events_[static_cast<size_t>(event)].alive = false;
    // Clearing the sequence number makes a heap entry that still points at this slot stop matching
    // it.
    events_[static_cast<size_t>(event)].seq = 0;
    freeEvents_.push_back(event);
}

// Queues a change and returns a status; the output's pending word and time are left to the caller.
// With an event sink set, its answer becomes the result, otherwise a queued change gives
// kDigitalOk.
int CDigitalSimulator::PushEvent(int32_t output, uint32_t time, StateWord value)
{
    int32_t index = 0;
    if (!freeEvents_.empty()) {
        index = freeEvents_.back();
        freeEvents_.pop_back();
    } else {
        if (events_.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return kDigitalIndexRange;
        index = static_cast<int32_t>(events_.size());
        events_.emplace_back();
    }
    CEvent& event = events_[static_cast<size_t>(index)];
    // A reused slot gets a fresh number, which tells its new event from the old one and places it
    // after earlier events of the same time.
    event.seq = nextSeq_++;
    event.time = time;
    event.output = output;
    event.epoch = outputs_[static_cast<size_t>(output)].epoch;
    event.value = value;
    event.alive = true;
    PushHeap({time, event.seq, index});
    Note(JournalKind::kEventPushed, index, 0);
    return eventSink_ ? eventSink_(eventContext_, time) : kDigitalOk;
}

bool CDigitalSimulator::HasEvents() const
{
    // The heap can hold cancelled and killed events, so a heap that is not empty does not prove
    // that a change is still to come.
    return std::any_of(heap_.begin(), heap_.end(), [this](const CHeapEntry& entry) {
        const CEvent& event = events_[static_cast<size_t>(entry.event)];
        return event.seq == entry.seq && Live(event);
    });
}

int64_t CDigitalSimulator::LiveEventCount() const
{
    return std::count_if(heap_.begin(), heap_.end(), [this](const CHeapEntry& entry) {
        const CEvent& event = events_[static_cast<size_t>(entry.event)];
        return event.seq == entry.seq && Live(event);
    });
}

// Gives the time of the earliest live event, or the largest 32-bit value when none is left. Dead
// entries found at the top are removed on the way, so the call changes the heap.
uint32_t CDigitalSimulator::NextEventTime()
{
    while (!heap_.empty()) {
        const CHeapEntry& top = heap_.front();
        const CEvent& event = events_[static_cast<size_t>(top.event)];
        if (event.seq == top.seq && Live(event))
            return top.time;
        const CHeapEntry dead = PopHeap();
        if (events_[static_cast<size_t>(dead.event)].seq != dead.seq)
            continue;
        // While a point can still be undone, the popped slot must keep its contents: Undo may
        // bring a killed or cancelled event back to life and push it again. Accept releases the
        // slot later.
        if (journaling_)
            Note(JournalKind::kEventPopped, dead.event, 0);
        else
            ReleaseEvent(dead.event);
    }
    return std::numeric_limits<uint32_t>::max();
}

// ---- a run ----

void CDigitalSimulator::StartRun()
{
    // The network itself, with its devices, delays and node tables, is kept; only the state of the
    // last run goes.
    for (CNode& node : nodes_)
        node.current = node.previous = kStrongX;
    std::fill(states_.begin(), states_.end(), kStrongX);
    events_.clear();
    freeEvents_.clear();
    heap_.clear();
    journal_.clear();
    changed_.clear();
    pointChanged_.clear();
    std::fill(nodeMarked_.begin(), nodeMarked_.end(), 0);
    appliedEvents_ = 0;
    now_ = 0;
    failureTime_ = 0;
    const bool journaling = journaling_;
    // The initial state is not something to undo, so journaling is off while it is written and put
    // back afterwards.
    journaling_ = false;
    for (CDevice& device : devices_) {
        for (size_t k = 0; k < device.desc.outputs.size(); ++k) {
            int level = kLevelX;
            if (device.desc.kind == DeviceKind::kPullUp)
                level = kLevel1;
            else if (device.desc.kind == DeviceKind::kPullDown)
                level = kLevel0;
            else if (device.desc.kind >= DeviceKind::kDff && device.desc.kind <= DeviceKind::kDltch &&
                     (options_.initialFlipFlopState == 0 || options_.initialFlipFlopState == 1)) {
                // The first output takes the chosen state and the others its opposite: for state
                // 0, Q starts at "0" and the second output at "1". With any other option value
                // they start unknown.
                const bool one = options_.initialFlipFlopState == 1;
                level = (k == 0) == one ? kLevel1 : kLevel0;
            }
            COutput& output = outputs_[static_cast<size_t>(device.firstOutput) + k];
            output.current = output.pending = Drive(device, level, true);
            output.scheduledTime = 0;
            output.epoch = 0;
            output.windowStart = 0;
        }
    }
    // Nodes without drivers keep the strong unknown set above, as ResolveNode leaves them alone.
    for (int32_t n = 1; n <= NodeCount(); ++n)
        ResolveNode(n);
    // The changes made by this first resolution are forgotten, marks included, so that they do not
    // count as changes of the first time point.
    changed_.clear();
    for (int32_t node : pointChanged_)
        nodeMarked_[static_cast<size_t>(node)] = 0;
    pointChanged_.clear();
    // Equal present and previous words mean that no flip-flop sees a clock edge from the start
    // itself.
    for (CNode& node : nodes_)
        node.previous = node.current;
    ResetTiming();
    journaling_ = journaling;
    started_ = true;
}

// Changes a source output at once, without a delay. The devices on the node are not evaluated
// here; the node is only entered among the changed ones.
bool CDigitalSimulator::SetSourceOutput(int32_t device, int32_t output, StateWord value)
{
    if (device < 0 || device >= DeviceCount())
        return false;
    const CDevice& d = devices_[static_cast<size_t>(device)];
    if (output < 0 || static_cast<size_t>(output) >= d.desc.outputs.size())
        return false;
    const int32_t o = d.firstOutput + output;
    SetOutputCurrent(o, value);
    SetOutputPending(o, value);
    ResolveNode(outputs_[static_cast<size_t>(o)].node);
    return true;
}

// Queues a future source change without cancelling those already queued, so a whole waveform can
// be put in ahead. Returns false for an unknown output, a time beyond the queue's limit or a
// failed push.
bool CDigitalSimulator::QueueSourceChange(int32_t device, int32_t output, uint32_t time, StateWord value)
{
    if (device < 0 || device >= DeviceCount())
        return false;
    const CDevice& d = devices_[static_cast<size_t>(device)];
    if (output < 0 || static_cast<size_t>(output) >= d.desc.outputs.size() || time > kLatestQueuedTime)
        return false;
    const int32_t o = d.firstOutput + output;
    if (PushEvent(o, time, value) != kDigitalOk)
        return false;
    SetOutputPending(o, value);
    // With several changes queued, the time kept is that of the latest one.
    SetOutputTime(o, std::max(outputs_[static_cast<size_t>(o)].scheduledTime, time));
    return true;
}

// ---- resolution ----

void CDigitalSimulator::NodeChanged(int32_t node)
{
    // changed_ feeds the next pass and may hold a node twice, which the device stamps of RunPasses
    // make harmless. pointChanged_ covers the whole time point and holds each node once, guarded
    // by the mark.
    changed_.push_back(node);
    if (!nodeMarked_[static_cast<size_t>(node)]) {
        nodeMarked_[static_cast<size_t>(node)] = 1;
        pointChanged_.push_back(node);
    }
    if (observer_)
        observer_(observerContext_, node, now_);
}

// Works out a node's word from its drivers and returns true when it changed. Node 0, numbers out
// of range and nodes without drivers are left untouched.
bool CDigitalSimulator::ResolveNode(int32_t node)
{
    if (node <= 0 || node > NodeCount())
        return false;
    CNode& n = nodes_[static_cast<size_t>(node)];
    if (n.driverCount == 0)
        return false;
    StateWord result = 0;
    if (n.driverCount == 1) {
        // A lone driver passes its word on unchanged, even at strength 0.
        result = outputs_[static_cast<size_t>(drivers_[static_cast<size_t>(n.driverStart)])].current;
    } else {
        const StateWord first = outputs_[static_cast<size_t>(drivers_[static_cast<size_t>(n.driverStart)])].current;
        // Both places start at strength 0 with the first driver's level, so a node whose drivers
        // are all switched off keeps that level at strength 0.
        int bestStrength = 0, bestLevel = LevelOf(first);
        int secondStrength = 0, secondLevel = LevelOf(first);
        for (int32_t i = 0; i < n.driverCount; ++i) {
            const StateWord word = outputs_[static_cast<size_t>(drivers_[static_cast<size_t>(n.driverStart + i)])].current;
            const int strength = StrengthOf(word);
            const int level = LevelOf(word);
            if (strength > bestStrength) {
                secondStrength = bestStrength;
                secondLevel = bestLevel;
                bestStrength = strength;
                bestLevel = level;
            } else if (strength > secondStrength) {
                secondStrength = strength;
                secondLevel = level;
            }
        }
        int level = bestLevel;
        // The strongest driver wins only when it beats the runner-up by more than the overdrive.
        // With an overdrive of 3, a "1" at 40 against a "0" at 38 gives "X" at 40, since 37 is not
        // above 38; against a "0" at 30 it gives "1".
        if (!(bestStrength - options_.overdrive > secondStrength) && bestLevel != secondLevel)
            level = kLevelX;
        result = MakeWord(level, bestStrength);
    }
    if (result == n.current)
        return false;
    SetNodeCurrent(node, result);
    NodeChanged(node);
    return true;
}

// ---- evaluation ----

StateWord CDigitalSimulator::Drive(const CDevice& device, int level, bool enabled) const
{
    // A switched-off output keeps its level at strength 0; strength 0 is what marks high
    // impedance.
    if (!enabled)
        return MakeWord(level, 0);
    // Every level that FinalLevel does not turn into "0" is driven with the high strength.
    const int strength = FinalLevel(level) == kLevel0 ? device.desc.lowStrength : device.desc.highStrength;
    return MakeWord(level, strength);
}

int CDigitalSimulator::GateLevel(const CDevice& device) const
{
    const CDigitalDeviceDesc& desc = device.desc;
    // A tristate gate has its enable as the last input; it takes no part in the logic and is read
    // in EvaluateDevice.
    const size_t count = desc.inputs.size() - (desc.tristate ? 1 : 0);
    // An input at strength 0 reads "X" in every gate but the XOR forms.
    const auto input = [&](size_t i) {
        const StateWord word = nodes_[static_cast<size_t>(desc.inputs[i])].current;
        return StrengthOf(word) == 0 ? int{kLevelX} : LevelOf(word);
    };
    const auto inputLevel = [&](size_t i) { return LevelOf(nodes_[static_cast<size_t>(desc.inputs[i])].current); };
    const auto andOf = [&](size_t from, size_t to) {
        int result = kLevel1;
        for (size_t i = from; i < to; ++i)
            result = AndLevels(result, input(i));
        return result;
    };
    const auto orOf = [&](size_t from, size_t to) {
        int result = kLevel0;
        for (size_t i = from; i < to; ++i)
            result = OrLevels(result, input(i));
        return result;
    };
    switch (desc.kind) {
    case DeviceKind::kBuf:
    case DeviceKind::kDelayLine:
        return count ? input(0) : int{kLevelX};
    case DeviceKind::kInv:
        return count ? NotLevel(input(0)) : int{kLevelX};
    case DeviceKind::kAnd:
        return andOf(0, count);
    case DeviceKind::kNand:
        return NotLevel(andOf(0, count));
    case DeviceKind::kOr:
        return orOf(0, count);
    case DeviceKind::kNor:
        return NotLevel(orOf(0, count));
    case DeviceKind::kXor:
    case DeviceKind::kNxor: {
        const int result = count >= 2 ? XorLevels(inputLevel(0), inputLevel(1)) : int{kLevelX};
        return desc.kind == DeviceKind::kXor ? result : NotLevel(result);
    }
    case DeviceKind::kAo:
    case DeviceKind::kAoi:
    case DeviceKind::kOa:
    case DeviceKind::kOai: {
        // The inputs are taken in runs of groupSize and the last run may be shorter: five inputs
        // in groups of two give (0,1), (2,3) and (4). A size below 1 is raised to 1, as the loop
        // would not advance at zero.
        const size_t group = static_cast<size_t>(std::max<int32_t>(desc.groupSize, 1));
        const bool andOr = desc.kind == DeviceKind::kAo || desc.kind == DeviceKind::kAoi;
        // The start value is the one that does not affect the combination: "0" for an OR of terms,
        // "1" for an AND.
        int result = andOr ? kLevel0 : kLevel1;
        for (size_t from = 0; from < count; from += group) {
            const size_t to = std::min(count, from + group);
            result = andOr ? OrLevels(result, andOf(from, to)) : AndLevels(result, orOf(from, to));
        }
        const bool inverted = desc.kind == DeviceKind::kAoi || desc.kind == DeviceKind::kOai;
        return inverted ? NotLevel(result) : result;
    }
    case DeviceKind::kPullUp:
        return kLevel1;
    case DeviceKind::kPullDown:
        return kLevel0;
    case DeviceKind::kPlaAnd:
    case DeviceKind::kPlaNand:
    case DeviceKind::kPlaOr:
    case DeviceKind::kPlaNor:
    case DeviceKind::kPlaXor:
    case DeviceKind::kPlaNxor: {
        const bool andTerms = desc.kind == DeviceKind::kPlaAnd || desc.kind == DeviceKind::kPlaNand;
        const bool orTerms = desc.kind == DeviceKind::kPlaOr || desc.kind == DeviceKind::kPlaNor;
        CPlaTermScan scan(andTerms ? PlaFunction::kAnd : orTerms ? PlaFunction::kOr : PlaFunction::kXor);
        // The scan stops as soon as further inputs cannot matter. It receives the whole word,
        // strength included, and an input without a complement flag is taken as it is.
        for (size_t i = 0; i < count && !scan.Decided(); ++i)
            scan.Add(nodes_[static_cast<size_t>(desc.inputs[i])].current,
                     i < desc.complemented.size() && desc.complemented[i] != 0);
        const bool inverted = desc.kind == DeviceKind::kPlaNand || desc.kind == DeviceKind::kPlaNor ||
                              desc.kind == DeviceKind::kPlaNxor;
        return scan.Result(inverted);
    }
    default:
        return kLevelNoEvaluator;
    }
}

// Works out the two output levels and the delay path of a flip-flop or latch. False means that the
// outputs hold and nothing is to be scheduled. Inputs are preset, clear, clock or gate, then data.
bool CDigitalSimulator::FlipFlopLevels(const CDevice& device, int& q, int& qb, int& path) const
{
    const CDigitalDeviceDesc& desc = device.desc;
    if (desc.inputs.size() < 4 || desc.outputs.size() < 2)
        return false;
    const auto now = [&](size_t i) {
        const StateWord word = nodes_[static_cast<size_t>(desc.inputs[i])].current;
        return StrengthOf(word) == 0 ? int{kLevelX} : LevelOf(word);
    };
    // The previous words change only at the end of a time point, so all passes of one point
    // compare against the state before it.
    const auto before = [&](size_t i) {
        const StateWord word = nodes_[static_cast<size_t>(desc.inputs[i])].previous;
        return StrengthOf(word) == 0 ? int{kLevelX} : LevelOf(word);
    };
    const int presetNow = now(0), clearNow = now(1);
    enum { kPathPreset = kFlipFlopPresetPath, kPathClock = kFlipFlopClockPath, kPathData = 7 };
    if (Asserted(presetNow)) {
        q = kLevel1;
        // With preset and clear both active, both outputs are "1", so here the second output is
        // not the complement of the first.
        qb = Asserted(clearNow) ? kLevel1 : kLevel0;
        path = kPathPreset;
        return true;
    }
    if (Asserted(clearNow)) {
        q = kLevel0;
        qb = kLevel1;
        path = kPathPreset;
        return true;
    }
    // At an operating point there are no clock edges: without an active preset or clear the state
    // holds.
    if (operatingPoint_)
        return false;
    const int qNow = LevelOf(outputs_[static_cast<size_t>(device.firstOutput)].current);
    // Preset and clear were both active before this point and neither is now, so without a clock
    // edge an edge-triggered flip-flop becomes unknown.
    const bool released = before(0) == kLevel0 && before(1) == kLevel0;
    const bool armed = presetNow == kLevel1 && clearNow == kLevel1;
    const int clock = now(2), clockBefore = before(2);
    switch (desc.kind) {
    case DeviceKind::kDff: {
        // Reaching "1" or beginning to rise is an edge unless the clock was already "1". A clock
        // going "0", rising, "1" over separate points therefore triggers at both steps.
        const bool edge = (clock == kLevel1 || clock == kLevelR) && clockBefore != kLevel1;
        if (edge) {
            // D is read as it was before this time point. In a chain of flip-flops on one clock,
            // each one thus takes its neighbour's old value even if that output changes in the
            // same point.
            int next = armed ? before(3) : int{kLevelX};
            if (next == kLevelR || next == kLevelF || next > kLevelX)
                next = kLevelX;
            // A clock that is only rising makes the output uncertain in time: with Q "0" and D "1"
            // it goes to rising, and the later step to "1" makes it "1".
            if (clock == kLevelR && next != qNow && next != kLevelX)
                next = next == kLevel0 ? kLevelF : kLevelR;
            q = next;
            path = kPathClock;
        } else if (released) {
            q = kLevelX;
            path = kPathPreset;
        } else {
            return false;
        }
        break;
    }
    case DeviceKind::kJkff: {
        if (desc.inputs.size() < 5)
            return false;
        // This flip-flop triggers on the falling clock, the mirror image of the D flip-flop above.
        const bool edge = (clock == kLevel0 || clock == kLevelF) && clockBefore != kLevel0;
        if (edge) {
            int next = kLevelX;
            if (armed) {
                const int cls = JkNext(JkClass(before(3)), JkClass(before(4)), QClass(qNow));
                next = cls == 0 ? kLevel0 : cls == 1 ? kLevel1 : kLevelX;
            }
            if (clock == kLevelF && next != qNow && next != kLevelX)
                next = next == kLevel0 ? kLevelF : kLevelR;
            q = next;
            path = kPathClock;
        } else if (released) {
            q = kLevelX;
            path = kPathPreset;
        } else {
            return false;
        }
        break;
    }
    case DeviceKind::kSrff:
    case DeviceKind::kDltch: {
        // Transparent while the gate is "1": a D latch follows D; an SR latch sets, resets, holds
        // (S and R "0") or goes unknown (both "1" or either unknown). A gate in between or unknown
        // gives "X" where the transparent value would change Q.
        int transparent = kLevelX;
        if (desc.kind == DeviceKind::kDltch) {
            // Data is read from the present words here, as an open latch follows its input within
            // the same time point.
            transparent = FinalLevel(now(3));
            if (transparent != kLevel0 && transparent != kLevel1)
                transparent = kLevelX;
        } else {
            if (desc.inputs.size() < 5)
                return false;
            const int s = FinalLevel(now(3)), r = FinalLevel(now(4));
            if (s == kLevel0 && r == kLevel0)
                transparent = qNow;
            else if (s == kLevel1 && r == kLevel0)
                transparent = kLevel1;
            else if (s == kLevel0 && r == kLevel1)
                transparent = kLevel0;
        }
        if (!armed)
            transparent = kLevelX;
        // A closed gate holds Q, even when preset or clear is unknown.
        if (clock == kLevel0)
            return false;
        // With the gate rising, falling or unknown, Q "1" and D "1" agree and Q stays "1"; Q "1"
        // and D "0" give "X".
        q = clock == kLevel1 ? transparent : (transparent == qNow ? qNow : int{kLevelX});
        // A gate that was already open means that the data caused the change, so the data delays
        // apply; otherwise the gate opened and the clock delays apply.
        path = clockBefore == kLevel1 ? kPathData : kPathClock;
        break;
    }
    default:
        return false;
    }
    qb = NotLevel(q);
    return true;
}

// At an operating point the change takes effect at once and true tells the caller that nothing is
// left to schedule.
bool CDigitalSimulator::SettleAtOperatingPoint(int32_t output, StateWord value)
{
    if (!operatingPoint_)
        return false;
    const COutput& out = outputs_[static_cast<size_t>(output)];
    if (value != out.current) {
        SetOutputCurrent(output, value);
        SetOutputPending(output, value);
        ResolveNode(out.node);
    }
    return true;
}

// Gives an output a new value after a delay, deciding what happens to a change already on its way.
// Comparing with the pending word rather than the current one keeps a repeated evaluation from
// queueing the same change twice.
void CDigitalSimulator::Schedule(int32_t output, StateWord value, uint32_t delay, bool inertial, uint32_t t)
{
    if (SettleAtOperatingPoint(output, value))
        return;
    COutput& out = outputs_[static_cast<size_t>(output)];
    if (value == out.pending)
        return;
    // The loads on the node slow a driven change by its direction (the slower one towards X).
    if (StrengthOf(value) != 0) {
        const int level = LevelOf(value);
        delay += level == kLevel1 || level == kLevelR   ? out.loadRise
                 : level == kLevel0 || level == kLevelF ? out.loadFall
                                                        : std::max(out.loadRise, out.loadFall);
    }
    const bool queued = out.pending != out.current && out.scheduledTime > t;
    // An inertial output drops a change still on its way, whatever the new one is. Otherwise it is
    // dropped only if the new change would not come after it: with one queued for 100 and t = 80,
    // a delay of 15 lands at 95 and replaces it, while a delay of 30 lands at 110 and both stay.
    if (queued && (inertial || uint64_t{t} + delay <= out.scheduledTime)) {
        CancelOutput(output);
        if (value == out.current)
            return;   // the pulse is shorter than the delay: it never reaches the node
    }
    // Without a delay the node changes inside the running pass, and the devices it feeds follow in
    // the next pass at the same time.
    if (delay == 0) {
        SetOutputCurrent(output, value);
        SetOutputPending(output, value);
        ResolveNode(out.node);
        return;
    }
    // The sum is formed in 64 bits so that a long delay cannot wrap round to an early time. A
    // change beyond the queue's limit is dropped and the pending word stays as it was.
    const uint64_t when = uint64_t{t} + delay;
    if (when > kLatestQueuedTime)
        return;
    if (PushEvent(output, static_cast<uint32_t>(when), value) != kDigitalOk)
        return;
    SetOutputPending(output, value);
    SetOutputTime(output, static_cast<uint32_t>(when));
}

// The gate delay of a change from the output's present word to the new one.
uint32_t GateDelay(const CDeviceDelays& d, StateWord from, StateWord to, bool tristate)
{
    // Strength 0 means high impedance only for a tristate gate; for others the levels alone choose
    // the delay.
    const bool fromZ = tristate && StrengthOf(from) == 0;
    const bool toZ = tristate && StrengthOf(to) == 0;
    const int old = LevelOf(from), now = LevelOf(to);
    if (toZ && fromZ)
        return d.first;
    if (toZ)
        return old == kLevel0 || old == kLevelF ? d.toZFromLow : d.toZFromHigh;
    // Leaving high impedance towards "X" uses the delay towards low; a rising or falling target
    // uses the first delay.
    if (fromZ) {
        if (now == kLevel1)
            return d.fromZToHigh;
        return now == kLevel0 || now == kLevelX ? d.fromZToLow : d.first;
    }
    // When the level stays the same and only the strength differs, the first delay applies.
    switch (now) {
    case kLevel0: return old == kLevel0 ? d.first : d.fall;
    case kLevel1: return old == kLevel1 ? d.first : d.rise;
    case kLevelR: return old == kLevel0 ? d.rise : d.first;
    case kLevelF: return old == kLevel1 ? d.fall : d.first;
    // A change to unknown takes the delay of the direction in which it leaves the old level: fall
    // from "1", rise from "0".
    case kLevelX: return old == kLevel1 ? d.fall : old == kLevelX ? d.first : d.rise;
    default: return d.first;
    }
}

// The path comes from FlipFlopLevels; whatever is neither preset nor clock uses the data delays.
uint32_t FlipFlopDelay(const CDeviceDelays& d, int path, bool rising)
{
    if (path == kFlipFlopPresetPath)
        return rising ? d.presetRise : d.presetFall;
    if (path == kFlipFlopClockPath)
        return rising ? d.clockRise : d.clockFall;
    return rising ? d.dataRise : d.dataFall;
}

// Computes a device's outputs from the present node words and schedules them; a status other than
// kDigitalOk ends the pass.
int CDigitalSimulator::EvaluateDevice(int32_t index, uint32_t t)
{
    if (index < 0 || index >= DeviceCount())
        return kDigitalIndexRange;
    const CDevice& device = devices_[static_cast<size_t>(index)];
    const CDigitalDeviceDesc& desc = device.desc;
    switch (desc.kind) {
    case DeviceKind::kSource:
    case DeviceKind::kPullUp:
    case DeviceKind::kPullDown:
        // Sources and pulls have nothing to compute: their outputs are set by StartRun,
        // SetSourceOutput and queued changes.
        return kDigitalOk;
    case DeviceKind::kDff:
    case DeviceKind::kJkff:
    case DeviceKind::kSrff:
    case DeviceKind::kDltch: {
        int q = kLevelX, qb = kLevelX, path = 0;
        // The timing check comes first because FlipFlopLevels returns false when the outputs hold,
        // and the check would then be skipped.
        CheckFlipFlopTiming(device, t);
        if (!FlipFlopLevels(device, q, qb, path))
            return kDigitalOk;
        const int levels[2] = {q, qb};
        for (int k = 0; k < 2; ++k) {
            const int32_t o = device.firstOutput + k;
            const StateWord present = outputs_[static_cast<size_t>(o)].pending;
            const StateWord word = Drive(device, levels[k], true);
            const int level = levels[k];
            bool rising = level == kLevel1 || level == kLevelR;
            // An unknown target has no direction of its own: leaving "0" or a moving level counts
            // as rising, leaving "1" as falling.
            if (level == kLevelX)
                rising = LevelOf(present) == kLevel0 || LevelOf(present) == kLevelR || LevelOf(present) == kLevelF;
            const uint32_t early = desc.worstCase ? FlipFlopDelay(desc.earliest, path, rising) : 0;
            ScheduleChange(device, o, word, early, FlipFlopDelay(desc.delays, path, rising), options_.pulseRejection, t);
        }
        return kDigitalOk;
    }
    case DeviceKind::kLogicExpression:
    case DeviceKind::kPinDelay:
    case DeviceKind::kConstraint:
        return EvaluateExpressionDevice(device, t);
    default:
        break;
    }
    const int level = GateLevel(device);
    bool enabled = true;
    if (desc.tristate && !desc.inputs.empty()) {
        const StateWord enable = nodes_[static_cast<size_t>(desc.inputs.back())].current;
        // Only a driven "1" enables the output; an enable that is unknown, moving or at strength 0
        // switches it off.
        enabled = StrengthOf(enable) != 0 && LevelOf(enable) == kLevel1;
    }
    for (size_t k = 0; k < desc.outputs.size(); ++k) {
        const int32_t o = device.firstOutput + static_cast<int32_t>(k);
        const StateWord word = Drive(device, level, enabled);
        // The delay of the change from the value the output is last scheduled to take.
        const StateWord from = outputs_[static_cast<size_t>(o)].pending;
        // A delay line passes pulses shorter than its delay, so pulse rejection does not apply to
        // it.
        const bool inertial = options_.pulseRejection && desc.kind != DeviceKind::kDelayLine;
        const uint32_t early = desc.worstCase ? GateDelay(desc.earliest, from, word, desc.tristate) : 0;
        ScheduleChange(device, o, word, early, GateDelay(desc.delays, from, word, desc.tristate), inertial, t);
    }
    return kDigitalOk;
}

// Evaluates the devices fed by changed nodes, pass after pass, until nothing changes. A zero-delay
// output is visible at once to devices evaluated later in the same pass, and its node still starts
// the next pass.
int CDigitalSimulator::RunPasses(uint32_t t)
{
    std::vector<int32_t> pass;
    int passes = 0;
    while (!changed_.empty()) {
        // A zero-delay loop that keeps toggling would never end. With itl1 = 2, a third pass that
        // still has changed nodes gives kDigitalNoConvergence.
        if (++passes > options_.itl1) {
            failureTime_ = t;
            changed_.clear();
            return kDigitalNoConvergence;
        }
        if (breakPoll_ && breakPoll_(breakContext_)) {
            changed_.clear();
            return kDigitalStopped;
        }
        pass.swap(changed_);
        changed_.clear();
        // Raising the stamp starts a new round without clearing the array; a device reached
        // through several changed nodes is evaluated once per pass.
        ++passStamp_;
        for (int32_t node : pass) {
            const CNode& n = nodes_[static_cast<size_t>(node)];
            for (int32_t i = 0; i < n.fanoutCount; ++i) {
                const int32_t device = fanout_[static_cast<size_t>(n.fanoutStart + i)];
                if (deviceStamp_[static_cast<size_t>(device)] == passStamp_)
                    continue;
                deviceStamp_[static_cast<size_t>(device)] = passStamp_;
                if (const int status = EvaluateDevice(device, t))
                    return status;
            }
        }
        pass.clear();
    }
    return kDigitalOk;
}

// Applies the changes due up to the given limit, all treated as happening at t, and settles what
// follows from them.
int CDigitalSimulator::ProcessTimePoint(uint32_t t, uint32_t due)
{
    now_ = t;
    changed_.clear();
    // All due changes reach their nodes before any device is evaluated, so gates see simultaneous
    // inputs together and not one after another.
    while (!heap_.empty() && heap_.front().time <= due) {
        const CHeapEntry entry = PopHeap();
        CEvent& event = events_[static_cast<size_t>(entry.event)];
        // The slot now belongs to another event, so it must be neither applied nor released.
        if (event.seq != entry.seq)
            continue;
        if (Live(event)) {
            ++appliedEvents_;
            SetOutputCurrent(event.output, event.value);
            ResolveNode(outputs_[static_cast<size_t>(event.output)].node);
        }
        if (journaling_)
            Note(JournalKind::kEventPopped, entry.event, 0);
        else
            ReleaseEvent(entry.event);
    }
    const int status = RunPasses(t);
    // Only now do the previous words catch up: an earlier update would hide a clock edge from a
    // flip-flop evaluated in a later pass.
    for (int32_t node : pointChanged_) {
        nodeMarked_[static_cast<size_t>(node)] = 0;
        SetNodePrevious(node, nodes_[static_cast<size_t>(node)].current);
    }
    pointChanged_.clear();
    return status;
}

// Processes the events up to now, each at its own time. With now = 1000 and merged = 5, events at
// 990 and 1000 run separately, one at 1004 is then applied as if at 1000, and one at 1006 waits.
int CDigitalSimulator::ProcessUntil(uint32_t now, uint32_t merged)
{
    for (;;) {
        const uint32_t next = NextEventTime();
        if (next > now)
            break;
        if (const int status = ProcessTimePoint(next))
            return status;
    }
    // The changes due within the merged units, at now, in one pass.
    const uint32_t next = NextEventTime();
    // The loop above ends only with next later than now, so the subtraction cannot wrap; the
    // largest value stands for an empty queue.
    if (merged > 0 && next != UINT32_MAX && next - now <= merged)
        return ProcessTimePoint(now, now + merged);
    return kDigitalOk;
}

int CDigitalSimulator::SettleOperatingPoint()
{
    // While this flag is set, Schedule writes outputs directly and flip-flops react only to preset
    // and clear.
    operatingPoint_ = true;
    now_ = 0;
    changed_.clear();
    int status = kDigitalOk;
    int passes = 1;
    ++passStamp_;
    // Every device is evaluated once, changed inputs or not, because the first sweep cannot rely
    // on a list of changes.
    for (int32_t d = 0; d < DeviceCount() && status == kDigitalOk; ++d) {
        deviceStamp_[static_cast<size_t>(d)] = passStamp_;
        status = EvaluateDevice(d, 0);
    }
    if (status == kDigitalOk && !changed_.empty()) {
        const int limit = options_.itl1;
        // The full sweep counts as the first pass, so RunPasses gets one less; with itl1 = 100 it
        // may make 99. The option is restored straight after.
        options_.itl1 = std::max(limit - passes, 0);
        status = RunPasses(0);
        options_.itl1 = limit;
    }
    operatingPoint_ = false;
    for (int32_t node : pointChanged_)
        nodeMarked_[static_cast<size_t>(node)] = 0;
    pointChanged_.clear();
    // Every node's previous word is brought level, so the first transient point sees no edge left
    // over from the settling.
    for (int32_t n = 1; n <= NodeCount(); ++n)
        SetNodePrevious(n, nodes_[static_cast<size_t>(n)].current);
    return status;
}

// Copies the state that a later run can continue from. Only live changes are taken; dead heap
// entries are left out.
CDigitalSimulator::CCarriedState CDigitalSimulator::SaveState() const
{
    CCarriedState state;
    for (const CNode& node : nodes_) {
        state.nodeCurrent.push_back(node.current);
        state.nodePrevious.push_back(node.previous);
    }
    state.nodeShown = states_;
    // The output lists start with an unused entry and number outputs from 1, while windowStart has
    // no such entry; RestoreState relies on both layouts.
    state.outputCurrent.push_back(0);
    state.outputPending.push_back(0);
    const bool windows = HasWorstCaseTiming();
    for (const COutput& output : outputs_) {
        state.outputCurrent.push_back(output.current);
        state.outputPending.push_back(output.pending);
        if (windows)
            state.windowStart.push_back(output.windowStart);
    }
    state.timing = timing_;
    std::vector<CHeapEntry> live;
    for (const CHeapEntry& entry : heap_) {
        const CEvent& event = events_[static_cast<size_t>(entry.event)];
        if (event.seq == entry.seq && Live(event))
            live.push_back(entry);
    }
    // The changes are stored in processing order, so pushing them again in sequence gives ties at
    // one time the same order as before.
    std::sort(live.begin(), live.end(), [](const CHeapEntry& a, const CHeapEntry& b) {
        return HeapLater(b.time, b.seq, a.time, a.seq);
    });
    for (const CHeapEntry& entry : live) {
        const CEvent& event = events_[static_cast<size_t>(entry.event)];
        state.changes.push_back({event.time, event.output, event.value});
    }
    return state;
}

bool CDigitalSimulator::HasWorstCaseTiming() const
{
    return std::any_of(devices_.begin(), devices_.end(), [](const CDevice& d) { return d.desc.worstCase; });
}

// Puts a saved state in place, with now as the present time. Everything is checked before the
// first write, so a state of the wrong size or with a change due before now is refused and the
// simulator stays as it was.
int CDigitalSimulator::RestoreState(const CCarriedState& state, uint32_t now)
{
    const size_t nodes = nodes_.size(), outputs = outputs_.size() + 1;
    if (state.nodeCurrent.size() != nodes || state.nodePrevious.size() != nodes || state.nodeShown.size() != nodes ||
        state.outputCurrent.size() != outputs || state.outputPending.size() != outputs ||
        state.timing.size() != timing_.size() ||
        (!state.windowStart.empty() && state.windowStart.size() != outputs_.size()))
        return kDigitalIndexRange;
    for (const CQueuedChange& change : state.changes)
        if (change.output < 0 || static_cast<size_t>(change.output) >= outputs_.size() || change.time < now ||
            change.time > kLatestQueuedTime)
            return kDigitalIndexRange;
    events_.clear();
    freeEvents_.clear();
    heap_.clear();
    // The journal describes the state being replaced; kept, a later Undo would write old values
    // over the restored ones.
    ForgetPoint();
    for (size_t n = 0; n < nodes; ++n) {
        nodes_[n].current = state.nodeCurrent[n];
        nodes_[n].previous = state.nodePrevious[n];
        states_[n] = state.nodeShown[n];
    }
    for (size_t o = 0; o + 1 < outputs; ++o) {
        COutput& output = outputs_[o];
        output.current = state.outputCurrent[o + 1];
        output.pending = state.outputPending[o + 1];
        output.scheduledTime = now;
        // Epochs start again at 0, and the pushes below copy that value, so the restored changes
        // are live.
        output.epoch = 0;
        output.windowStart = state.windowStart.empty() ? 0 : state.windowStart[o];
    }
    timing_ = state.timing;
    now_ = now;
    const bool journaling = journaling_;
    journaling_ = false;
    int status = kDigitalOk;
    for (const CQueuedChange& change : state.changes) {
        const int pushed = PushEvent(change.output, change.time, change.value);
        // The first failure is kept as the result while the remaining changes are still pushed.
        if (status == kDigitalOk)
            status = pushed;
        COutput& output = outputs_[static_cast<size_t>(change.output)];
        output.scheduledTime = std::max(output.scheduledTime, change.time);
    }
    journaling_ = journaling;
    return status;
}

// Makes the point final: popped events give up their slots, as no Undo can need them now, and
// timing violations are reported only at this stage.
void CDigitalSimulator::Accept()
{
    for (const CJournalEntry& entry : journal_)
        if (entry.kind == JournalKind::kEventPopped)
            ReleaseEvent(entry.index);
    journal_.clear();
    // The list is moved out and cleared before the sink is called, so the member is already empty
    // while the reports go out.
    const std::vector<CTimingViolation> violations = std::move(pendingViolations_);
    pendingViolations_.clear();
    if (timingSink_)
        for (const CTimingViolation& violation : violations)
            timingSink_(timingContext_, violation);
}

void CDigitalSimulator::Undo()
{
    // Entries are undone from the newest to the oldest, so a field written twice ends at its first
    // value: a node going "0", "1", "X" noted "0" and then "1", and gets back "1" and then "0".
    for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
        const auto i = static_cast<size_t>(it->index);
        switch (it->kind) {
        case JournalKind::kNodeCurrent:
            nodes_[i].current = static_cast<StateWord>(it->old);
            states_[i] = static_cast<StateWord>(it->old);
            break;
        case JournalKind::kNodePrevious:
            nodes_[i].previous = static_cast<StateWord>(it->old);
            break;
        case JournalKind::kOutputCurrent:
            outputs_[i].current = static_cast<StateWord>(it->old);
            break;
        case JournalKind::kOutputPending:
            outputs_[i].pending = static_cast<StateWord>(it->old);
            break;
        case JournalKind::kOutputTime:
            outputs_[i].scheduledTime = it->old;
            break;
        case JournalKind::kOutputEpoch:
            outputs_[i].epoch = it->old;
            break;
        case JournalKind::kEventPushed:
            // The heap entry stays where it is; once dead, it is discarded when it reaches the
            // top.
            events_[i].alive = false;
            break;
        case JournalKind::kEventKilled:
            events_[i].alive = true;
            break;
        case JournalKind::kOutputWindow:
            outputs_[i].windowStart = it->old;
            break;
        case JournalKind::kTimingTime:
            timing_[i] = it->old;
            break;
        case JournalKind::kEventPopped: {
            const CEvent& event = events_[i];
            // The event returns with its old sequence number and so regains its place among events
            // of the same time. The sink is told of the time again.
            PushHeap({event.time, event.seq, it->index});
            if (eventSink_)
                eventSink_(eventContext_, event.time);
            break;
        }
        }
    }
    ForgetPoint();
}

// Empties the records of the current point without restoring any value, so Undo calls it only
// after its loop.
void CDigitalSimulator::ForgetPoint()
{
    journal_.clear();
    pendingViolations_.clear();
    changed_.clear();
    for (int32_t node : pointChanged_)
        nodeMarked_[static_cast<size_t>(node)] = 0;
    pointChanged_.clear();
}

} // namespace digital
