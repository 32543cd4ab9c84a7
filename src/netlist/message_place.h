// Where the message being built comes from: one program-wide record that the netlist front end fills
// before it reports about a line, a definition or an element, so that the error report can point at
// the document (or file), the line and the column. It stays set until the message is delivered.
#pragma once
#include <string>

class CDoc;

// Place kinds of a file record.
constexpr int kPlaceCircuitFile = 1;   // a circuit file
constexpr int kPlaceTextFile = 2;      // any other file (include files, libraries)

struct CMessagePlace {
    bool set = false;
    CDoc* document = nullptr;     // the open document of the message, or null
    std::string file;             // the file of the message when no document is given
    int placeKind = 0;            // kPlaceCircuitFile or kPlaceTextFile when a file is given
    const void* object = nullptr; // the text source, element or grid text
    int line = 0;
    int column = 0;
};

// The record (one for the program).
CMessagePlace& MessagePlace();
// Empties it (after the message was delivered).
void ClearMessagePlace();
