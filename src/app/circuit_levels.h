// The levels of a circuit as its schematic window opens them: after the netlist of an analysis was
// generated, every macro and subcircuit instance of the circuit has a level (netlist/level_table.h).
// A macro's level shows the drawing of the macro's circuit (a file of its own, or a macro section);
// a subcircuit's the text that defines it (its library's or the circuit's text page), at the line of
// its .SUBCKT statement, and the circuit's Info page. The window shows a level's pages in place of
// the circuit's own and goes back up through the level that holds the instance, one level at a
// time: a macro's drawing holds instances of its own, whose levels lie inside it. A level of a
// macro read from a protected circuit file carries that file's password: it is asked before the
// level is first shown.
#pragma once
#include <string>

class CCTDoc;
class CCirRecord;

// Level 1 is the circuit itself.
constexpr int kCircuitLevel = 1;

// What the window needs of a level.
struct CShownLevel {
    int level = kCircuitLevel;
    bool subcircuit = false;     // a subcircuit's level (else a macro's)
    std::string name;            // the macro's or subcircuit's name as its level records it
    std::string sourceFile;      // the file name (with its extension) of the macro's circuit or of
                                 // the subcircuit's text
    std::string sectionName;     // the section shown, when the macro's circuit has more than one
    CCTDoc* content = nullptr;   // a macro's: the document whose circuit draws it
    int section = 0;             // the section of that circuit the level shows
    int parent = kCircuitLevel;  // the level that holds the instance (Go Up a Level)
    // A subcircuit's: the text that defines it, the line (from 1) of its .SUBCKT statement there,
    // and the text of the circuit's Info page of the section the analysis runs on.
    std::string text;
    int line = 0;
    std::string info;
};

// Whether the part is a Macro (component kind 22) or a Subckt (49), whose levels Info opens.
bool IsMacroPart(const CCirRecord& part);
bool IsSubcktPart(const CCirRecord& part);
// The level of the generated netlist of the circuit that the part opens: a part of the circuit
// itself at level 1, else a part of the drawing that the level shown (shownLevel) shows, whose
// instance lies in that level; -1 when the circuit has no generated levels or none is the part's.
int FindLevelIndex(const CCTDoc& circuit, const CCirRecord& part, int shownLevel = kCircuitLevel);
// The level as the window shows it; false for level 1, a level the generated netlist does not hold
// (any more), a level that is neither a macro's nor a subcircuit's, a macro's whose content is no
// circuit document, and a subcircuit's whose text cannot be read ("Cannot access '%s'." names its
// file).
bool GetShownLevel(const CCTDoc& circuit, int level, CShownLevel* shown);

// What the password question of a level gave.
enum class CLevelAccess {
    kGranted,     // no password, or the right one: the level may be shown
    kRefused,     // a wrong password with OK ("Incorrect password. Access denied." was shown)
    kCancelled,   // the question was cancelled: nothing is said
};
// Asks for the level's password when it carries one (the prompt names the macro's file); the right
// answer clears the level's password, so that it is not asked again while the netlist lasts.
CLevelAccess AskLevelPassword(CCTDoc& circuit, int level);
