// Macros stored as schematics: a circuit placed as a component of kind 22 ("Macro").
//
// CThread::processmacro gives the instance a level of its own, finds where its schematic comes from
// (a circuit file MAC or CIR found through the search paths, a macro section of the same circuit, or
// a .MACRO grid text naming the file), copies that schematic's objects and grid texts into the level,
// binds the instance's parameters (.PARAMETERS) as symbols of the level, numbers the level's nets and
// maps them onto the run's node numbers: nets reached by an instance pin (through a node-name text
// of the pin's name) take the outer net's number, the others get new numbers. Pins that meet inside
// the macro, or meet ground there, are tie pairs that join the outer nets once every level is
// named (CThread::ResolveTiePairs).
//
// Node names: a net of level 1 is entered under its number ("5"), a net inside instance X1 as
// "X1.5"; node-name texts are entered under their names, scoped by the level ("X1.IN"), except
// global "$G_" names, which are one node everywhere.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CThread;
class CCirRecord;
class CSectionFile;
struct CCirSection;

// Messages of macro expansion.
constexpr int kMsgHiddenNodeMissing = 10860;      // "%EHidden node %s is missing."
constexpr int kMsgBadParametersText = 10872;      // "%EBad '%s'."
constexpr int kMsgParamCountMismatch = 10873;     // "%EParameter count mismatch or .parameters statement not found."
constexpr int kMsgBadArgumentList = 10874;        // "%EBad parameters '%s'."
constexpr int kMsgMultipleParameters = 10875;     // "%EMultiple .Parameters statements have been found in the macro."
constexpr int kMsgNumericNodeNames = 10876;       // "%WPurely numeric grid text or pin names have been used ..."
constexpr int kMsgPinNotDefined = 10877;          // "%EPin '%s' not defined."
constexpr int kMsgReservedNodeName = 10889;       // "%EIllegal use of reserved variable or symbol, '%s'."
constexpr int kMsgMacroStatementNotRun = 31477;   // "%EThe statement '%s' of the macro '%s' (%s) ..."
constexpr int kMsgMacroElementLine = 31478;       // "%EThe element line '%s' of the macro '%s' (%s) ..."
constexpr int kMsgMacroBlockInGridText = 31485;   // "%EThe statement '%s' of the macro '%s' (%s) belongs on ..."

// Grid-text flags used by macro expansion.
constexpr int kTextIsFlag = 1;          // a flag object, not a node name
constexpr int kTextRefersToPin = 4;     // the text's node is an instance pin index

// Longest .MACRO definition text taken from a grid text.
constexpr int kMacroStatementSize = 685;

// Opens a macro's circuit file (a regular file that exists) as a document, or finds it open, and
// gives its main run object (its lists and sections are the macro's content) and, for a protected
// file, its password as the document keeps it (else ""). Installed by the circuit-file reader;
// without one a macro file cannot be opened (the caller reports it). Null with *status on failure.
using MacroDocumentOpener = CThread* (*)(const std::string& path, int* status, std::string* password);
// Installs the routine and returns the previous one (null removes it); true once one is installed.
MacroDocumentOpener SetMacroDocumentOpener(MacroDocumentOpener opener);
bool MacroDocumentOpenerInstalled();

// Completes a macro file name in place: a name without extension is looked for with ".MAC", then
// ".CIR", through the search paths (relative names also in baseFolder); a name with an extension as
// it is. True when a regular file was found (path then holds it); otherwise path is left as given.
// tried (may be null) receives the folders looked in.
bool FindMacroFile(std::string& path, const char* baseFolder, std::vector<std::string>* tried);

// A reference to one pin of a macro instance: its node becomes known once the instance's level is
// named. pin -1 stands for ground.
struct CMacroPinRef {
    CCirRecord* instance = nullptr;
    int32_t pin = -1;
};
// A statement of a macro level's text pages that an instance's expansion reads later (.MODEL, .IC,
// .NODESET), kept as the page reading found it: outside the conditional blocks' branches the
// instance did not take, its continuation lines joined.
struct CMacroPageStatement {
    std::string text;
    int page = -1;   // the page's index in the level's section
    int line = 0;    // the line (from 1) where it begins
};

// The passes over a macro level's text pages: the statements, read once the instance's parameters are
// bound, and the element lines of its .SPICE blocks, read once the level's nets have their names.
constexpr int kMacroPagesStatements = 1;
constexpr int kMacroPagesSpiceBlocks = 2;

// Two pins whose outer nets must become one node (second.pin -1: the first pin's net is ground).
struct CMacroTiePair {
    CMacroPinRef first;
    CMacroPinRef second;
};

// The "Node Offsets" section of a circuit file: the positions of the node-number labels of the
// schematic's nets. Writing: every enabled section of the run (only the run section for a file
// version up to 0x8FFFF) whose node records carry a label offset gets one section, "Section" its
// index, then one "Offset" key per record: node,page,x,y,offsetX,offsetY. 0 or the file's status.
int WriteNodeOffsets(CThread& run, CSectionFile& file, uint32_t fileVersion);
// Reading, key by key: "SECTION" selects the section (the run section at first; the sections grow
// when the index lies beyond them), "OFFSET" appends a record to that section's node records. A
// record without its sixth field is dropped; other keys are ignored. 0, or 15002.
struct CNodeOffsetReader {
    int section = -1;   // -1: the run section
};
int ReadNodeOffsetKey(CThread& run, CNodeOffsetReader& state, const char* key, const char* value);

// The window side of a netlist generation: the main frame's status text and busy counter, and the
// element references of a schematic view. The application installs one at start-up (the headless
// shell answers for a program without windows); a generation stops the program with a message
// while none is installed.
class CGenerationWindows {
public:
    virtual ~CGenerationWindows() = default;
    // The status text shown now (saved before the generation).
    virtual std::string StatusText() = 0;
    // Shows the text again (after the generation).
    virtual void ShowStatusText(const std::string& text) = 0;
    // Raises (+1) or lowers (-1) the main frame's busy counter.
    virtual void ChangeBusy(int delta) = 0;
    // A schematic whose view is in mode 1 drops the view's four element references.
    virtual void ClearViewElementRefs(CThread* run) = 0;
    // Checks and clamps the "Smoothing Fraction" analysis preference: 0, 15002 or 15055.
    virtual int CheckSmoothingFraction(CThread* run) = 0;
    // Renames the duplicate parts of a schematic whose user chose to rename them.
    virtual void RenameComponents(CThread* run) = 0;
    // Page objects whose attribute texts are computed from values get them updated once the
    // circuit's definitions are read.
    virtual void UpdateComputedAttributes(CThread* run) = 0;
};
// Installs the window side (null removes it) and returns the previous one.
CGenerationWindows* SetGenerationWindows(CGenerationWindows* windows);
CGenerationWindows& GenerationWindows();
bool GenerationWindowsInstalled();
