// The component's series keywords: [Series Pin Mapping] ties a Series or Series_switch model to
// a pair of pins, and [Series Switch Groups] names the switch groups that may be on together. The
// rows are read here with the column layout the component found in the header; the checks of
// the pins, the models and the group names run when the file has been read.
#pragma once

#include <string>
#include <vector>

struct MODEL;
struct PIN;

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
