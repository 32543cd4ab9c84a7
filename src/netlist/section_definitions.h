// Records and helpers around the definitions of a circuit section: the parameter record and the
// tie pairs that macro expansion fills, and the part-name text of an element.
//
// The run object's own routines (clearing a section's definitions, the numbers of its symbols, the
// tie pairs) are declared in netlist/run_object.h and written in section_definitions.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CCirObject;

// The parameters of one macro or subcircuit expansion: the .PARAMETERS text of the definition with
// its items, and the values the instance supplies.
struct CParameterRecord {
    int32_t itemCount = 0;
    std::string parametersText;        // the .PARAMETERS text
    std::vector<std::string> items;    // the declared parameters
    int32_t found = 0;                 // the definition has a .PARAMETERS text
    int32_t valueCount = 0;            // values supplied by the instance
    std::vector<std::string> values;
    int32_t defaultsUsed = 0;          // parameters that took their default
};

// Every field empty or zero.
void ClearParameterRecord(CParameterRecord& record);
// Releases the texts, items and values (the record is then empty as well).
void FreeParameterRecord(CParameterRecord& record);

// Two node-table entries (indices) that macro expansion ties together; second is -1 when the first
// stands alone.
struct CTiePair {
    int32_t first = -1;
    int32_t second = -1;
};

// The element's "PART" value upper-cased: in buffer when it fits there with its terminator, else in
// a new owned string; an empty text (in the buffer, or the shared empty text when there is no buffer
// room) for a null element or one without part name. Release the result with FreeStringUnless(result,
// buffer). Null only when the new string cannot be allocated.
char* GetPartNameUpper(char* buffer, int size, const CCirObject* element);

// Frees the owned text unless it is keep itself (a buffer the text may have been written into).
void FreeStringUnless(char** text, const char* keep);

class CThread;

// Reads the circuit texts of the run section (its grid texts, text pages and include files) with the
// given flags (0x40: for definitions only). The circuit reader installs it; without it nothing is
// read and the result is 0.
using CircuitTextReader = int (*)(CThread* run, int flags);
void SetCircuitTextReader(CircuitTextReader reader);
bool CircuitTextReaderInstalled();

// Makes library definitions that the model libraries hand over (.PARAM, .DEFINE, .FUNC) enter the
// define table of their section, on the level given. Idempotent.
void InstallLibraryDefinitionSink();
