// The two dispatch tables of SPICE text: the element-letter table (one handler per capital letter)
// and the dot-command table (57 rows in a fixed order: keyword, help id, flags, handler).
//
// Both tables are filled once at program start by InitNetlistHandlers, which calls the registration
// routine of every module that owns handlers; after that they do not change. A module registers its
// handlers by letter or keyword; the dispatcher itself is CThread::ProcessSpiceLine and
// CThread::ProcessDotCommand (netlist/run_object.h).
#pragma once

class CThread;

// A line handler: the run, and the logical line (upper-cased by the reader; the handler may change
// it in place). Returns a status: 0, 15002, or 15055 after the handler showed its message.
using NetlistLineHandler = int (*)(CThread& run, char* line);

// Dot-command flag bits.
constexpr int kDotForSchematic = 0x1;   // the command belongs to schematic documents
constexpr int kDotForText = 0x2;        // the command belongs to text documents (dispatched)
constexpr int kDotInSubcircuits = 0x4;  // carried out inside subcircuit and macro levels as well
constexpr int kDotSkipAtCircuit = 0x8;  // the generation driver handles it before dispatch at level 1
constexpr int kDotAnalysis = 0x10;      // analysis or output command that schematic text pages refuse

constexpr int kDotCommandCount = 57;

struct CDotCommandRow {
    const char* keyword;          // without its '.'
    int helpId;                   // help-file context id; 0 none
    int flags;
    NetlistLineHandler handler;   // null: none (the command is accepted and does nothing)
};

// The dot-command table, kDotCommandCount rows in their fixed order.
const CDotCommandRow* DotCommandTable();
// The index of the first row whose keyword equals the keyword exactly (case-sensitive) and whose flags
// hold every bit of requiredFlags; -1 when none.
int FindDotCommand(const char* keyword, int requiredFlags);
// The handler of an element letter ('A' to 'Z'); null for other characters and letters without one.
NetlistLineHandler ElementLineHandler(char letter);

// Registration, for the modules' Register...Handlers routines. An element handler replaces the
// letter's handler; a dot-command handler goes to every row with that keyword (returns false when the
// table has no such row).
void RegisterElementHandler(char letter, NetlistLineHandler handler);
bool RegisterDotCommandHandler(const char* keyword, NetlistLineHandler handler);

// Fills both tables: the rows' fixed parts, then every module's handlers. Called once at program start
// (and by tests, which may call it again to undo registrations of their own).
void InitNetlistHandlers();

// The modules' registration routines, called by InitNetlistHandlers in this order.
void RegisterElementLineHandlers();   // R C L D I J K M Q S T V W Z A B E F G H (element_lines.h)
void RegisterSubcktLineHandlers();    // X, N, O and U lines
void RegisterDotCommandHandlers();    // the dot commands' own handlers

// The keywords of statements that their own readers take before dispatch (.ARRAY, .VAR, .RELTOL,
// .WARNING, .PARAMETERS, .SKIP_L_LOOP): a text document's dispatcher accepts them although their
// rows are not marked for text documents. True for those keywords (without the '.').
bool IsOwnReaderKeyword(const char* keyword);
