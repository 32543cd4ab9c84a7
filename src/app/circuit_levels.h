// The macro levels of a circuit as its schematic window opens them: after the netlist of an
// analysis was generated, every macro instance of the circuit has a level (netlist/level_table.h)
// whose content is the drawing of the macro's circuit (a file of its own, or a macro section). The
// window shows a level's pages in place of the circuit's own and goes back up through the level
// that holds the instance. A level of a macro read from a protected circuit file carries that
// file's password: it is asked before the level is first shown.
#pragma once
#include <string>

class CCTDoc;
class CCirRecord;

// Level 1 is the circuit itself.
constexpr int kCircuitLevel = 1;

// What the window needs of a level.
struct CShownLevel {
    int level = kCircuitLevel;
    std::string name;            // the macro's name as its level records it
    std::string sourceFile;      // the file name (with its extension) of the macro's circuit
    CCTDoc* content = nullptr;   // the document whose circuit draws the macro
    int section = 0;             // the section of that circuit the level shows
    int parent = kCircuitLevel;  // the level that holds the instance (Go Up a Level)
};

// Whether the part is a Macro (component kind 22), whose level Info opens.
bool IsMacroPart(const CCirRecord& part);
// The macro level of the generated netlist of the circuit that the part (a Macro of the level
// shown) opens; -1 when the circuit has no generated levels or none is the part's.
int FindLevelIndex(const CCTDoc& circuit, const CCirRecord& part);
// The level as the window shows it; false for level 1, a level the generated netlist does not hold
// (any more), a level that is no macro, and one whose content is no circuit document.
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
