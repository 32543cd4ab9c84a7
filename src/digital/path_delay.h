// The path-delay list of a circuit's logic: its digital signal paths with their total low-to-high
// and high-to-low propagation delays, and the list as printed text.
//
// A path is a start device followed by the gates its signal passes. Start devices are the stimuli
// (STIM, FSTIM and the drawn switches and states) and the flip-flops and latches; only gates (the
// primitives of the UGATE and UTGATE timing models, LOGICEXP among them) extend a path, so a path
// that reaches a flip-flop, a delay line or a programmable array ends before it.
//
// The walk: a start device gives one path per output, in the order of its pin block (a flip-flop's
// QB before its Q); the path continues from that output's node. At a node the devices of its
// fan-out are taken in order; the first fan-out entry continues the present path, a gate at any
// later entry continues in a copy of the path up to this node. From a gate the walk goes on from
// its last output's node. A fan-out entry is marked while it is followed, and reaching a marked
// entry again ends the walk there: a loop ends the path where it closes.
//
// The delays: the path delay for a start state ("0" or "1") sums the delay of every device of the
// path for the state it changes to, the state passing the NOT table before each inverting device
// (INV, NAND, NOR, NXOR, AOI, OAI and their tri-state forms). The simulator's own delay routines
// give each delay with the old state the complement of the new one: GateDelay for the gates and
// the devices without a timing model (the stimuli), FlipFlopDelay on the clock path for
// flip-flops and latches; the other devices count 0. The delays are those of the device's delay
// selector column, worst case taken as the maximum, converted at the list's time unit. "LH-Delay"
// is the delay for which the path ends in "1", "HL-Delay" the one for which it ends in "0".
#pragma once
#include "digital/digital_simulator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CNumFormat;

namespace digital {

// The status of a path list that cannot grow ("Insufficient memory.").
constexpr int kPathListFull = 15002;
// The most device entries all paths of one list may hold together: the list cannot grow beyond
// (a circuit whose path count doubles at every stage would otherwise fill the memory).
constexpr size_t kPathEntryLimit = size_t{1} << 22;

struct CDigitalPath {
    std::vector<int32_t> devices;   // the start device first
    bool operator==(const CDigitalPath&) const = default;
};

struct CPathRowDelays {
    double lowToHigh = 0.0;   // seconds: the path ends in "1"
    double highToLow = 0.0;   // the path ends in "0"
};

class CPathDelayList {
public:
    // sim: a finished simulator whose delays are in units of timeUnit seconds.
    CPathDelayList(const CDigitalSimulator& sim, double timeUnit, size_t entryLimit = kPathEntryLimit);

    static bool IsStartDevice(const CDigitalDeviceDesc& desc);
    static bool ExtendsPath(const CDigitalDeviceDesc& desc);

    // Each returns 0, or kPathListFull when the list cannot grow (it then holds what was built).
    // Every path of every start device, in device order.
    int BuildAllPaths();
    // The paths that start at the device (any device: a gate's paths start at the gate).
    int BuildPathsFrom(int32_t device);
    // The paths of the first component's devices cut after the first later device of the second
    // component; paths that do not reach it, and paths equal to an earlier one, are dropped.
    int BuildPathsBetween(const std::vector<int32_t>& first, const std::vector<int32_t>& second);

    const std::vector<CDigitalPath>& Paths() const { return paths_; }
    const CDigitalSimulator& Simulator() const { return sim_; }

    // The path's delay in seconds for a start level (kLevel0 or kLevel1) and the level it ends in.
    double PathDelay(const CDigitalPath& path, int startLevel, int* endLevel) const;
    CPathRowDelays RowDelays(const CDigitalPath& path) const;
    // The part names of the path's devices, each followed by a blank ("##### " for a nameless one).
    std::string PathText(const CDigitalPath& path) const;
    // "LH-Delay" and "HL-Delay" of a row in the number format.
    std::pair<std::string, std::string> FormatRowDelays(const CDigitalPath& path, const CNumFormat& format) const;

private:
    int StartPath(int32_t device, int32_t node);
    int ExtendPaths(size_t path, int32_t node, size_t depth);
    // The delay (units) of one device of a path changing to the level.
    uint32_t DeviceDelay(const CDigitalDeviceDesc& desc, int level) const;
    bool Grow(size_t entries);

    const CDigitalSimulator& sim_;
    double timeUnit_;
    size_t entryLimit_;
    size_t entries_ = 0;
    std::vector<CDigitalPath> paths_;
    std::vector<uint8_t> marked_;   // per fan-out entry: being followed
};

// The printed list: pages of kPathPageLines lines of kPathPageWidth characters, a form feed
// before every page after the first. Each page begins with "Page %-2d  %s" (page number, title)
// and the column titles "No.", "Path", "LH-Delay", "HL-Delay". "No." stands at 0 and "Path" at the
// width of "XX-Delay "; the path column is as wide as the widest path text plus a blank (at least
// as wide as "Path "), at most what leaves the two delay columns (each as wide as "XX-Delay ") on
// the page. A longer path breaks
// at the last blank that fits (after the last character that fits when there is none) and goes on
// in the path column of the following lines.
constexpr int kPathPageLines = 60;
constexpr int kPathPageWidth = 80;
std::string PathReportText(const CPathDelayList& list, const CNumFormat& format, const std::string& title);

} // namespace digital
