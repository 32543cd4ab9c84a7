// The report of a run's non-convergence records (solver/nonconvergence_table.h): after a failed
// run, one line per device or node that failed the last Newton iteration.
#pragma once
#include "models/device_support.h"
#include "solver/nonconvergence_table.h"

#include <span>
#include <string>

class CThread;
class CTextFile;
struct CDeviceInstance;

// The name of an unknown of the run's matrix: a node's name, or for a branch unknown the name of the
// element that added it followed by "#branch" (engine/matrix_setup.cpp). Empty for index 0.
std::string UnknownName(CThread& run, int index);

// The quantities of the device families that have them (diode, JFET, bipolar): the reader the run's
// report uses.
void ReadFamilyNonConvergence(const CDeviceInstance& device, int kind, double quantities[4]);

// Records a node's failure of the run's present iteration at the run's present time (a device's
// failure: NoteNonConvergence, models/device_support.h).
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
