// Subcircuit calls and the search for their definitions.
//
// An X line becomes a call element whose pins are the call's nodes; its NAME names the subcircuit,
// its PARAMS:, TEXT: and OPTIONAL: attributes hold the lists it passes. The definition is searched in
// a text (a file or an open circuit's page, following its .INCLUDE lines, at the outermost .SUBCKT
// nesting only), then in the model libraries through their index files. Binding the call to the
// .SUBCKT header gives the new level its pin map, its level nodes and its parameter symbols.
#pragma once
#include "cirdata/source_origin.h"

#include <cstdint>
#include <string>
#include <vector>

class CCirRecord;

// Message ids of subcircuit calls, definitions and digital lines.
constexpr int kMsgCantFindSubckt = 10903;        // "%ECan't find subckt %s."
constexpr int kMsgPinNameNoMatch = 10904;        // "%ENode %s from subckt %s does not match ..."
constexpr int kMsgTooManyNodes = 10909;          // "%EToo many nodes passed to subckt '%s'."
constexpr int kMsgUnknownComponent = 10910;      // "%EUnknown component %s."
constexpr int kMsgIllegalGateCount = 10913;      // "%EIllegal number of gates."
constexpr int kMsgIllegalPinCount = 10914;       // "%EIllegal pin count."
constexpr int kMsgMissingEnds = 10918;           // "%EMissing .ENDS for .SUBCKT %s."
constexpr int kMsgTooFewNodes = 10919;           // "%EToo few nodes passed to subckt '%s'."
constexpr int kMsgSubcktPinTwice = 29955;        // "%EPin %s is named twice in .SUBCKT %s."
constexpr int kMsgIllegalNumber = 10922;         // "%EIllegal number '%s'."
constexpr int kMsgDigitalNodeZero = 10923;       // "%ECan't use 0 for a digital node name."
constexpr int kMsgDuplicateDefinition = 10929;   // "%EDuplicate definition for %s %s."
constexpr int kMsgNotSubcktParam = 10930;        // "%ENot a SUBCKT param %s."
constexpr int kMsgCantGroundPin = 10953;         // "%ECan't ground pin %s."
constexpr int kMsgMissingEncryptedEnd = 10956;   // "%EMissing $ENCRIPTED_END for $ENCRIPTED_START."
constexpr int kMsgExpectingFound = 11902;        // "%EExpecting '%s' but found '%s'."

// Predefined attribute ids the calls and digital lines use (beside support/cir_object.h).
constexpr int kAttrIoModel = 7;        // "I/O MODEL"
constexpr int kAttrParams = 29;        // "PARAMS:"
constexpr int kAttrText = 31;          // "TEXT:"
constexpr int kAttrIs = 35;            // "IS"
constexpr int kAttrOptional = 108;     // "OPTIONAL:"

// Attribute flags beside kAttrTemporary (cirdata/circuit_records.h).
constexpr int kAttrUsedItem = 0x4000;      // a passed item that a .SUBCKT declaration took
constexpr int kAttrParameterItem = 0x2000; // a parameter attribute of a call or a header

// Component kinds of the elements made here.
constexpr int kCompKindSubckt = 49;
constexpr int kCompKindDigitalInput = 54;
constexpr int kCompKindDigitalOutput = 55;

// Where a definition was found.
struct CSubcktPlace {
    std::string file;        // the file (or the circuit path) that holds the .SUBCKT line
    int32_t position = -1;   // character position of the .SUBCKT line (its logical line's start)
    int32_t line = 0;        // its line, counted from 1
    int32_t endPosition = -1;   // position of the last character of the .ENDS line, -1 until known
    bool textHeld = false;   // the definition is read from text, not from the file
    std::string text;        // the definition's text from its .SUBCKT line: a library index's or a
                             // text page's
};

// The search of one file for a definition (CThread::FindSubcktInFile).
struct CSubcktSearch {
    std::string file;          // the file to search first (may be empty)
    std::string libraryFile;   // the library the call names (may be empty)
    int32_t level = 1;         // the level the call stands on
    int32_t newLevel = -1;     // the level whose file a file named by the call becomes; -1 none
    bool skipDocuments = false;
    bool report = true;        // errors inside searched texts are shown
    CSubcktPlace found;
};

// A caller's request to CThread::FindSubcktDefinition.
struct CSubcktLookupRequest {
    bool toTheEnd = false;        // read on to the definition's .ENDS
    CSubcktPlace place;           // receives where the definition was found
};

// The digital interface lines' keyword.
inline constexpr const char kDigitalNetKeyword[] = "DGTLNET";
