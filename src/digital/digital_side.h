// The digital side of a run (models/logic_family.h): builds the logic simulator from the generated
// netlist (gate, flip-flop, latch, pull-up, delay-line, programmable-array and STIM primitives
// with their timing and I/O models, and the N and O lines of the interface subcircuits; an array
// is one device per output, digital/pla_setup.h), starts it at every run, and
// answers the analog engine's calls:
//  - at an operating point (after every Newton load): the A/D inputs are read, the digital side
//    settles with zero delays, and a D/A interface whose state changed asks for another iteration;
//  - in a transient: the events due at the point are processed (a point with events is solved and
//    kept as an analog point, so what they changed is stored); a D/A change ramps its two
//    resistances over the state's switching time, with a breakpoint at the ramp's end; at every
//    accepted point the A/D inputs are read and what they change is evaluated; a rejected step is
//    undone through the simulator's journal.
// Primitives of other kinds are refused by name ("cannot be simulated yet"). InstallDigitalSide
// makes this the digital side every run gets.
#pragma once

class CThread;
namespace digital {
class CDigitalSimulator;
}

void InstallDigitalSide();

// The time unit of the path-delay list: that of a run ending at 1e-6 s (Tmax · 1e-9).
constexpr double kPathDelayTimeUnit = 1e-6 * 1e-9;
// The logic simulator of the generated run, every device's delays converted at the path-delay
// list's time unit in the column of its delay selector (worst case: the maximum); null when the
// run has no digital side. The next run start converts them at its own unit again.
const digital::CDigitalSimulator* PathAnalysisSimulator(CThread& run);
