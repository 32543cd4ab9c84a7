// Info mode of the circuit windows: where a click on a part or a grid text of a schematic, or a
// double click on a line of a circuit's text, takes the user. The places are shown through the
// pending jump (netlist/jump_location.h), as a failed analysis start shows the place of its error:
// a line of a file (opened when no window shows it), a line of a text page of the circuit, a grid
// text of the schematic. What only the window can do (the parameters dialog of the part, a macro
// section on the window's pane) comes back as the action asked of it.
//
//   click on a part       -> InfoOnObject: by the kind of the part
//       a model           -> the .MODEL statement (a text page's line, or the library's line);
//                            no statement: the parameters dialog (a Jumper: nothing)
//       User source, FSTIM, N_PORT, a PLA with a FILE -> that data file
//       STIM, LOGICEXP, PINDLY, CONSTRAINT, a PLA without FILE -> the .DEFINE its attribute names
//                            (a text page's line, a grid text, else the library's line)
//       Macro             -> its macro section, else its macro file, else its .MACRO grid text,
//                            else the library that holds its .MACRO statement
//       Subckt            -> its .SUBCKT line (a text page's, or the library's); none: the dialog
//       WAV File Source   -> what its file holds (format, channels, rate, length)
//   click on a grid text  -> InfoTextStr: .LIB, .INC, .MACRO open the file they name
//   double click on a line of circuit text -> InfoOnTextLine -> InfoTextStr, which also opens the
//                            library subcircuit an X line calls at its .SUBCKT line
//
// The levels of an open analysis (a Macro or Subckt part opening its level) are the window's own.
#pragma once
#include <string>

class CCTDoc;
class CCirRecord;
class CCirText;

// What Info mode asks of the window after it did its part.
enum class CInfoAction {
    kNone,          // nothing more (a place was shown, a failure reported, or the item has no Info)
    kEditPart,      // open the component parameters dialog of the part
    kShowSection,   // show the first schematic page of the section on the current pane
};
struct CInfoResult {
    CInfoAction action = CInfoAction::kNone;
    int status = 0;        // 0, or kStatusAlreadyReported after the message
    int section = -1;      // kShowSection
    bool shown = false;    // a place was shown (or a message told what the item holds)
};

// The subcircuit name of an X line: upper case, tabs as blanks, cut at the first ";", " TEXT:" and
// " PARAMS:", trailing white space dropped, then its last blank-separated word ("" when the line
// holds no blank).
std::string SubcktNameFromLine(std::string line);

// Opens the file, looked up in the library folders, at the line (from 1): a schematic circuit in
// its window, any other file in a text window with the caret on the line. 0, or
// kStatusAlreadyReported after "File not found '%s'." or the opening's own message.
int OpenFileAtLine(const std::string& path, int line);

// Info on one statement of the circuit's section (a grid text, or a line of circuit text with
// doubleClick). Nothing for a plain text (no SPICE dialect) and for a statement that names nothing
// to open.
CInfoResult InfoTextStr(CCTDoc& doc, const std::string& text, int section, bool doubleClick);

// A double click on a line of a text circuit's text: the statement of the line (its "+" lines
// joined, from the line that begins it) goes to InfoTextStr. line from 0.
CInfoResult InfoOnTextLine(CCTDoc& doc, const std::string& text, int line);

// Info mode on a part (or else a grid text) of the circuit shown at shownLevel (1: the circuit):
// a part other than a Macro acts only at level 1.
CInfoResult InfoOnObject(CCTDoc& doc, CCirRecord* part, const CCirText* text, int shownLevel);
