// The circuit document as its run objects see it: its circuit and the array of run-object slots.
// Slot 0 works on the document's circuit and exists as long as the document; the other slots, each
// with a copy of the circuit, are made when an analysis first needs them and dropped with the
// analysis's extra runs.
#pragma once
#include "analysis/slider_list.h"
#include "cirdata/circuit.h"
#include "cirdata/circuit_view.h"
#include "cirdata/shown_value.h"
#include "analysis/warning_display.h"
#include "support/document.h"
#include "support/cir_object.h"
#include "circuit/listing_settings.h"
#include "engine/newton.h"

#include "components/comp_def.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <list>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CG2DDoc;
class CMCDoc;
class CThread;
class CCirRecord;

// A section of a circuit file that no part of the program reads yet: carried as read and written
// back unchanged, at the place of its kind in the writer's order.
struct CKeptSection {
    int slot = 0;                      // its place in the writer's order (circuit/cir_file.cpp)
    std::string name;                  // the section's name in the section table
    std::string header;                // the header's name as read, without the brackets; "": name
    std::vector<std::string> lines;    // its key lines as read
    std::vector<int> lineEnds;         // the file offset after each line as read (empty: made since)
    bool readIntoDocument = false;     // an "AObject" section whose object a document holds
};

// What the document keeps of the circuit file it was read from.
struct CCircuitFileState {
    uint32_t version = 0;              // the version word of the file read; 0 none
    std::string screen;                // the Main section's screen size, written back as read
    std::vector<CKeptKey> mainKeys;    // the Main section's keys the reader does not interpret
    std::vector<CKeptSection> keptSections;
    // The definitions the file names that were found nowhere ("'name', 'name'"); their components
    // hold a placeholder, so the circuit is not the one the file describes.
    std::string missingComponents;
    // The definitions the file carries that the loaded libraries lack or hold in another form: the
    // circuit's components of those names are bound to them.
    std::list<CCompDef> carriedDefinitions;
    // A node label was moved by the user: "Node Offsets" are written from the sections' node
    // records (which hold the offsets read too), not carried as read.
    bool nodeOffsetsFromRecords = false;
};

class CCTDoc : public CDoc {
public:
    // A document of the kind with its slot array and the run object of slot 0 (CreateThreads; its
    // status stays in createStatus).
    explicit CCTDoc(int kind = kDocSchematic);
    // Destroys every run object (DeleteThreads).
    ~CCTDoc() override;

    // Creates the slot array (twice the logical processors long) and slot 0. The slots in use come
    // from the thread-count setting. 0, or 15002 when memory runs out (with no slot array the slots
    // in use are 0). Nothing is done when slot 0 exists.
    int CreateThreads();
    // The run object of the slot, made when it is empty (the class the document kind asks for),
    // with its slot index, owner and document kind set; the slots prepared grow to index + 1. Null
    // for an index outside the array or when memory runs out.
    CThread* GetRunThread(int index);
    // The run object of slot 0; null when there is no slot array or no slot 0.
    CThread* GetThread() const;
    // The run object of a slot; null when it is empty or outside the array.
    CThread* SlotThread(int index) const;
    // Destroys the run object of every slot and frees the slot array.
    void DeleteThreads();
    // Destroys the run object of one slot and clears it.
    void DeleteSlot(int index);
    int SlotCount() const { return slotCount; }

    int documentKind;
    // The circuit (document kinds kDocSchematic and kDocText in cirdata/circuit.h); the run of slot 0
    // works on it.
    CCircuit circuit;
    // The run values its schematic shows (plots/shown_values.h).
    CShownRunState shownRun;
    // What the document's window shows; the run of slot 0 reads it.
    CCircuitView circuitView;
    int32_t slotsInUse = 0;        // bounds the slots that are visited when extra runs are dropped
    int32_t slotsPrepared = 0;     // slots the current analysis has prepared
    int32_t borrowedCircuit = 0;   // shows another document's circuit and shares its records
    int createStatus = 0;          // the result of CreateThreads when the document was made
    CInfoListingState infoListing;       // the Info page's switches and bookkeeping
    CValueDisplaySettings valueDisplay;  // the statistics the schematic shows

