// The distortion numeric output of an intermodulation distortion run: the slots of
// results/distortion_output.h for analysis kind 4, the columns of the plot curves, the notes
// that spell out every non-basic column, and per table the intercept points of the product
// columns and the 1 dB compression point of the fundamental's column.
//
// A table (one per case of the user's stepped quantities, a row per input level) reads:
//   * F1=10000 RLoad=50
//   * 3rd order intercept (dB) : IIP3=-10.97dB  OIP3=-10.97dB
//   * 1dB compression point: P1dB -25.4,-26.4
//   <names> / <units> / rows
#pragma once
#include "results/distortion_output.h"
#include "results/intermod_measures.h"

#include <cstdint>
#include <string>
#include <vector>

// The Y measures of a new intermodulation plot's three curves: H1, IM2 (F2-F1) and IM3 (2F2-F1),
// each the power in dB over the denominator 1, plotted against PIN in dB.
extern const uint32_t kIntermodDefaultCurves[3];

// The slots in use for this many curves: 4 per curve + 25, at most 100. With usedOnly, the scan
// ends at the first curve slot of a missing curve, and a dBm slot of a voltage curve is not used.
int IntermodMeasureCount(const CDistortionOutput& output, const std::vector<uint32_t>& curves, bool usedOnly);
// The measure of a slot: a curve slot takes its curve's word with the slot's unit.
CDistortionSlot ResolvedIntermodSlot(const CDistortionOutput& output, int slot, const std::vector<uint32_t>& curves);

// The columns of the tables in output order: the selected slots in use, or with selectedOnly false
// every one of them (a dBm column of a voltage curve is never one).
std::vector<CMeasureColumn> IntermodColumns(const CDistortionOutput& output, const std::vector<uint32_t>& curves,
                                            bool selectedOnly);

struct CIntermodTable {
    std::string head;   // " R1=2K": the values of the user's stepped quantities in the case
    std::vector<const CIntermodBranch*> rows;
};

// The notes, the tables and their intercept and compression lines, as the settings ask.
std::string FormatIntermodTables(CDistortionOutput& output, const std::vector<uint32_t>& curves,
                                 const std::vector<CIntermodTable>& tables, char separator);
