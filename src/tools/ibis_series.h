// Series elements and switch groups. A Series model has one series state, a Series_switch model
// an [On] and an [Off] state: each holds R_series, L_series and the other elements, a [Series
// Current] V-I table and [Series MOSFET] tables, checked when the model ends. Of a component,
// [Series Pin Mapping] ties a Series or Series_switch model to a pair of pins, and [Series Switch
// Groups] names the switch groups that may be on together; their rows are read here with the
// column layout the component found in the header, and the pins, models and group names are
// checked when the file has been read.
#pragma once

#include "tools/ibis_parse.h"
#include "tools/ibis_values.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CRV;
struct MODEL;
struct PIN;

// One [Series MOSFET] table: its Vds and its V-I table.
struct SMOS {
    SMOS* next = nullptr;
    std::optional<double> vds;
    CRV* table = nullptr;
    unsigned long line = 0;  // of its keyword
};

// The series elements of one state.
enum IbisSeriesElement : int { kRSeries, kLSeries, kRlSeries, kCSeries, kLcSeries, kRcSeries, kSeriesElements };

struct SINFO {
    std::unique_ptr<RNG> elements[kSeriesElements];
    CRV* seriesCurrent = nullptr;
    SMOS* mosfets = nullptr;  // in file order

    SINFO() = default;
    SINFO(const SINFO&) = delete;
    SINFO& operator=(const SINFO&) = delete;
    ~SINFO();
};

// [On] or [Off]: a new state in the slot (an earlier one is reported and freed); the keyword line
// may hold nothing after its "]". 1, or 0 when none was made.
int SINFO_New(const char* rest, std::unique_ptr<SINFO>& slot, const char* keyword);
// The end checks of one state; stateText is "[On]", "[Off]" or empty.
void SINFO_Check(const SINFO& info, const std::string& model, const char* stateText);
// [Series MOSFET]: a new table at the end of the state's list, made current (its V-I table is
// begun by the caller). Null when none was made.
SMOS* SMOS_New(const char* rest, SINFO& info);
// A data line of the current [Series MOSFET]: its Vds line first, then V-I rows.
void SMOS_ParseLine(const std::string& line);
// The end check of the current [Series MOSFET] block.
void SMOS_Check(const MODEL& model, KEYWORD_ID keyword);
// Forgets the current [Series MOSFET] (a model starts).
void SMOS_Forget();

// One [Series Pin Mapping] row.
struct SPINMPG {
    SPINMPG* next = nullptr;
    int columns = 0;            // the items read from the row (0 to 4)
    std::string pin1;           // up to 5 characters
    std::string pin2;           // up to 5
    std::string model;          // up to 20: the Series or Series_switch model between the pins
    std::string functionGroup;  // up to 20: the function_table_group column, empty when absent
};

// One group of [Series Switch Groups]: its state word and its group names.
struct SSWCH {
    SSWCH* next = nullptr;
    std::string state;               // "On" or "Off"
    std::vector<std::string> names;  // each up to 20 characters
};

// One row under a header of headerColumns (3 or 4): 1 and the new row, 0 when none was made.
int SPINMPG_ParseLine(const std::string& line, int headerColumns, SPINMPG** made);
void SPINMPG_FreeList(SPINMPG* mappings);
// The checks of a component's series pin mappings against its pins and the file's models.
void SPINMPG_Check(const SPINMPG* mappings, const PIN* pins, const std::string& component);

// One group line: starts a group (made current) or continues the current one. 1, or 0 when no
// group could be made.
int SSWCH_ParseLine(const std::string& line, SSWCH** current);
// Every group name must be the function group of some mapping (a warning otherwise).
void SSWCH_CheckFunctions(const SSWCH* groups, const SPINMPG* mappings, const std::string& component);
void SSWCH_FreeList(SSWCH* groups);
// Whether the last group line ended without "/"; the reader reports it at the next keyword.
bool SSWCH_Continues();
void SSWCH_EndContinuation();
