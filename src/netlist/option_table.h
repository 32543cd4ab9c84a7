// The simulation options of a run: one row per option with its keyword, the slot of the run's
// option record it fills, its type, its two default texts (the standard set and the power set of the
// Global Settings dialog) and its limits. The .OPTIONS reader, the writer of a changed option and
// the Global Settings code all read this one table.
#pragma once
#include "netlist/run_object.h"

#include <cstdint>
#include <span>
#include <string>

enum class OptionType : int {
    kInteger,   // 32-bit slot; the value is truncated (saturating)
    kReal,      // double slot
    kFlag,      // 32-bit slot; the bare keyword sets it to 1 and takes no value
    kSwitch,    // 32-bit slot; the bare keyword sets 1, a value sets whether it is non-zero
};

struct OptionRow {
    const char* keyword;
    OptionType type;
    double CRunOptions::*realSlot;     // set for kReal, else null
    int32_t CRunOptions::*intSlot;     // set for the other types, else null
    const char* standardDefault;
    const char* powerDefault;
    double minimum;
    double maximum;
    // 0 switches the option off: it is accepted though it lies below the minimum.
    bool zeroAllowed;
    // The Global Settings dialog has a control for it (all but TEMP).
    bool hasDialogControl;
    // The SPICE dialects whose translation writes it (kOptionDialect... bits).
    uint32_t dialects;
};

// Dialect bits of the options: a translation writes the rows that carry its dialect's bits. The
// program's own dialect takes the rows of PSpice and its own (kOptionDialectOwnText).
constexpr uint32_t kOptionDialectPSpice = 0x1;
constexpr uint32_t kOptionDialectSpice2G = 0x2;
constexpr uint32_t kOptionDialectSpice3 = 0x40;
constexpr uint32_t kOptionDialectOwn = 0x80;
constexpr uint32_t kOptionDialectHSpice = 0x100;
constexpr uint32_t kOptionDialectOwnText = kOptionDialectOwn | kOptionDialectPSpice;

constexpr int kOptionRowCount = 56;

// The rows in their fixed order.
std::span<const OptionRow> OptionTable();

// ".OPTIONS ACCT LIST OPTS" (".OPTION" for HSPICE) and every option of the table whose dialect bits
// meet dialects (0: every option, the Global Settings' statement): a real as its Global Settings text
// ("KEY=text") when that text reads as the run value, else "KEY=%g"; an integer "KEY=%d"; a switch
// "KEY" or "KEY=0"; a flag "KEY" only when on; DEFAD and DEFAS only when not 0; then, except for
// SPICE 2G and PSpice, "METHOD=name". With a width above 0 lines are wrapped before the word that
// would pass it, the next line beginning with "+".
std::string BuildOptionsStatement(const CRunOptions& options, int method, int width, uint32_t dialects = 0);

// The row of that keyword (exact, upper case); null when the table has none.
const OptionRow* FindOptionRow(const char* keyword);
// The row whose slot is at that address of the options record; null when none is.
const OptionRow* FindOptionRowBySlot(const CRunOptions& options, const void* slot);
// Index of a row in the table.
int OptionRowIndex(const OptionRow* row);

// Set-by-.OPTIONS marks: a top-level .OPTIONS statement marks every table option it sets, so that
// the Global Settings code can tell the circuit's values from the user's. Each run keeps its own.
bool IsOptionSetByStatement(const CThread& run, int rowIndex);
void MarkOptionSetByStatement(CThread& run, int rowIndex);
void ClearOptionSetMarks(CThread& run);

// The value of a default text ("1pA", "10GHz", "20K"...): a number with its scale suffix; the unit
// letters after the suffix are ignored.
double OptionDefaultValue(const char* text);

// Stores the standard (power false) or power defaults of every table option into the record.
void ApplyOptionDefaults(CRunOptions& options, bool power);

// Whether the value lies within the row's limits (0 also passes when the row allows it). Integer
// rows are checked with the value they store.
bool OptionValueInRange(const OptionRow& row, double value);
