// The distortion numeric output of a harmonic distortion run: which measures are printed, in
// which order and with which number format and scale, and the writer of its tables.
//
// A harmonic table has 189 measure slots (a flag word of results/distortion_measures.h and a
// harmonic number): 21 basic ones (F, VIN, VOUT, PIN, POUT and their RMS forms in their units), 56
// for THD, THDN, SINAD, SNR, H1, GAIN and PHASE in seven forms each (V %, V dB, V none, P %, P dB,
// P dBm, P none; H1 also RMS), and 112 for the harmonics 2 to 9 in the same forms, peak and RMS.
//
// The tables: with group by F, one table per fundamental frequency whose rows are the input
// levels; else one per input level whose rows are the frequencies. A table is its branch header
// ("* F=1000 RLoad=10000 ..."), a line of column names, a line of units and one row per branch.
#pragma once
#include "results/distortion_measures.h"
#include "support/num_format.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kHarmonicSlotCount = 189;
constexpr int kIntermodSlotCount = 100;

struct CDistortionSlot {
    uint32_t flags = 0;
    int number = 0;   // the harmonic number of an H slot, else 0
};

class CDistortionOutput {
public:
    CDistortionOutput() { SetDefaults(kDistHarmonicKind); }
    // The slots of the kind, the output order 0, 1, ..., the default selection, format "3", scale
    // factor "None", scale units "Auto", the four header blocks on, group by F, no auto create.
    // An intermodulation table has 100 slots: 20 basic ones, five of H1 (V dB, V, P dB, P dBm, P)
    // and four per plot curve (%, dBm, dB, no unit) for curves 0 to 18.
    void SetDefaults(int kind);
    // The number of slots of the kind.
    int GetMeasureCount() const { return static_cast<int>(slots.size()); }

    int kind = kDistHarmonicKind;

    int32_t includeMainHeader = 1;
    int32_t includeAnalysisLimits = 1;
    int32_t includeBranchHeader = 1;
    int32_t includeVariableHeaders = 1;
    std::string fileName;
    int32_t automaticName = 1;
    int32_t groupByF = 1;
    int32_t autoCreate = 0;
    std::vector<int> order;              // slot indexes in output order; -1 beyond
    std::vector<CDistortionSlot> slots;
    std::vector<int32_t> selected;       // per slot
    std::vector<CNumFormat> formats;     // per slot
    std::vector<std::string> scaleFactors;
    std::vector<std::string> scaleUnits;
};

// Makes the output order a permutation of the slots: entries outside the slots and repeats become
// -1, the valid ones move to the front in their order, and the missing slots fill the gaps in
// increasing order.
// count: the slots in use (an intermodulation table's), -1 all of them.
void ValidateDistortionSelection(CDistortionOutput& output, int count = -1);

// A column of the tables: its slot, the measure it shows (a curve slot's resolved to its curve's
// word) and its label.
struct CMeasureColumn {
    int slot = 0;
    CDistortionSlot measure;   // a curve's: its number is the curve index
    std::string label;
    bool curve = false;        // a curve slot
};
// A table of the writer: its branch header (without "* ", lines joined by "\n* ") and its rows.
struct CMeasureTable {
    std::string header;
    size_t rows = 0;
};
// The value of a column's measure in a row of a table.
using CMeasureCell = std::function<double(size_t table, size_t row, const CDistortionSlot& measure)>;
// The tables as text: the columns right-aligned to their widths over all tables, separated by the
// separator (a blank before the first column); headers and column names as the settings ask.
std::string FormatMeasureTables(const CDistortionOutput& output, const std::vector<CMeasureColumn>& columns,
                                const std::vector<CMeasureTable>& tables, const CMeasureCell& cell, char separator);

// One table: its branch header text (without "* ") and its rows.
struct CDistortionTable {
    std::string header;
    std::vector<const CDistortionBranch*> rows;
};

// The tables as text: the selected columns in output order, right-aligned to their widths,
// separated by the separator (a blank before the first column). Headers and column names as the
// settings ask.
std::string FormatDistortionTables(const CDistortionOutput& output, const std::vector<CDistortionTable>& tables,
                                   char separator);
// The harmonic columns in output order: the selected ones, or with selectedOnly false every slot.
std::vector<CMeasureColumn> HarmonicColumns(const CDistortionOutput& output, bool selectedOnly);
// " Vnoise(RMS)=%g Vnoise=%g" of a branch header: the RMS output noise and sqrt2 times it.
std::string NoiseHeaderText(double noise);
// The name a column's label gives its column in the tables: the text before its unit's "(",
// blanks removed ("THD V" of "THD V (%V/V)" is "THDV").
std::string ColumnName(const std::string& label);
// The column label (form 0 with the slot's scale texts) of a slot.
std::string SlotLabel(const CDistortionOutput& output, int slot);
