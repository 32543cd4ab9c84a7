// Where the message of a run comes from, as the place the user is taken to: one program-wide
// record (PendingJump) that the run fills while it reports a message about an element, a grid text
// or a line of netlist text, and that a failed analysis start shows (CCTDoc::RunAnalysisCommand).
// The first message of a generation fills it; the generation's start and every Go empty it.
//
//   a message about a part    -> CThread::SetElementMessageSource -> kind 1 (a drawn part; one
//                                inside a macro by its file and what names it there), or kind 3
//                                at its file and line (a part read from netlist text)
//   a message about a line    -> CThread::SetMessageSource -> kind 3 at the file and line
//   CJumpLocation::Go         -> the presenter's ShowPlace (the windows show it), then Clear
#pragma once
#include <string>

class CCircuit;
class CCTDoc;
class CCirRecord;
class CCirText;
struct CCirAttrValue;

struct CJumpLocation {
    int kind = 0;                    // 0 none, 1 object, 2 grid text, 3 text page place, 4 limits row, 5 attribute
    CCirRecord* object = nullptr;    // kinds 1 and 5
    CCirAttrValue* attribute = nullptr;   // kind 5
    CCirText* gridText = nullptr;    // kind 2
    int position = 0;                // kind 3: column in the line (from 0); kind 4: column
    CCTDoc* document = nullptr;      // the document that holds the place, or null
    int sourceFile = -1;             // source-file index of the file to open; -1 none
    int line = 0;                    // kind 3: the line (from 1); kind 4: the row
    bool exact = false;
    bool inLevel = false;
    int section = 0;
    int page = 0;
    // A part or grid text of a macro: the run holds only copies of it, so the place names it in
    // the circuit that holds it (document, else the file sourceFile), on its section and page, by
    // its position and its "PART" value and definition (a part) or its text (a grid text). Kind 1
    // or 2 without object or grid text; the place finds it there when it is shown (FindPart,
    // FindGridText).
    std::string name;
    std::string definition;
    int x = 0, y = 0;

    void Clear() { *this = CJumpLocation(); }
    // Whether the place names its part or grid text rather than holding it.
    bool Named() const { return (kind == 1 && !object) || (kind == 2 && !gridText); }
    // The named part (grid text) in the circuit; null when none there matches.
    CCirRecord* FindPart(const CCircuit& circuit) const;
    CCirText* FindGridText(const CCircuit& circuit) const;
    // The name of the source file; "" for none.
    const char* GetFileName() const;
    // Shows the place (the presenter's ShowPlace: the windows show it, the console nothing) and
    // clears the location. 0, or the status of a place that could not be shown (reported).
    int Go();
};

extern CJumpLocation PendingJump;