    // ---- circuit documents ----
    static constexpr int kAnalysisKinds = 8;   // transient, AC, DC, two distortions, stability, dynamic AC, DC
    // Makes the analysis documents, one per kind, bound to this circuit with free window ids (what
    // happens when the document gets its window). 0, or 15002 with none made. Nothing is done when
    // they exist.
    int CreateAnalysisDocs();
    // The analysis document of a kind; null outside 0 to 7 or before CreateAnalysisDocs.
    CG2DDoc* AnalysisDoc(int kind) const;
    // The Operating Point Methods list the engine tries for an analysis: the list of the kind (0 to
    // 5), or, while a dynamic mode is on (6 Dynamic AC, 7 Dynamic DC) and no Worst Case or Transfer
    // Function dialog is open, the mode's own list. Null for any other kind or mode.
    COPMethodList* GetOPMethodList(int kind, int dynamicMode, bool worstCaseDialog);
    // The lists by index: the analysis kinds 0 to 5, then Dynamic AC and Dynamic DC. A new document
    // holds the default order 0, 1, 2, 3, 4 in each.
    std::array<COPMethodList, kAnalysisKinds> opMethodLists{};
    // The slider lists by the same index (the circuit file's "Slider" sections).
    std::array<CSliderList, kAnalysisKinds> sliderLists;
    // Where the schematic shows the hits of each warning title (the file's "Warning" blocks).
    std::vector<CWarningDisplay> warningDisplays;
    // The smallest window id from 1 that no analysis document uses.
    int GetFreeWinId() const;
    void ClearAnalysisWinIds();
    // Takes the path as the document's file: its name with extension, and the origin of every
    // record of the main run.
    void SetTitle(const std::string& newPath);
    // Marks the document changed (with a new change time); its snapshot files are stale. Under an
    // open analysis every run of the circuit generates its netlist again before its next run, so
    // that the run takes the edit (a slider's change, an undo step).
    void MarkChanged();
    void MarkRunsChanged();
    // The snapshot files of the six analysis kinds are stale (1: the circuit changed since they
    // were written) or current (0).
    void SetSnapshotsStale(int value) { std::fill(std::begin(snapshotsStale), std::end(snapshotsStale), value); }
    int32_t snapshotsStale[6] = {};

    // Starting and ending an analysis (circuit/analysis_start.cpp). RunAnalysisCommand is the one
    // entry point: it chooses the analysis document of the kind (0 to 5) and lets it prepare the run
    // (netlist, model checks, temperatures, matrix set-up; the analysis itself runs later). 0, or the
    // status of the failed step, which is then reported and the circuit is back to editing.
    int RunAnalysisCommand(int kind, int probe);
    // Makes this the analysed circuit, the section its run section and the analysis document of the
    // kind (of the dynamic mode while one is on) the current one.
    void SelectAnalysisDoc(int section, int kind);
    // Ends the open analysis: releases the run data of every run slot in use and, with keepText 0, a
    // text circuit gets its analysis statements rewritten from the limits (left as they are while
    // the limits still write the same of limitsTextAtOpen's page). Nothing without an open
    // analysis.
    void closeallanalysisports(int keepText);
    // A text circuit's analysis statements rewritten from the limits of its open analysis, as one
    // undoable step of its text, unless the limits still write the same of limitsTextAtOpen's page;
    // the analysis stays open. Nothing for a schematic or without an open analysis.
    void WriteChangedLimitsText();
    // A text circuit's text page when the window of its open analysis opened, and that page as the
    // limits rewrote it then; none when it was not taken (the text is then always rewritten).
    struct CLimitsText {
        std::string page;
        std::string written;
    };
    std::optional<CLimitsText> limitsTextAtOpen;

