// The RMS, average and peak values a schematic shows after a transient run (the measure choices
// Last, RMS, Average and Peak of its Options > View menu).
//
// The device families keep no value records of their own, so the schematic's main run samples what
// the page shows of each drawn part: every terminal current it has ("I", "IB", "IC" ...), its
// powers as its family's table gives them (dissipated, generated, stored), the voltage across a
// two-terminal part, and every node voltage. The records go into the run's statistics table
// (netlist/value_statistics.h), whose update computes, at every accepted point t (t0 the one
// before):
//   RMS     = sqrt((RMS^2 * t0 + v^2 * (t - t0)) / t)
//   average = ((v + previous) * 0.5 * (t - t0) + t0 * average) / t
//   peak    = v when |v| > |peak|
// and the RMS of the power of a resistor, capacitor, inductor or source as the product of the RMS
// values of its voltage and its current. Which of them a run computes are the circuit's
// "CalcRMS", "CalcAVG" and "CalcPeak"; the values start from zero with each case.
//
//   a case (or its restart) starts -> PrepareShownStatistics(run)
//   every accepted point           -> SampleShownStatistics(run)
//   the run ends                   -> BuildShownValues reads FindShownStatistic
#pragma once

struct CDeviceInstance;
class CThread;
struct CValueRecord;

// Builds the table of the run for a transient of its circuit's schematic: nothing for another
// analysis, a run that is not the circuit's main run, or a circuit that computes no statistics
// (the table is then empty).
void PrepareShownStatistics(CThread& run);
// Writes the present values into the records and updates the statistics: at an accepted point of
// a run whose table PrepareShownStatistics built.
void SampleShownStatistics(CThread& run);
// The record of a device's quantity ("I", "IB" ...; "PD", "PG", "PS"), or of a node's voltage (a
// null device and the node's number as its name); null when the run did not collect it.
const CValueRecord* FindShownStatistic(const CThread& run, const CDeviceInstance* device, const char* name);
// Which statistics the run collected: 0 RMS, 1 average, 2 peak.
bool ShownStatisticCollected(const CThread& run, int which);
