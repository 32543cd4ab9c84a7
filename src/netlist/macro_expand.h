// Expanding macro and subcircuit instances into levels of their own.
//
// CThread::ExpandMacros walks the run's object list once: every subcircuit instance (component kind
// 49) gets a new level into which its .SUBCKT definition is read by CThread::genspice_processsubckt;
// the calls read inside a definition are appended to the list and expanded as the walk reaches them,
// so nesting needs no recursion. Pins are bound through the node table: a definition's pin names are
// entered, scoped by the new level, with the node numbers of the instance's nodes.
//
// Macro instances (kind 22) take their parameters from an argument list "NAME(value, ...)" or from
// "Param:" attributes; a .PARAMETERS statement of the macro declares them with their defaults.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Message ids of macro parameters.
constexpr int kMsgMissingParamValue = 10871;   // "%EMissing value for '%s'."
// Status-line texts of the expansion.
constexpr int kMsgProcessingSubckts = 17903;   // "Processing subcircuits %s %s."
constexpr int kMsgRemappingNodes = 17904;      // "Remapping nodes."
constexpr int kMsgScanInterfaces = 17907;      // "Scan for AtoD interface."

// Flags of CThread::ExpandMacros.
constexpr int kExpandInstances = 0x04;       // expand (without it only the nodes of the levels are named)
constexpr int kExpandInterfaces = 0x08;      // then add the interface elements and remap the nodes
constexpr int kExpandNoInternalMacros = 0x10;

// Flags of CThread::genspice_processsubckt.
constexpr int kSubcktNoFileSearch = 0x10;    // only remembered places and the text already open
constexpr int kSubcktOwnTextOnly = 0x100;    // the circuit's own text, nothing else

// The .PARAMETERS declaration of one macro and what an instance passes to it.
struct CMacroParams {
    std::string statement;              // the .PARAMETERS text
    std::vector<std::string> items;     // declared items: NAME or NAME=default
    bool found = false;                 // a .PARAMETERS statement was found
    int32_t suppliedCount = 0;          // positional values supplied
    std::vector<std::string> values;    // the positional values
    int32_t defaultsUsed = 0;           // declared items beyond the supplied values that took their default
};

// Program-wide switch: a declared parameter with neither a value nor a default binds "1" silently
// instead of being reported (10871).
extern bool MissingMacroParamsBindOne;