    std::string fileName;                      // name and extension of the document's file
    bool writingBoardNetlist = false;   // while it writes a printed-circuit-board netlist
    bool changed = false;                      // changed since it was read or saved
    // A circuit read from a protected file: its password kept scrambled (ScrambleProtectionKey),
    // with which every save writes the file in protected form again; empty for ordinary files.
    std::string protectionValue;
    // Set when the file was read in protected form and its content could not be opened (the
    // password refused, cancelled, or not asked for): such a document paints its pages' background
    // only. Cleared when a password opens it.
    int accessDenied = 0;
    int64_t changeTime = 0;
    CG2DDoc* currentAnalysisDoc = nullptr;     // the analysis open on the circuit, or null
    // The Monte Carlo histograms of each analysis kind (plots/mc_doc.h), in the order they were
    // made; they go when the circuit returns to editing.
    std::array<std::vector<std::unique_ptr<CMCDoc>>, kAnalysisKinds> histograms;
    // The histogram of the kind whose expression is the text (case ignored); null when none.
    CMCDoc* FindHistogram(int kind, const std::string& expression) const;
    CCircuitFileState circuitFile;             // schematic circuits: what their file keeps
    // Macro calls of older files (circuit/cir_file_macros.cpp): a file up to 6.x keeps a macro's
    // file and arguments in the VALUE of a Macro part, "NAME(v1,v2)"; they become the FILE and one
    // hidden "Param:" attribute per parameter the macro declares. Newer files only get their
    // "Param:" attributes moved after FILE. Nothing with the read flag kReadKeepMacroCalls.
    void ConvertMacroParams(int readFlags);
    // One Macro part's call value converted; the last macro looked up and its list are kept
    // between the calls of one pass (lastName empty: none yet).
    void ConvertMacroCallValue(CCirRecord& macro, std::string& lastName, std::string& lastList) const;
    // The parameter list of the macro named: the text from "(" of the first .PARAMETERS statement
    // of its file (found beside the circuit and in the library folders; its text pages first, then
    // its grid texts), else of a macro section of this circuit of that name; "" when none.
    std::string GetMacroParamList(const std::string& macroName) const;
    // A Macro part's call as older files keep it in VALUE: its FILE without quotes and, when the
    // macro declares parameters, "(" and for each the part's "Param:" value (else the default)
    // separated by ",", then ")".
    std::string GetFileWithParams(const CCirRecord& macro) const;
    uint32_t lastRunTime = 0;                  // milliseconds the last analysis start took
    // Makes an analysis document of a kind; the window work and tests install their own class.
    using AnalysisDocMaker = std::unique_ptr<CG2DDoc> (*)(int kind);
    static AnalysisDocMaker analysisDocMaker;
    // ---- end: circuit documents ----

private:
    // A new run object of the document's class, set up for the slot; null when memory runs out.
    CThread* NewRunObject(int index);

    std::unique_ptr<CThread*[]> slots;
    int slotCount = 0;
    std::array<std::unique_ptr<CG2DDoc>, kAnalysisKinds> analysisDocs;
};

// The document's main run object; null for a null document.
CThread* GetThread(const CCTDoc* document);

// Installs the run-slot routines the window-free code asks through seams: a document's main run
// (GetCircuitDocThread), the current run (GetCurrentRunThread) and the run as its own message site.
void ConnectRunSlots();

// The schematic display switches a circuit file keeps in its "Circuit" section ("Show Nodes",
// "Show Pin Connections", "Show Grid Text" ...: "True" or "False"), read and set on the document so
// that a switch turned in a window is saved with the circuit (circuit/display_switches.cpp).
// The node numbers (node names where a text names the net) shown on the drawing pages.
constexpr const char* kShowNodesKey = "Show Nodes";

// The switch's value; fallback when the file gives none. "True", "Yes" and "1" are on (any case).
bool CircuitDisplaySwitch(const CCTDoc& doc, const char* key, bool fallback);
// Sets the switch's value, adding the key (and the section) when the file has none.
void SetCircuitDisplaySwitch(CCTDoc& doc, const char* key, bool on);
// The value of a key of a section the circuit file carries as read (the first of that name);
// false when the file has no such key.
bool CarriedKeyValue(const CCTDoc& doc, const char* section, const char* key, std::string* value);
// Sets a key of a section the circuit file carries as read, adding the key or the section.
void SetCarriedKey(CCTDoc& doc, const char* section, const char* key, const std::string& value);
// Turns the switch over (off when the file gives none), marks the circuit changed and tells its
// windows (a settings change), which repaint with it.
void ToggleCircuitDisplaySwitch(CCTDoc& doc, const char* key);
// With the node numbers shown, numbers the nets of the section so that the node labels follow the
// wires as they connect. The records are the painter's only: a run numbers its own.
void NumberNodesForLabels(CCTDoc& doc, int section);
// "Move Text" of a node label: node number node of the section gets the label offset (document
// units from its net's pin), as one undo step; from then on the circuit file writes its
// "Node Offsets" from the sections' node records. 0; 15055 (after the message) for a node without a record.
int MoveNodeLabel(CCTDoc& doc, int section, int node, int offsetX, int offsetY);
// What the node highlight marks while the mouse points at a wire or bus of the section (the
// preference "CIR Node Highlight Flag"): the section's nets are numbered as for the node labels,
// then the node set is the nets of every shown horizontal or vertical wire through an end of the
// wire (through a pin of the bus), and the result every shown wire of those nets, and for a bus
// wire or a bus every bus and bus wire of its bus group; the item itself among them. Empty for null
// or an item of another kind.
std::vector<const CCirRecord*> NodeHighlightOf(CCTDoc& doc, int section, const CCirRecord* item);
