// The run object: the private copy of a circuit on which netlisting and every analysis work.
//
// A run object is built from four parts: the value store (CGraphArrays, which also holds the run's
// name), the analysis state (CRunAnalysisState), the include stack of its text sources
// (netlist/include_stack.h) and the engine statistics (CRunStatistics); deleting it through any of
// them destroys the whole object. Its two concrete
// classes are CCirThread (schematic circuits) and CTextThread (every other circuit document); a bare
// CThread serves tests and the program's default run.
#pragma once
#include "cirdata/circuit.h"
#include "cirdata/circuit_view.h"
#include "components/comp_def.h"
#include "engine/accepted_point.h"
#include "engine/breakpoints.h"
#include "engine/dc_sweep.h"
#include "engine/engine_run_state.h"
#include "engine/gmin_stepping.h"
#include "engine/newton.h"
#include "run/run_context.h"
#include "engine/run_time_counters.h"
#include "engine/transient_grid.h"
#include "models/source_waveforms.h"
#include "engine/transient_loop.h"
#include "engine/transient_run.h"
#include "support/complex_math.h"
#include "expr/eval_slot.h"
#include "expr/expr_run.h"
#include "expr/run_header_lists.h"
#include "models/model_lists.h"
#include "models/model_types.h"
#include "netlist/array_items.h"
#include "support/current_run.h"
#include "netlist/define_table.h"
#include "netlist/device_family.h"
#include "netlist/dialect_rewrite.h"
#include "netlist/dot_commands.h"
#include "netlist/digital_primitives.h"
#include "netlist/include_stack.h"
#include "netlist/initial_conditions.h"
#include "netlist/node_classes.h"
#include "netlist/level_table.h"
#include "netlist/node_table.h"
#include "netlist/run_names.h"
#include "netlist/run_parts.h"
#include "netlist/schematic_macros.h"
#include "netlist/section_definitions.h"
#include "cirdata/source_origin.h"
#include "netlist/space_scan.h"
#include "netlist/subckt_lookup.h"
#include "plots/graph_arrays.h"
#include "support/fp_guard.h"
#include "support/expansion_list.h"
#include "support/function_ref.h"
#include "support/link_list.h"
#include "support/math_error.h"
#include "support/run_random.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/token_table.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CNodePairs;
class CNameArray;
class CANDoc;
class CCTDoc;
class CCirObject;
class CExpr;
class CAnalysisStatementTarget;
class CG2DDoc;
struct CRunMessage;
struct CCurrentVariableTable;
struct CMacroParams;

// Part names a run's generation changed (characters that are not name characters become '_'): their
// count, and while the error window is not open a text of at most ten "old changed to new" lines
// followed by "...\n" at the eleventh.
struct CChangedNames {
    int count = 0;
    std::string text;
    void Clear() { *this = CChangedNames{}; }
};

// What a stability run keeps of its loop-gain probe (the complex values that expressions read are
// LOOPGAIN_V_OL, LOOPGAIN_I_VINJ, MIDDLEBROOK and LOOPGAIN of the run's CExprRun part).
struct CLoopGainState {
    double testValue = 1.0;          // the present value of LOOP_GAIN: 1 the first test, 2 the second
    std::string name;                // the probe's part name as the stability settings give it
    bool tian = true;                // Tian's method; false: Middlebrook's
    CDeviceInstance* probe = nullptr;    // the bound probe (its family's instance)
    // The probe's circuit: node a (the probe's Plus pin) and node b (the injection node between the
    // two sources), the injection voltage source, the second voltage source and the injection
    // current source (CSpiceSource instances of the SPICE source family).
    int nodeA = 0;
    int nodeB = 0;
    CDeviceInstance* injection = nullptr;
    CDeviceInstance* second = nullptr;
    CDeviceInstance* currentInjection = nullptr;
    void Unbind()
    {
        probe = injection = second = currentInjection = nullptr;
        nodeA = nodeB = 0;
    }
};

class CThread : public CGraphArrays, public CRunAnalysisState, public CRunStatistics, public CRunMessageSite,
                public CPatternNameSource, public CExprRun {
public:
    CMathErrorContext mathErrorContext;  // the run's own guard state; names the thread that computes it
    CRunNameTables nameTables;           // elements, nodes, sections and levels as name patterns see them
    // The values expressions read (options, T, F, the solution, the evaluation stack, ...) are the
    // fields of the CExprRun base (expr/expr_run.h).

    // Adds the names that match a pattern ending in '@': "P@" the elements that take part in the run,
    // "@@" every node (analog, then digital, by number, without scope prefix), "P@@" the nodes of the
    // node table. Names of hidden sections are left out.
    void CollectMatchingNames(const char* pattern, CNameArray& names) const override;
    // A node name without the scope prefix of its circuit level; "0" stays "0".
    std::string StripScopePrefix(const std::string& name, int level) const;
    // Whether a circuit object counts as shown: not hidden, and one of the circuit itself placed
    // on a section page only while that page is in use and is a schematic page.
    bool IsObjectOnSchematicPage(const CCirRecord& object) const;
    // Whether an object takes part in a section (-1: any): not disabled nor hidden, and one of the
    // circuit itself placed on a section page only on an in-use schematic page of that section.
    bool IsObjectActive(const CCirRecord& object, int section) const;
    // The components of the level, in list order, that are shown, not disabled and named with a
    // name that the pattern (a name followed by '@', CompareNameAt) matches.
    std::vector<CCirRecord*> PartsMatchingPattern(const char* pattern, int level);

    // The run context of the run's analysis, or the run's own when no analysis stands behind it.
    CRunContext& Context() const;
    CAnalysisSite& Site() const { return Context().Site(); }
    // The kind of the analysis the run belongs to (its run context's), kAnalysisNone while none runs.
    int AnalysisKindNow() const { return Context().analysisKind; }
    // An AC or stability analysis runs on this run: its values are complex.
    bool AcTypeRun() const { return Context().AcType(); }

    // ---- What the expression compiler binds names to ----
    // Node numbers: ground is analog node 0; the analog and the digital nodes are numbered from 1 in
    // the order of nameTables.analogNodes and nameTables.digitalNodes. The solution vectors are
    // indexed by node number, and so is the digital state array (entry 0 unused).
    int AnalogNodeCount() const { return static_cast<int>(nameTables.analogNodes.size()); }
    int DigitalNodeCount() const { return static_cast<int>(nameTables.digitalNodes.size()); }
    // The number of the analog (digital 0) or digital node of that name (any case) seen from the
    // circuit level: its full name, or its name inside that level's scope; -1 when none.
    int FindNodeNumber(const char* name, int level, int digital) const;
    // The name of a node as seen from the level; "" when there is no such node.
    std::string GetNodeName(int number, int level, int digital) const;
    // The devices of the run that expressions may name, with the variable mask of their component
    // kind (components/comp_kinds.h).
    struct CNamedDevice {
        std::string name;
        uint32_t kindMask = 0;
    };
    std::vector<CNamedDevice> namedDevices;
    // The device of that name (any case) whose kind mask shares a bit with mask (-1: any kind).
    const CNamedDevice* FindNamedDevice(const char* name, uint32_t mask) const;
    // The .ARRAY or .VAR item of that name (any case) declared at that level in the section, among
    // the items a compile may see; -1 when none.
    int FindArrayVariable(int section, const char* name, int level) const;
    // The independent variable of the current analysis (time, frequency or DC sweep value 1) and its
    // name ("T", "F" or "DCINPUT1").
    double* GetIndependentVariable(const char** name);
    // The .DEFINE and .PARAM substitution of the current section's table at the level (the circuit's
    // own unless given; flags: as CDefineTable::Substitute; evaluateAll: the whole text counts as
    // braced, so .PARAM symbols are replaced outside braces too); without a table the text is copied
    // unchanged. 0 or a status.
    int SubstituteDefines(const char* text, int flags, std::string& out, int evaluateAll = 0, int level = 1);

    // ---- The run as expressions see it (expr/expr_run.h; run_object.cpp) ----
    CThread* RunHandle() override { return this; }
    int NodeNumber(const char* name, int level, int digital) const override;
    std::string NodeName(int number, int level, int digital) const override;
    int NodeCount(int digital) const override;
    bool HasArrayItems(int section) const override;
    int FindArrayName(int section, const char* name, int level) const override;
    bool ArrayItemOf(int section, int index, CExprArrayItem& item, bool markUsed) override;
    int SubstituteRunDefines(const char* text, int flags, std::string& out) override;
    double* IndependentVariable(const char** name) override;
    double* AnalysisValueAddress() override;
    double* DcSweepLimitAddress(bool end) override;
    int AnalysisKindOfRun() const override;
    bool ComplexAnalysisRun() const override;
    bool PastRunningStart(double start, double* x) override;
    int AddBreakpointAhead(double seconds) override;
    int AddAnalogBreakpointAt(double seconds) override;
    int AddDelayBreakpoints(double delay) override;

    // ---- Value texts (support/value_eval.h) ----
    // The two dependency words (the compiled header's flags and flags2) of the last value text
    // evaluated on this run; both zero after a plain number or a failure.
    int32_t valueDependWords[2] = {0, 0};
    // 1 when the last value text was a number given in clock cycles ("20C"); the digital stimulus
    // reader multiplies such a value by its TIMESTEP.
    int32_t valueCFlag = 0;
    int32_t spiceDialect = kDialectAmbiguous;   // the dialect value texts of this run are compiled in
    std::vector<CDefineTable> defineTables;     // .DEFINE and .PARAM symbols, one table per section
    // The table of a section; null when the run has none for it.
    CDefineTable* GetDefineTable(int section);
    // Evaluates a value text with this run's own compile options. value: the number (0 on failure);
    // depends: 1 when the value depends on the run (temperature, random values, RNDI/RNDC); message
    // (may be null): on a failure with a text, receives it (owned) and the result is 15060. Returns 0
    // or the failing status.
    int EvalValue(const char* text, double* value, int* depends, char** message);
    // Evaluates a value text, after substituting the symbols of the current section when defineIndex
    // is not -1. Returns 1 when the value is a constant, 0 when it depends on the run or the text
    // failed; result gets the value (0 + 0i on failure). status (may be null) receives 0 or the
    // failing status, which is how a caller tells a failure from a run-dependent value.
    int EvalComplexValue(const char* text, int defineIndex, CComplex* result, int* status = nullptr);

    // ---- Device families (netlist/device_family.h) ----
    // The 67 family headers, built with the run and owned by it (a run object is not copied); only
    // their devices come and go. deviceFamilies.loadOrder is the load-order table every visit of all
    // families walks.
    CDeviceFamilies deviceFamilies{this};
    // The summary of the device marks: expressions OR what they ask of the families into the first
    // word (the analyses test its bit 4); the second summary word is powerRequestSummary above,
    // which only the expression compiler sets.
    uint32_t deviceMarkSummary = 0;
    // 1 when some device carries an expression that the plotting must compute at every accepted point.
    int32_t pointExpressionFlag = 0;
    // Event and state-variable records that the digital simulator and the transient analysis share;
    // they refer to devices, so they go when the devices go.
    CLinkList eventRecords;

    // Refills the load-order table and sets every header's owner, flags and name.
    void InitDeviceHeaders();
    // Calls AddNodePairs with the list (its counting or filling pass) for every family, in load
    // order, that has devices; stops at the first failing status and returns it.
    int AddAllNodePairs(CNodePairs& pairs);
    // Fills pairs (a filling list) with the node pairs of every device: a counting pass first, so
    // the list is allocated once. The generation gathers once for both connectivity checks.
    int GatherNodePairs(CNodePairs& pairs);
    // The generation's connectivity checks over the gathered pairs and the analog nodes 1 to
    // nodeCount (netlist/connectivity_checks.cpp): a loop of DC shorts gives 10853 against the
    // element that closes it; nodes without a DC path to ground give 10856 or 10863 naming them.
    // 0 or 15055.
    int MarkConnectivity(const CNodePairs& pairs, int nodeCount);
    int CheckPathToGround(const CNodePairs& pairs, int nodeCount);
    // Deletes the devices of every family and empties eventRecords. With keep, the devices of
    // level-1 components placed on a schematic page (page-placement word 4) are first taken out of
    // their lists, marked kept and stripped of their model: their components keep them.
    void DeleteAllDevices(bool keep);
    // Destroys the device each of the run's components holds (unlinking it from its family first)
    // and clears the link; the run's object list passes its component records.
    void ReleaseElementObjects(std::span<CCirObject* const> components);
    // pointExpressionFlag becomes 1 when any family (or the sample-and-hold family's own flag) asks
    // for per-point expressions, else 0.
    void UpdatePointExpressionFlag();
    void ClearNoiseTotals();
    // The sum of the noise totals of the families that have devices.
    double SumNoiseTotals() const;
    // ORs bits into mark A of the device and of its header, and into deviceMarkSummary; a null device
    // is ignored. MarkDeviceBoth also ORs them into both marks B.
    void MarkDevice(CDeviceInstance* device, int bits);
    void MarkDeviceBoth(CDeviceInstance* device, int bits);
    // ORs the low byte of bits into both marks of every header and device, and into deviceMarkSummary.
    void SetDeviceFlags(int bits);
    // ANDs the low byte of mask into both marks of every header and device and into both summary words.
    void ClearDeviceFlags(int mask);
    // Clears both marks of every header and device and both summary words.
    void ResetDeviceFlags();

    // ---- Model notes (netlist/model_notes.h) ----
    // Records an edited model parameter in the analysis document's model notes. Kinds 1 to 3 name a
    // model of the run section's model list by its index; outside slot 0 only kind 3 is recorded, and
    // nothing without an analysis document. 0, or 15002 when memory runs out.
    int AddModelNote(int modelIndex, const char* text, int kind);

    // ---- Run messages, value lists and stepped values (netlist/run_messages.h, value_lists.h) ----
    std::string errorText;              // the text of the run's last stored report
    std::string definitionErrorText;    // the text of a message stored in its document
    std::vector<std::string> skippedCases;   // one line per case skipped after an error, in order
    int documentKind = -1;              // kind of the owning document (1 schematic); kind 10 shows no run
                                        // messages; -1 until the run is given to a document
    CWnd* documentWindow = nullptr;     // the owning document's window, or null
    int originTag = -1;                 // interned origin name (SetOrigin), stamped on the run's objects
                                        // and the places of its messages; -1 none
    int analysisKind = 0;               // the kind of the analysis being run (0 transient ... 5 stability)
    // The analysis range that stepping writes: start, end, step and width (end minus start).
    double rangeStart = 0;
    double rangeEnd = 0;
    double rangeStep = 0;
    double rangeWidth = 0;

    // CRunMessageSite, in its least form: the texts, the skipped-case lines and the run's own guard.
    std::string& ErrorText() override { return errorText; }
    std::string& DefinitionErrorText() override { return definitionErrorText; }
    // Records the text as the skipped case's line and writes it to the run's output as the case's
    // skipped line (ReportSkippedCase); the status becomes 0 unless it is 0, 15002, 15055 or 15056.
    void SkipCase(int* status, const char* text) override;
    CMathErrorContext* MathErrorContext() override { return &mathErrorContext; }
    CWnd* DocumentWindow() override { return documentWindow; }
    bool AnalysisRunning() const override { return Context().analysisRunning != 0; }

    // Value lists: every item is evaluated on this run. Each returns nullopt on success, else the
    // error text (the evaluator's own, "%EMissing parameter." or "%EInsufficient memory.").
    // One value per non-empty top-level item; the first error stops the list and leaves values empty.
    std::optional<std::string> ParseValueList(const char* text, std::vector<double>& values);
    // Fills up to count values (all set to 0 first). With required, an empty item or fewer than count
    // items is "%EMissing parameter."; without it an empty item leaves its value 0.
    std::optional<std::string> ParseValueArray(const char* text, double* values, int count, bool required);
    std::optional<std::string> ParseValueArrayOptional(const char* text, double* values, int count);
    // The first two top-level items, each with the run's two dependency words of its evaluation; the
    // second is 0 (flags 0) when there is no second item or the first failed.
    std::optional<std::string> ParseValuePair(const char* text, double* first, double* second,
                                              int32_t firstFlags[2], int32_t secondFlags[2]);

    // ---- Circuit sections and pages, run slots and the run's life ----
    // Members of the run object that other groups already name keep their place above:
    // circuitDocument (the owning circuit document), analysisDocument (the analysis that runs on the
    // run; a CG2DDoc, see GetAnalysisDoc), slotIndex, documentKind, originTag, errorText (the run's
    // error text), temperature, spiceDialect (the SPICE type of the text), random (the generator:
    // its seed and its nominal mode), rangeStart ... rangeWidth (the analysis range),
    // realSolution (the solution vector; null while the run is not generated).
    CThread();
    // Frees the sections, the solution vectors, the circuit records (unless they are borrowed from
    // another document's run) and the model lists; then the parts go, the statistics first.
    ~CThread() override;

    // Creates a grid text at the end of the grid-text list with the defaults of a new grid text and
    // the run's origin tag; null when memory runs out. A schematic run also gives it the text style
    // of the current page.
    virtual CCirText* CreateText();
    // Creates an object of the kind (0 component, 1 wire, 2 graphic object, 3 bus) at the end of the
    // object list, with the record size of the kind and the header defaults (origin tag among them);
    // null when memory runs out.
    virtual CCirRecord* CreateObjectOfSize(int kind);

    // Run identity and outcome.
    int runNumber = -1;          // stepping or Monte Carlo case the run holds; -1 none yet
    int branchIndex = 0;         // the run's branch in the analysis's stored values
    int storedValuesFlag = 0;    // the analysis document took over the run's stored values
    int stopRequest = 0;         // ends the run early (plotting, snapshots, dynamic modes)
    int regeneratedFlag = 0;     // the run had to be regenerated before its case; its set-up was left out
    int setupFailedFlag = 0;     // the case set-up failed
    int warningsFlag = 0;
    int furtherOutcomeFlag = 0;  // handed on to the analysis document
    int errorStatus = 0;         // the result of the last run routine, or of a failed copy
    std::string messageList;     // the messages of the run
    CG2DDoc* GetAnalysisDoc() const;
    // The run's analysis document as the analysis statements see it; null without one.
    CAnalysisStatementTarget* StatementTarget() const;

    // Generation state the run driver reads and writes.
    int runSection = -1;             // the section a netlist is generated from; -1 none
    int generationStatus = 0;        // the last result of generating this run object
    int regenerationFlag = 0;        // the netlist must be built again before the next run
    int rebuildFlag = 0;
    int analysisCommandsIgnored = 0; // analysis statements of the text are not applied (generation)
    // The engine words a generation sets: three iteration-mode words (two become 1, one 0), the
    // set-up word, the mode word and the set-up-pending word.
    int32_t iterationModeWords[3] = {0, 0, 0};
    int32_t engineSetUpWord = 0;
    int32_t engineModeWord = 0;
    int32_t setUpPending = 0;

    // ---- Reading and generation switches of this run ----
    // What reading and generating the run's netlist sets for itself, or what a call on the run sets
    // and gives back around itself: run slots read and generate in parallel, so none of it is
    // process-wide (scripts/check_globals.py keeps it so).
    std::string generationWarningText;  // "part: message" CR LF lines; emptied when a generation starts
    int32_t tempAttributeWarned = 0;    // warning 10869 (the Temp device attribute) shown in this generation
    int32_t definitionsUpdate = 0;      // UpdateDefinitions re-reads a section: .PARAMETERS lines define symbols
    int32_t readWithText = 0;           // ... and reads it with its netlist text
    int32_t elementMarking = 0;         // elements made while it is set get flag 0x10 (schematic text reader)
    CChangedNames changedPartNames;     // netlist/element_lines.h; reading a text empties it
    // The models ResolveModel is completing further up the call stack (AKO parents in the making).
    std::vector<const CModel*> modelResolveChain;
    // Reading errors of this run are not reported (definitions re-read, conditions looked ahead, a
    // message being built); the statement still fails unless its reader says otherwise.
    int32_t messagesSuppressed = 0;
    // Set while a caller takes a substitution's failure quietly: the define table reports nothing.
    int32_t defineMessagesElsewhere = 0;
    // What the run's .OPTIONS statements gave (netlist/option_table.h), cleared when a generation
    // starts: a bit per option row that a top-level statement set, METHOD given (the Global
    // Settings method is then not used), VAR1 and VAR2 (stored, with no effect of their own).
    uint64_t optionsSetByStatement = 0;
    // The squares a MOSFET line of a SPICE3 text takes for the drain and the source it gives no NRD
    // or NRS: SPICE3's one square, or DEFNRD and DEFNRS where a top-level statement gives them.
    double spice3DrainSquares = 1.0;
    double spice3SourceSquares = 1.0;
    int32_t methodGiven = 0;
    int32_t optionVar1 = 0;
    int32_t optionVar2 = 0;
    int32_t statisticsSuppressed = 0;   // set by the analyses' set-up dialogs: no statistics table is prepared
    // The statistics table of the value display (netlist/value_statistics.h): records of this run's
    // devices. Made with the run; FreeCurrentVariables empties it.
    std::unique_ptr<CCurrentVariableTable> currentVariables;
    // ---- end: Reading and generation switches of this run ----

    // The solution vectors the engine allocates (AllocSolutionVectors): realSolution,
    // complexSolution and stateVector point into these while the run is generated.
    std::vector<double> solutionStore;
    std::vector<CComplex> complexSolutionStore;
    std::vector<double> stateStore;
    // Sizes and points the three vectors at the run's own stores; 0, or 15002 when memory runs out
    // (the vectors are then freed).
    int AllocSolutionVectors(int count, int states);
    // Frees the solution, complex and state vectors and sets them to null.
    void FreeSolutionVectors();

    // The circuit the run works on (cirdata/circuit.h): a document's slot 0 works on the document's
    // circuit, every other run on a copy of its own.
    CCircuit& Circuit() { return *circuit_; }
    const CCircuit& Circuit() const { return *circuit_; }
    // Makes the run work on the circuit, which outlives the run (a document's circuit for slot 0).
    void UseCircuit(CCircuit& circuit) { circuit_ = &circuit; }
    // What the circuit's window shows (cirdata/circuit_view.h): a document's slot 0 reads the
    // document's record, every other run a record of its own.
    CCircuitView& View() { return *view_; }
    const CCircuitView& View() const { return *view_; }
    // Makes the run read the record, which outlives the run (a document's record for slot 0).
    void UseView(CCircuitView& view) { view_ = &view; }
    // Frees every section with its pages, the define tables and the .ARRAY items; a run outside slot 0
    // first lets go of the page texts it shares with slot 0.
    void FreeSections();
    // Interns the name as the run's origin tag and stamps it on every object and grid text.
    void SetOrigin(const char* name);


    // Sets the run's name: "<circuit file name>_<analysis name>_<slot index>".
    void SetRunName();
    // Makes this extra run object a copy of the main run object; 0, or the failing status (also
    // stored as the error status).
    int InitFromMain(CThread& main);

    // The run driver (engine/run_driver.h).
    int GenerateThread();
    // A positive seed is used as it is, else one is made from the tick count; returns the old seed.
    int SeedRandom(int seed) { return random.SeedRandom(seed, nullptr); }
    int32_t monteCarloSeed = 0;   // the Monte Carlo seed option; at most 0: seeded from the tick count
    // A changed stepping or Monte Carlo set-up waits here until the analysis applies it.

    // Run messages about a place of the analysis limits (netlist/run_messages.h).
    void ReportRunMessage(const CRunMessage& message);
    void ReportRunMessageAt(int kind, int field, int row, const char* placeText, int messageId,
                            const char* argument1, const char* argument2);
    void ReportRunMessageId(int kind, int field, int row, const char* placeText, int messageId);
    void ReportRunMessageFmt(int kind, int field, int row, const char* placeText, const char* messageText);

    // ---- end: Circuit sections and pages, run slots and the run's life ----

    // ---- Text sources, the include stack and conditional blocks ----
    CIncludeStack includeStack;            // the text sources being read (netlist/include_stack.h)
    int32_t conditionalBlocks = 0;         // a text read by this run held a conditional block
    // Makes the source the include stack's only entry (entry 0): the entry takes over the source's
    // reading state, and DiscardIncludeStack gives it back (the source must outlive the stack's use).
    void SetIncludeBase(CTextFile* source);
    // Empties the stack: the current entry goes back to the source SetIncludeBase took it from, or
    // is closed; the top index becomes -1.
    void DiscardIncludeStack();
    // Opens a file named by netlist text as the next include entry (regular files only). 0, or
    // 15055 after a message that names the file and the including file and line (10907 beyond
    // entry 14).
    int PushIncludeFile(const char* path);
    // Reports 10931 for an .ENDS outside a .SUBCKT, with the line and where it was read, and makes
    // the source the message's origin.
    void ReportStrayEnds(CTextFile* source, const char* lineText);
    // ScanValueString (netlist/space_scan.h) in the run's dialect: a call's argument group is taken
    // along only in HSPICE text.
    char* ScanValueString(char** string, const char** cursor, int comments);
    // ---- end: Text sources, the include stack and conditional blocks ----

    // ---- Netlist tokens and keywords, dialect rewrites ----

    // ---- end: Netlist tokens and keywords, dialect rewrites ----

    // ---- Levels and scoped names ----
    // The level table (netlist/level_table.h): entry n is level n; highestLevel is -1 while empty.
    // enclosingLevels follows it: the routines below that change a level's instance refresh it.
    CLevelTable levelTable;
    int32_t highestLevel = -1;
    // The level, or null when it is outside the table.
    CNetLevel* GetNetLevel(int level) { return level >= 0 && level <= highestLevel ? &levelTable[size_t(level)] : nullptr; }
    const CNetLevel* GetNetLevel(int l) const { return l >= 0 && l <= highestLevel ? &levelTable[size_t(l)] : nullptr; }
    // Makes level 0 (the global scope) and level 1 (the circuit). 0 or 15002.
    int InitLevels();
    // Grows the table so that level highest exists and makes it the highest level; new records are
    // empty (the define table grows only to the levels that get symbols). 0 or 15002.
    int EnsureLevels(int highest);
    // Sets the scope (the instance's level's scope, '.', the instance's part name) and the name of a
    // new level. Returns 0.
    int SetLevelScope(int level, const char* baseName, CCirObject* instance);
    // 0, or 15055 after reporting 10878 when the level repeats one of the levels enclosing it.
    int CheckMacroRecursion(int level);
    // The first level whose instance is the element, or -1.
    int FindLevelIndex(const CCirObject* element) const;
    // The name scoped by the level as a new owned string (null when memory runs out): level 0
    // "'GLOBAL'.name", level 1 (or negative, or beyond the table) the name, a higher level
    // "scope.name". Upper-cased unless keepCase.
    char* MakeScopedName(const char* name, int level, bool keepCase) const;
    // The same, upper-cased, in buffer when it fits (with its terminator) in size bytes, else in a
    // new string that the caller frees; null when that allocation fails.
    char* MakeScopedNameLimited(const char* name, int level, char* buffer, int size) const;
    // The element's "PART" value scoped by the element's level, upper-cased, as a new owned string;
    // EmptyString for a null element, a missing part name or a failed allocation.
    char* GetScopedPartName(const CCirObject* element) const;
    // The same through MakeScopedNameLimited: buffer, a new string, or EmptyString.
    const char* GetScopedPartNameBuf(const CCirObject* element, char* buffer, int size) const;
    // With strip (and a level above 0 of the table): the name after the level's scope and its '.',
    // when the name lies in that scope, else the whole name. Without strip: the part after the
    // last '.'. "0" (ground) is returned unchanged. The result points into name.
    const char* StripScopePrefix(const char* name, int level, bool strip) const;
    // Frees every level; the table becomes empty.
    void FreeLevels();
    // The message routines read the levels through the run's message site.
    bool HasLevelTable() const override { return highestLevel >= 0; }
    bool GetLevelInfo(int level, CRunLevelInfo& out) const override;
    // Refreshes enclosingLevels from the level table (its entries from to to).
    void SyncLevelNames(size_t from = 0, size_t to = ~size_t{0});

    // Expression texts between SPICE dialects (netlist/dialect_rewrite.h).
    // Rewrites a statement text read in the run's dialect into this program's notation: suffixed node
    // functions expanded (quoted and braced too), brackets dropped, blanks kept; the program's own
    // extended dialect stays as written. 0 or the tokenizer's status.
    int NormalizeMeasureText(std::string& text);
    // NormalizeMeasureText on every kept .MEASURE statement (in blocks and outside), once the netlist
    // is built; a text already rewritten stays as it is. 0 or the first status.
    int NormalizeMeasureStatements();
    // The statement of the tokens written for SpiceWriteDialect, seen from the level: node lists
    // translated, functions renamed and collapsed into suffixed node functions. A new owned text, or
    // null when out of memory. flags: kTranslateBracketNodes and the interface-text flags.
    char* TranslateExpressionTokens(const CTokenTable& tokens, int level, int flags);
    // The name written for a node name of the level (result starts as the name). 1 when translated.
    int TranslateNodeName(std::string& result, const char* name, int level, int flags) const;

    // ---- end: Levels and scoped names ----

    // ---- Define tables, symbol substitution and stepped values ----
    // The separator set of names in substituted texts: with slashSeparates a '/' ends a name, else
    // it belongs to names. Callers switch it around single expansions.
    void SetSlashSeparator(bool slashSeparates) { slashInNames = !slashSeparates; }
    bool slashInNames = false;
    // The run section's table: the one every netlist routine uses (null when the run has none).
    CDefineTable* RunDefineTable() { return GetDefineTable(currentSection); }
    // The symbol without parameters of the run section whose scoped name is name (any case), searched
    // level by level; null when none.
    CDefineEntry* FindDefine(const char* name);
    // True when the run section holds a used symbol without parameters, not passed, on a level that is
    // not protected; with levelOneOnly only level 1 counts.
    bool HasUsedDefines(bool levelOneOnly);
    // The element's attribute substituted on the run section's table (parenthesized, or as text).
    char* ExpandAttribute(CCirObject* element, int attributeId, int* status);
    char* ExpandAttributeText(CCirObject* element, int attributeId, int* status);
    // The message routine's view of the same (an attribute by id or by name): "" when the attribute
    // is empty or the substitution fails; the substitution shows no message of its own here.
    std::string ExpandAttribute(CCirObject* part, CCirAttr attr) override;
    // The stepped quantities of the analysis that steps this run (not owned; null when it steps
    // nothing); a substitution during a step case (steppingCase) takes stepped symbols from there.
    const CStepDescription* stepDescription = nullptr;
    // Set when a symbol of this run took a stepped value as it was entered during an analysis.
    int32_t runTimeSymbolValues = 0;
    // Writes the current values of the stepped symbols (once the record's values were written) and
    // the record's analysis range into the run.
    void ApplyStepValues(CStepRecord& record);
    // Writes the values of one step index into the stepped symbols and the step's range into the run;
    // nothing when enabled is 0.
    void ApplyStepValuesAt(CStepRecord& record, int enabled, int stepIndex);
    // The record gets the description, the run's current range and a clear values-written flag.
    void InitStepRecord(CStepRecord& record, const CStepDescription* description);

    // ---- end: Define tables, symbol substitution and stepped values ----

    // ---- .ARRAY and .VAR items ----
    // The items of each section (netlist/array_items.h), entered while the circuit is read.
    std::vector<CArrayItemTable> arrayItems;
    // Enters one .ARRAY or .VAR statement into the run section and evaluates it in pass 0; index (may
    // be null) receives the new item's index, or -1. A statement that is neither gives 0. 0, 15002 or
    // 15055; while messages are suppressed every failure gives 0. A failed statement leaves no item.
    int AddArrayStatement(const char* statement, const CSourceOrigin& origin, int* index);
    // Computes the elements of one item of the run section in one pass (ArrayEvaluationPass) when the
    // item lies on level; pass 1 only for dynamic items. Nothing while the circuit is translated.
    int EvaluateArrays(int item, int level, int pass);
    // EvaluateArrays for every item of the run section in order; the first failure is returned.
    int EvaluateArrayItems(int level, int pass);
    // Frees every item of the section.
    void ClearArrays(int section);
    // The item of that name (compared exactly) and level in the section, or -1.
    int FindArrayItem(int section, const char* name, int level) const;
    // FindArrayItem on the run section.
    bool HasArrayItem(const char* name, int level) const;
    // The visible item at index in the section; null when there is none.
    CArrayItem* GetArrayItem(int section, int index);
    // The items of a section, made when missing; null for a negative section.
    CArrayItemTable* GetArrayItems(int section);
    // The items of a section; null when it has none.
    const CArrayItemTable* FindArrayItems(int section) const;

    // ---- end: .ARRAY and .VAR items ----

    // ---- Definitions of a circuit section ----
    // The symbols saved for the cases of an analysis (the toleranced symbols of Monte Carlo runs):
    // while an analysis runs, the run section's symbols take their numbers from here.
    CDefineTable savedDefineTable;
    // Node-table entries that macro expansion ties together (netlist/section_definitions.h).
    std::vector<CTiePair> tiePairs;
    // Frees the define table and the .ARRAY and .VAR items of the section (every section for -1),
    // then the level table; every table loads its library definitions again on demand.
    void ClearDefinitions(int section);
    // Computes the number of every symbol of the run section: outside analyses (and while a Monte
    // Carlo case is set up) from its substituted value; while an analysis runs, copied from the
    // saved symbol of the same name and level. Symbols with parameters have no number.
    void EvaluateDefineValues();
    // Appends the pair of node-table entries (second -1: none); nothing for an entry tied to itself;
    // a pair whose first is missing is turned round. 0, or 15002 with the list unchanged.
    int AddTiePair(int first, int second);
    void FreeTiePairs();
    // Set while UpdateDefinitions runs, and while it reads the SPICE text of a text document.
    int32_t updatingDefinitions = 0;
    int32_t readingDefinitionsFromText = 0;
    // Re-reads the definitions of one section (every section for -1) outside a generation, with
    // messages suppressed; withText also reads a text document's SPICE text; force works while an
    // analysis runs too. A failing section stops the loop, keeps no definitions and leaves the
    // status's text in errorText. The main section (or the one given) is the run section afterwards.
    // Nothing is read for a text in no SPICE format. 0 or the failing status.
    int UpdateDefinitions(int section, bool withText, bool force);
    // Loads, once per section and per macro level, the library definitions a braced name at the
    // level may need: those of the run section's libraries, of the circuit's own file while a macro
    // section is worked on, and of a macro level's file. 0 or the failing status.
    int LoadLibraryDefinitions(int level);
    // Fills the pending jump (netlist/jump_location.h; place when given), unless filled, with where the
    // message comes from: a netlist text line (kind 2) by its file or its level's document; while an
    // analysis of the circuit starts or is open, a part or grid text where it stands (in a macro's circuit).
    void SetMessageSource(const CMessageSource* source) override;
    void SetElementMessageSource(CCirObject* part, CCirText* gridText, CJumpLocation* place) override;

    // ---- end: Definitions of a circuit section ----

    // ---- Model lists and libraries ----
    // Model lists of each section, by section number (grown when a section is first used).
    std::vector<SectionModelLists> sectionModels;
    // The 113 model lists by model type (codes 0 to 112): the run's complete models, which devices
    // link to (a model keeps its address while the run lives).
    std::array<std::vector<std::unique_ptr<CModel>>, kSearchableModelTypes> modelLists;
    LibrarySearchList librarySearch;

    // The model lists of a section (made when missing).
    SectionModelLists& ModelLists(int section);
    // Enters a .MODEL statement into the section's model lists. Duplicates (the same name in the
    // same type group at the same level), unknown types and statements that do not read are reported
    // here; the result is then 15055. 0 on success (modelIndex, when given, receives the index), 15002.
    int AddModelStatement(int section, const char* statement, const CModelOrigin& origin, int fromInclude,
                          int* modelIndex = nullptr);
    // The index of the model of that name and type (its polarity pair included) in the run
    // section's model lists, seen from the level (the level, the levels that enclose it, the circuit,
    // the global level), else loaded from the libraries; -1 when there is none. status: 0, or 15055
    // after a reported failure (with report, a missing model is reported too: 10834).
    int FindModel(int type, int level, const char* name, int* status, bool report = false);
    // Every model of the run whose name is the name (any case) and whose type is the type or one of
    // its group (GetBaseModelType), in list order; empty for a type below 0.
    std::vector<CModel*> ModelsNamed(int type, const std::string& name);
    // The model indexes of the binned BSIM3 or BSIM4 set the part's MODEL text NAME names (NAME.1,
    // NAME.2 ...) in the run section, seen from the part's level, nearest level first; empty when
    // NAME is no such set.
    std::vector<int> BinnedModels(CCirRecord* part);
    // The first of the bins whose LMIN..LMAX and WMIN..WMAX hold the length and width, else -1; the
    // names of all the bins go into similar.
    int FindBinnedModel(const std::vector<int>& bins, double length, double width, std::vector<std::string>& similar);
    // The complete model of a model index of the section: a copy of its statement's values, or for an
    // AKO model its parent's values (the four temperature references excepted) with its own
    // parameters on top. Kept in modelLists; null with status 15055 after a reported failure.
    CModel* ResolveModel(int section, int modelIndex, int* status);
    // With a model index: ResolveModel in the run section. With -1: a new model of the type with its
    // defaults, added to modelLists. Null with status set on failure.
    CModel* ResolveModelDefault(CCirObject* element, int type, int modelIndex, int* status);
    // Finds or loads the library of that name (empty: "NOM.LIB") and the libraries it names, adding
    // them to the search list. A missing or unreadable file is reported (unless quiet) with its path
    // and, when given, the including file and line; the result is then 15055. 0, 15002.
    int FindLibrary(const char* name, const CLibraryOrigin* origin = nullptr, int quiet = 0);
    // Searches the libraries of the search list (kLibrary... kinds, model_lists.h). A model is
    // entered into the section's lists and its index returned; the other kinds return 0 when found.
    // -1 when nothing was found; status: 0, or 15055 after a reported failure. Kinds 12 and 13 hand
    // the definitions (all of them for an empty name, else those that define the name) to the
    // library definition sink on the level given as type, and return the number handed over.
    int FindInLibraries(const char* name, int kind, int type, int section, CLibraryHit* hit, int* status);
    // The model that the element's attribute names (its value with the run's symbols substituted,
    // braces and parentheses dropped), looked up for "UIO" when the attribute is "I/O MODEL", else for
    // modelType, the model type of the element's component kind (which the caller gives until element
    // records carry their kind). -1 when the attribute is empty (status 0) or after a reported
    // failure (status 15055; a missing model is 10834, shown about the element).
    int FindComponentModel(CCirObject* element, CCirAttr attr, int modelType, int* status);
    // Frees the model lists of a section (-1: of every section) and their complete models.
    void ClearModelLists(int section);
    // ---- end: Model lists and libraries ----

    // ---- Engine set-up and loading ----
    // The set-up, the device load and the release of the run are functions on it in
    // engine/matrix_setup.h and engine/run_release.h; their state is engine.setUp.
    // NumberBranchUnknowns, doubled while the analysis kind is 1 or 5 (complex runs).
    int GetMatrixSize();
    // Gives state indices family by family and sizes both state arrays. 0 or 15002.
    int LayoutStateArrays();
    // The reservation and stamping helpers of solver/stamping.h on this run's load state.
    // Zeroes the right-hand side, rewinds the cursor and (unless keepMatrix) clears the matrix.
    void ClearForLoad(bool keepMatrix) { ::ClearForLoad(engine.setUp, keepMatrix); }
    // Reservation helpers (set-up pass): each appends its elements to the active list. 0 or 15002.
    int GetMatrixElement(int row, int col) { return ::GetMatrixElement(engine.setUp, row, col); }
    int ReserveConductance(int a, int b, int c, int d) { return ::ReserveConductance(engine.setUp, a, b, c, d); }
    int GetMatrixElementPair(int a, int b) { return ::GetMatrixElementPair(engine.setUp, a, b); }
    int ReserveBranch(int k, int p, int n) { return ::ReserveBranch(engine.setUp, k, p, n); }
    int ReserveStamp(int type, int k, int p, int n, int q, int r)
    {
        return ::ReserveStamp(engine.setUp, type, k, p, n, q, r);
    }
    // The pair for a small conductance at the operating point when DIGERRDEFAULT is above 20.
    int ReserveExtraConductance(int a, int b)
    {
        return ::ReserveExtraConductance(engine.setUp, a, b, options.digerrdefault, operatingPointFlag != 0);
    }
    // Stamping helpers (load pass): each adds into the elements at the cursor and moves it on.
    void AddStamp(int type, double x) { ::AddStamp(engine.setUp, type, x); }
    void AddSourceStamp(int k, double x) { ::AddSourceStamp(engine.setUp, k, x); }
    void AddSmallConductance()
    {
        ::AddSmallConductance(engine.setUp, options.gmin, options.digerrdefault, operatingPointFlag != 0);
    }
    // The element at the cursor, and the cursor moved past it. Past the end of the list the value
    // goes to a sink and the load is marked as overrunning its reservations.
    double* NextElement() { return ::NextElement(engine.setUp); }
    void KeepPassiveValues();
    // Every device keeps a power record of its own from now on, so that the totals PGT, PDT and
    // PST sum them after every load; 0 or kStatusOutOfMemory.
    int RequestPowerTotals() override;
    // Ends a run (full = 1) or releases it before a regeneration (full = 0).
    void ReleaseRun(int full);
    // ---- end: Engine set-up and loading ----
    // ---- Reading a SPICE text ----
    // The reader's state (netlist/spice_text.h).
    int32_t subcktDepth = 0;         // .SUBCKT nesting of the line just read
    int32_t tranMark = 0;            // the text held .TRAN
    int32_t acMark = 0;              // the text held .AC (or a .NOISE with its sweep)
    // A .NOISE without a sweep of its own, reported when the text ends without .AC (its statement
    // and where it was read); empty when none.
    std::string noiseWithoutSweep;
    CSourceOrigin noiseWithoutSweepOrigin;
    std::string currentIncludeName;  // the include file being read, for messages
    int32_t pendingIncludeCounters[2] = {0, 0};
    int32_t readerAtStart = 1;
    int32_t pendingLevel = -1;
    // Component models (netlist/component_models.cpp). For the transistor parts of the level (from
    // first, or every element; with flaggedOnly only those marked 0x10) that name a model: the model
    // is looked for in the run section's lists, else loaded from the libraries, and the part's kind
    // adjusted to it (ResolveComponentKind). 0 or the first failing status.
    int LoadLevelModels(int level, CCirObject* first, bool flaggedOnly);
    // Looks the part's MODEL up among the run section's models of the level (then of the levels that
    // hold the instance); a model of a fitting base type makes the part the kind of its polarity (and
    // thermal kind). *found: 1 when a model was taken. 0 or the status of the kind change.
    int ResolveComponentKind(CCirRecord* element, int level, int* found);
    // The run's generated component definition of the kind, through a cache of the ten found last;
    // kind 0 empties the cache and gives null. Null when there is none.
    const CCompDef* FindCompDefForKind(int kind);
    std::array<const CCompDef*, 10> compDefCache{};
    // Element-line utilities (netlist/element_text.h).
    // The origin of the line being read (CurrentLineOrigin).
    void GetCurrentOrigin(CSourceOrigin& origin) const;
    // The file argument of the statement (ParseFileArgument) looked up in the library folders, into a
    // buffer of kFileArgumentSize bytes. 0, or 15055 after the failure was shown (unless messages are
    // suppressed).
    int ResolveFileArgument(char* buffer, const char* statement);
    // At the token index: a group from the opening to its closing token joined into one text (for
    // braces "{...}" with inner braces as parentheses), else the one token; the index moves past it.
    // A missing closing token shows 11900 against the element and gives null.
    char* ReadGroupedToken(const CTokenTable& tokens, CCirRecord* element, int* index, char opening, char closing);
    // The tokens from the index to the end joined into one expression (LOG becomes LN outside the
    // SPICE3 and HSPICE dialects; a blank between tokens except around "(", "=", "," and before ")").
    // The index moves to the end; *status 15002 when memory runs out (null result).
    char* JoinExpressionTokens(const CTokenTable& tokens, int* index, int* status);
    // The rest of a K line: the inductor names into INDUCTORS (each followed by a blank), the next
    // group or identifier into COUPLING, the next identifier into MODEL.
    void ReadCouplingLine(CCirRecord* element, const char* text);
    // Reads the SPICE text of the run section's text page (else of the document's file) with its
    // include files and dispatches every line outside .SUBCKT blocks. The first failing line's status
    // is the result; reading goes on after it until more than 100 messages were delivered.
    int genspice_processfile();
    // Empties the include stack and the reader's state before a text is read. 0.
    int ResetTextReader();
    // Closes every text source (the include stack is empty afterwards).
    void CloseTextSources();
    // Closes the top text source.
    void PopInclude();
    // Opens an included file onto the include stack: looked for in the including file's folder, the
    // circuit's library paths and the library folders. 0, or 15055 after a message that names the
    // file, the including file and line (10907 past 14 include files; a missing file lists the
    // folders tried).
    // Opens an include file found in the library folders; with a section, only that library section
    // of it is read (KeepLibrarySection), and a file without it is reported.
    int OpenIncludeFile(const char* name, const char* section = nullptr);
    // ParseFileArgument (netlist/spice_text.h) with its failure shown (unless messages are
    // suppressed); 0 or 15055.
    int ParseFileArgumentReported(std::string& text, int* kind, const char* line, std::string* kindWord);
    // True when the library named (empty: NOM.LIB) is neither a circuit file nor the circuit's own file.
    bool IsForeignLibrary(const char* name);
    // Opens the run section's text page (a document without one: its file) as include entry 0. 0 or
    // 15055 after the message.
    int OpenOwnText();
    // ---- end: Reading a SPICE text ----

    // ---- Line dispatch and element lines ----
    // Dispatches one logical line of the current level by its first character (netlist/line_dispatch.h):
    // an element letter to its handler, '.' to ProcessDotCommand, '*' or nothing is a comment (0);
    // anything else is an unknown command (10905 with the line's origin, 15055).
    int ProcessSpiceLine(char* line);
    // Dispatches a dot command through the dot-command table; see line_dispatch.h for the rows.
    int ProcessDotCommand(char* line);
    // The level that the lines being read belong to (1: the circuit; a subcircuit's level while its
    // definition is read).
    int32_t currentLevel = 1;
    // -1 while no .BEGIN_MEASURE block is open; else the index of the open block.
    int32_t measureBlockIndex = -1;
    // Set by element handlers whose kinds may take models from the libraries (kinds 6, 9, 25, 36,
    // 148, 149, 152); the text reader loads the level's library models when it is set.
    int32_t libraryModelsFlag = 0;
    // The component definitions generated for netlist elements that have none in the library, and
    // the running number their names take.
    std::vector<std::unique_ptr<CCompDef>> generatedCompDefs;
    int32_t generatedCompDefCounter = 0;
    // The generated definition the subcircuit calls of each pin count share (entry n: n pins; null
    // until a call of that count was read); emptied with generatedCompDefs.
    std::vector<CCompDef*> callCompDefs;
    // The depths at which each subcircuit name has levels, for the recursion check (level_table.cpp),
    // and the outermost .SUBCKT places of the documents this generation searched (subckt_lookup.cpp).
    struct CLevelRepeats;
    struct CDocumentSubckts;
    std::shared_ptr<CLevelRepeats> levelRepeats;
    std::shared_ptr<CDocumentSubckts> documentSubckts;

    // Where the line being read comes from: kind 2, the current level, the text source on top of the
    // include stack with its file index and the line's first line (1-based) and column.
    CSourceOrigin CurrentLineOrigin() const;
    // The text source being read, or null.
    CTextFile* CurrentTextSource() { return includeStack.Current(); }
    // The dialect of the text source being read (the run's dialect when there is no source).
    int CurrentDialect();

    // Element-line services.
    // Creates the element record of a netlist line at the current level: PART = the name (cleaned),
    // the kind, the kind's component definition (generated when none exists), pins for the kind's pin
    // count (room for pinRoom of them, a call's count, when not -1), the line's origin and the text
    // source's dialect; sets the library-models flag for the kinds that need it. 0, or 15002.
    int NewNetlistElement(const char* partName, int compKind, CCirRecord** element, int pinRoom = -1);
    // A new generated component definition of the kind ("%s%d$" from the kind's SPICE prefix and the
    // running number), kept by the run; null after 15002 was shown.
    CCompDef* NewNetlistCompDef(int compKind);
    // The definition of the kind among the run's generated definitions, else a new generated one with
    // the kind's pin count; null when memory runs out.
    CCompDef* CompDefForKind(int compKind);
    // Gives the element the definition of another kind; its pins grow or shrink to the kind's pin
    // count, keeping the bindings they had. 0, or 15002.
    int SetElementKind(CCirRecord* element, int compKind);
    // Binds pins 1 to count to the nodes named in slots 1 to count, as names scoped by the element's
    // level; optional pins of a subcircuit level are first replaced by their alias (FindLevelAlias).
    // An empty slot reports 10908 against the element: 15055.
    int AddElementNodes(CCirRecord* element, const NodeSlot* slots, int count, const char* line = nullptr);
    // Adds to the duplicate-part list one text per name that two or more elements read from netlist
    // text carry in one scope: "Part Name:\t" and the scoped name, the level's name for a subcircuit
    // level, and the file and line of every such element.
    void CollectDuplicateParts();
    // Binds one pin (0-based) to the node named by name (scoped by the element's level). 0 or 15002.
    int BindElementPin(CCirRecord* element, int pin, const char* name);
    // The value of the level's symbol "prefix name" (at most 99 characters): the attribute of that name
    // of the level's instance, else the level's define-table symbol; null at levels 0 and 1 and when
    // there is none.
    const char* FindLevelAlias(int level, const char* prefix, const char* name);
    // Stores the value text under the kind's value attribute: blanks and comments skipped, '^' made
    // "**", LOG( made LN( outside the SPICE3 and HSPICE dialects, trimmed.
    void SetValueText(CCirRecord* element, const char* text, int compKind);
    // 0 when only blanks and comments remain; else 11903 with the text against the element, 15055.
    int CheckNoExtraText(const char* text, CCirRecord* element);
    // Reads the keyword items (CHARGE, FLUX, FREQ, NOISE_EXPRESSION, TRIPDV, TRIPDT) that the allowed
    // bits (kItem...) permit after an element's value; others are extra text (11903).
    int ReadElementKeywordItems(CCirRecord* element, const char* text, int allowed);
    // Adds the hidden attribute "$Param name" with an empty value; returns it.
    CCirAttrValue* AddParamMarker(CCirRecord* element, const char* name);
    // The late decision whether the word read as an NPN's model name was an extra node: with the
    // first word of VALUE as a model that exists, the element gains a terminal on that node. found:
    // whether the model was found. 0 or 15002.
    int ResolveExtraNode(CCirRecord* element, int* found);

    // Element handlers (the element-letter table registers them).
    int AddTwoTerminal(char* line, int compKind);
    int AddDeviceLine(char* line, int compKind, int nodeCount);
    int AddTransmissionLine(char* line);
    int AddCurrentSwitchLine(char* line);
    int AddCouplingLine(char* line);
    int AddDependentSource(char* line, int plainKind, int valueKind, int tableKind, int laplaceKind, int freqKind);
    int AddBLine(char* line);
    int AddTableModelLine(char* line);
    // ---- end: Line dispatch and element lines ----

    // ---- Dot commands and statement services ----
    // What the dot-command handlers (netlist/dot_commands.h) keep for later steps of the generation.
    std::vector<CInitialStatement> initialStatements;   // .IC and .NODESET, in order
    std::vector<CScheduleRecord> maxStepSchedule;  // .TR {time, value} pairs; empty: none
    std::vector<CScheduleRecord> relTolSchedule;   // .RELTOL pairs; empty: none
    int32_t opMark = 0;                            // .OP was read
    int32_t loadOpRequest = 0;                     // .LOADOP was read
    std::string tfInput;                           // .TF input source
    std::vector<std::string> tfOutputs;            // .TF outputs, most recent first
    CKeptStatement tfStatement;                    // the last .TF, for its messages
    std::vector<std::string> sensitivityList;      // .SENS items of the circuit, in order
    // The .SENS statements, and for each item of sensitivityList the index of its statement.
    std::vector<CKeptStatement> sensitivityStatements;
    std::vector<size_t> sensitivityItemStatement;
    std::vector<CKeptStatement> analysisStatements;   // analysis commands for their reader
    std::vector<CKeptStatement> measureStatements;    // .MEAS outside a block, in order
    std::vector<CKeptStatement> warningStatements;    // .WARNING lines, in order
    // Statements read but not run yet (.WCASE of the running analysis, .TF and .SENS outside a
    // transient): the first ends an analysis with its message, as the run would otherwise finish
    // without their results.
    std::vector<CKeptStatement> statementsNotRunnable;
    void KeepNotRunnable(const char* statement);
    std::vector<std::vector<CKeptStatement>> measureBlocks;   // .BEGIN_MEASURE blocks and their .MEAS

    // The origin of the statement just read from the top of the include stack.
    CSourceOrigin CurrentStatementOrigin();
    // The handlers; each takes the whole statement.
    int DotModel(const char* statement);
    int DotDc(const char* statement);
    int DotOp(const char* statement);
    int DotTf(const char* statement);
    int DotInitial(const char* statement);
    int DotSens(const char* statement);
    int DotWcase(const char* statement);
    int DotInclude(const char* statement);
    int DotLib(const char* statement);
    int DotAc(const char* statement);
    int DotNoise(const char* statement);
    int DotTran(const char* statement);
    int DotPss(const char* statement);
    int DotMc(const char* statement);
    int DotPlot(const char* statement);
    int DotOptions(const char* statement);
    int DotMeasure(const char* statement);
    int DotBeginMeasure(const char* statement);
    int DotEndMeasure(const char* statement);
    int DotTemp(const char* statement);
    int DotDefine(const char* statement);
    int DotParam(const char* statement);
    int DotFunc(const char* statement);
    int DotLoadOp(const char* statement);
    int DotTr(const char* statement);
    int DotRelTol(const char* statement);
    int DotStep(const char* statement);
    int DotWatch(const char* statement);
    int DotPath(const char* statement);
    int DotSpice(const char* statement);
    int DotAccepted(const char* statement);     // .PROBE, .DISTO, .FOUR, .WIDTH, .SKIP_L_LOOP, .END
    // Statements with readers of their own that the dispatcher hands here too.
    int DotArray(const char* statement);        // .ARRAY and .VAR
    int DotParameters(const char* statement);   // .PARAMETERS
    int DotWarning(const char* statement);      // .WARNING: kept for the analysis document
    // The schedule readers for a statement found in a grid text (tokenized without word mode).
    int ReadGridTr(const char* statement, const CSourceOrigin& origin);
    int ReadGridRelTol(const char* statement, const CSourceOrigin& origin);
    // The common reader (kind kScheduleTr or kScheduleRelTol): the pairs that pass the checks are
    // appended to schedule (the records before a failing pair stay). 0, or 15055 after its message.
    int ReadSchedule(const char* statement, std::vector<CScheduleRecord>& schedule, const CSourceOrigin& origin,
                     int kind, bool wordMode);
    // A statement of a schematic's text: the commands of the rows marked as analyses or not marked
    // for schematics (a schematic takes its analyses and outputs from its analysis limits, its
    // stepping from its stepping settings) are ignored with the notice "Ignored for schematic files:
    // ..."; true when the statement was one.
    bool CheckSchematicDotCommand(const char* statement);
    // Frees what the handlers kept; a new generation starts without it.
    void FreeDotCommandData();

    // Statement services.
    // Enters the items of a .PARAM statement ("NAME=value, F(X)=value ...") into the run section's
    // define table; a statement that begins with .FUNC becomes a function. 0 or 15055.
    int AddParamStatement(const char* statement, const CSourceOrigin& origin);
    // Enters a .DEFINE, .PARAM or .FUNC statement into the run section's define table, each by the
    // reader of its keyword. 0 or a status.
    int AddDefinitionStatement(const char* statement, const CSourceOrigin& origin);
    // A grid text at the current level that carries a statement read from netlist text; null when
    // it cannot be made.
    CCirText* NewStatementText(const char* text);
    // The grid text with the run section's symbols substituted, in the dialect being written; an
    // owned text, or null when the text cannot be tokenized.
    char* TranslateGridText(const CCirText* text);
    // The node table (netlist/node_table.h).
    CNodeTable nodes;
    // Node numbers that a global "$G_" name met with a given number was tied to: {given, global}.
    std::vector<std::pair<int32_t, int32_t>> globalNodeTies;
    // Enters a node name of the level and gives it its node-table entry (out index: the entry, -1 when
    // nothing was entered). number: the number the node must carry, 0 ground, -1 a new number.
    // keepScope keeps even a global name scoped; lookup reuses an entry of the same scoped name even
    // when a number is given; tie lets a "$G_" name met with a number tie that number to the global
    // node. With an element, "[NAME]" is entered as NAME (the name buffer is changed). 0, 15002, or
    // 15055 after 11900 for an unclosed bracket.
    int AddNode(CCirObject* element, char* name, int* outIndex, int level, int number, int keepScope, int lookup,
                int tie);
    // Records that the node number is tied to the global node's number.
    void TieGlobalNode(int number, int globalNumber);
    // Enters the name as a node of the element's level (an optional pin's name inside an instance
    // first becomes its default node) and binds the element's pin to it. An empty name: 10908 about
    // the element and 15055. The name buffer (size bytes) may be changed.
    int AddElementNode(CCirRecord* element, char* name, int size, int pin);
    // As AddElementNode for a name whose optional-pin alias is already applied (a token that went
    // through SubstituteOptionalNode): the name is entered as it is. 0, 15002 or 15055.
    int EnterPinNode(CCirRecord* element, char* name, int pin);
    // Inside an instance (level 2 and above), replaces the token by the default node of the optional
    // pin of that name, when the instance did not pass it.
    void SubstituteOptionalNode(CTokenTable& tokens, int level, int tokenIndex);
    // The node that an optional pin of the level's instance left open stands for; null at levels 0
    // and 1 and for a name that is no such pin.
    const char* OptionalPinNode(int level, const char* name);
    // ---- end: Dot commands and statement services ----
    // ---- Subcircuits and digital lines ----
    CTokenTable subcktTokens;            // the tokens of the call or .SUBCKT line being read
    const CKeptTokens* dispatchedWords = nullptr;   // a kept definition line's words, cut once
    // The component definitions of digital primitives (netlist/digital_primitives.h).
    std::vector<CDigitalDef> digitalDefs;
    // The primitive definition of a U element, or null.
    const CDigitalDef* DigitalDefOf(const CCirRecord* element) const;
    // X lines: a call element with its nodes, NAME, FILE and lists. 0, 15002 or 15055.
    int AddSubcktCall(const char* line);
    // N and O lines: digital input and output interface elements. 0, 15002 or 15055.
    int AddDigitalInputLine(const char* line);
    int AddDigitalOutputLine(const char* line);
    // Joins the tokens after *position, each followed by a blank, up to a list keyword or the end,
    // into the element's attribute of that id; *position ends on the last token taken. 0 or 15002.
    int ReadAttrTokens(CCirRecord* element, int attributeId, int* position);
    // Reads the item at *index of the run's token table as the attribute "$" callKind listLetter
    // " NAME" of the element; a .SUBCKT item ('.') takes the call's value and becomes a symbol of the
    // highest level unless noSymbol. 0 or 15055.
    int AddInstanceParameter(CCirRecord* element, char callKind, char listLetter, int* index, bool noSymbol);
    // Reads one parameter list of the call (PARAMS: 29, OPTIONAL: 108, TEXT: 31) into its items. 0,
    // 15002 or 15055.
    int ReadInstanceParameters(CCirRecord* instance, int attributeId, char listLetter, bool raw);
    // The instance pin for a .SUBCKT pin at position; -1 after 10904.
    int MatchSubcktPin(CCirRecord* instance, const char* pinName, int position);
    // Binds the instance to the .SUBCKT line in the token table: the highest level's pin map, its
    // pin names entered in the node table with the numbers of the call's nodes, and its parameter
    // symbols. 0, 15002 or 15055.
    int BindSubcktHeader(CCirRecord* instance, const char* fileName);
    // The character position of the .SUBCKT line of that name at the outermost nesting of the file
    // (following its .INCLUDE lines), or -1. place receives file, line and position.
    int FindSubcktInDocument(const char* file, const char* subcktName, bool report, CSubcktPlace& place,
                             int* status);
    // As FindSubcktInDocument on the text pushed on the include stack above savedTop (the stack is
    // given back to savedTop); the conditions of its blocks see the level's symbols.
    int FindSubcktInPushedText(int savedTop, const char* subcktName, bool report, int level, CSubcktPlace& place,
                               int& status);
    // The same search on the text pages of a drawn level (a macro's, or a schematic's own level 1)
    // that are in use; place.text receives the page's text from the .SUBCKT line on. -1 for a level
    // without pages.
    int FindSubcktOnPages(int level, const char* subcktName, bool report, CSubcktPlace& place, int* status);
    // FindSubcktOnPages on the call's level and then on each level that holds it, out to level 1.
    // 0 when found (search.found filled), 1 when not, else the status.
    int FindSubcktOnEnclosingPages(CSubcktSearch& search, const char* subcktName, int* status);
    // Searches the named library, the file, the circuit's own file and the model libraries. 0 when
    // found (search.found filled), 1 when not, 15055 after a reported failure.
    int FindSubcktInFile(CSubcktSearch& search, const char* subcktName);
    // Searches the file the element's FILE attribute names (symbols expanded, resolved against the
    // library folders) when it differs from search.file, and records it as the file of search.newLevel.
    // As FindSubcktInFile; 1 also when the attribute names no other file.
    int FindSubcktInInstanceFile(CSubcktSearch& search, CCirRecord* element, const char* subcktName);
    // Resolves the name against the library folders and makes it the level's file; the file's index,
    // or -1 for an empty name or a level outside the table.
    int SetLevelFile(const char* name, int level);
    // The origin of the line being read: kind 2, the current level, the text source's line and file.
    void SetOriginToCurrentLine(CSourceOrigin& origin);
    // Looks the call's definition up (FILE, the circuit's file, the libraries) without expanding it
    // and answers by attribute kind: FILE (4) the file, PARAMS: (29) or TEXT: (31) that part of the
    // header, else the whole .SUBCKT line; with request->toTheEnd the definition's end is read and
    // 10918 reported when there is none. Null when not found (10903 shown when report).
    char* FindSubcktDefinition(CCirRecord* instance, int attributeId, int* encrypted,
                               CSubcktLookupRequest* request, bool report = false);
    // The definition's text from its .SUBCKT line through its .ENDS line; null when not found.
    // hasEncryptedSection: the definition holds a protected section.
    char* FindSubcktText(CCirRecord* instance, int* encrypted, int* hasEncryptedSection);
    // Decodes the lines after a "$ENCRYPTED_START" line up to its end marker into the source's
    // pending masked text (netlist/subckt_lookup.cpp). 10956 no marker, 15012 undecodable; 0, 15055.
    int ReadEncryptedSection();
    // U lines: digital primitives. 0, 15002 or 15055.
    int AddDigitalPrimitive(const char* line);
    // ---- end: Subcircuits and digital lines ----

    // ---- Newton iteration and operating point ----
    // The Newton iteration, its solve and convergence tests, source stepping and the operating-point
    // methods (engine/newton.h); their state is newton.
    CNewtonState newton;
    // Lines of run information (StatusMessage flag 1), each as four blanks, the text and CR LF.
    std::string infoText;
    // A progress or verbose line of at most 1000 characters, by the bits of flags: 1 the run's
    // information text, 2 the status line, 8 the error window. format is one of the program's own
    // texts, never a user's.
    void StatusMessage(int flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Convergence tests: tol = RELTOL × max(|new|, |old|) + VNTOL (voltages), ABSTOL (currents).
    // The *NotConverged tests return 1 and count a failure when |new − old| > tol; the *Converged
    // tests return 1 when tol > |new − old| and count nothing.
    // (The two *NotConverged tests run for every node and many device values of every iteration.)
    int VoltageNotConverged(const double* newValue, const double* oldValue)
    {
        return NotConverged(*newValue, *oldValue, options.reltol, options.vntol);
    }
    int CurrentNotConverged(const double* newValue, const double* oldValue)
    {
        return NotConverged(*newValue, *oldValue, options.reltol, options.abstol);
    }
    // ---- end: Newton iteration and operating point ----

    // ---- Netlist generation steps ----
    // The steps of a netlist generation that the driver calls, each defined by the area that owns it.
    // The generation proper: the driver and its body. 0 or a status (15055 after its message).
    int generate(int section, int flags);
    int generate2(int flags);
    // The device elements the passes after the expansion read, kept for a generation (netlist/device_elements.h).
    class CDeviceElements* deviceElements = nullptr;
    // Expands every component element into device instances (run/component_expand.h).
    int MainGenLoop();
    // Expands the macro and subcircuit instances level by level and numbers their nodes; `only`
    // restricts it to one element (null: all).
    int ExpandMacros(int flags, CCirRecord* only);
    // Splits mixed analog/digital nodes with interface instances, then gives every node its class
    // and renumbers each class compactly.
    int CreateInterfaceElements();
    int RemapDigitalNodes();
    // Applies the analysis commands read from the text (.PLOT, .PRINT and the limits).
    int ApplyPlotStatements();
    // Rebuilds the Info page of the run section.
    void ListCircuitInfo(int status);
    // Checks and defaults the models of every device family at the temperature (degrees Celsius),
    // and updates their temperature-dependent values; 0 or the first family's status.
    int modchk(double celsius);
    int tmpupd(double celsius);
    // Makes a new analog node that belongs to an element: named by the element's PART and the
    // suffix ("_1", "_2" ... appended while the scoped name is taken), entered at the element's level
    // with the number given (-1: the next analog number, also entered in the engine's node list).
    // The node-table index goes to outIndex. 0 or 15002.
    int AddInternalNode(CCirRecord* element, const char* suffix, int number, int* outIndex);
    // ---- end: Netlist generation steps ----

    // ---- Circuit information listing ----
    // The Info page listing (netlist/info_listing.h) and the value statistics of the schematic
    // (netlist/value_statistics.h).
    // The source-file indices of the files the text reader included, each once, in order.
    std::vector<int32_t> includedFiles;
    void NoteIncludedFile(int sourceIndex);
    // Replaces the text behind the listing on the Info page with the statistics of the last run,
    // then copies the page to the level the circuit window shows.
    void WriteRunStatistics();
    // Gives the Info page of the level the circuit window shows the text of level 1's Info page.
    void CopyInfoPageToShownLevel();
    // The lists of one level (file: a source-file index; on level 0 only the entries of that file are
    // listed, on other levels it is the level's own file and decides whether an origin clause is
    // needed). Each appends its lines to out and the files of used entries to files.
    void ListDefines(std::string& out, int level, CNameArray& files, int file);
    void ListArrayItems(std::string& out, int level, CNameArray& files, int file);
    void ListModels(std::string& out, int level, CNameArray& files, bool showPage, int file);
    void ListMeasures(std::string& out, int level, CNameArray& files, int file);
    // Replaces out with the clause that says where an entry comes from; out is left unchanged when
    // no clause applies (an entry of the level's own text file).
    void AppendOrigin(std::string& out, int level, const CSourceOrigin& origin, int file);
    // Replaces out with the name of a page of the level: "section:page" when the level's circuit has
    // more than one section, else the page name; "Not Found" when it cannot be resolved.
    void FormatPageLocation(std::string& out, int level, int section, int page);
    // Adds the file that the element's "FSV" attribute names, when it can be found and accessed.
    void AddFsvFile(CCirObject* element, CNameArray& files);
    // The index of the Info page of the section of the level's circuit; -1 when none.
    int FindInfoPage(int level, int section) const;
    // The full path of the measurement library "MEASURE.LIB".
    void MeasureLibName(std::string& path) const;
    // The keyword of a statement kind of the short keyword table (".DEFINE", ".PARAM", ".ARRAY" ...).
    static const char* DotCommandName(int keywordIndex);
    // The value statistics of the schematic (run per accepted time point of a transient run).
    void PrepareCurrentDisplay();
    void FreeCurrentVariables();
    int BuildCurrentVariables(int pass);
    void UpdateDeviceStatistics(int reset);
    void ComputeDisplayVoltages() { BuildCurrentVariables(2); }
    // The record of a device's named pin current ("I", "IA" ...) for its component kind; 0 when the
    // device keeps one (record receives it), -1 when not. index receives its position among the
    // kind's named currents.
    int FindDeviceVariable(CDeviceInstance* device, int compKind, const char* name, int* index,
                           CValueRecord** record);
    // ---- end: Circuit information listing ----
    // ---- Analysis commands of SPICE text ----
    // The analysis commands of a text circuit fill the analysis limits of its analysis documents
    // (through netlist/analysis_statement_target.h) and are written back from them
    // (netlist/analysis_commands.h). The .PLOT and .PRINT statements are kept in analysisStatements
    // until ApplyPlotStatements.
    int32_t plotRowCounters[3] = {0, 0, 0};   // the next plot row to fill, per kind 0 to 2
    int32_t plotStatementCounter = 0;         // .PLOT and .PRINT statements of the current kind applied
    int32_t uicFlag = 0;                      // .TRAN ... UIC: transient from initial conditions
    int32_t statementLineWidth = 80;          // written statements continue on a "+ " line beyond it
    // The analysis of a kind (0 transient, 1 AC, 2 DC) whose limits the commands fill, as the
    // commands see it; the finder is installed by the circuit document. Without it, the run's own
    // analysis (StatementTarget) serves its kind.
    CAnalysisStatementTarget* (*limitsTargetFinder)(CThread* run, int kind) = nullptr;
    struct COutputTestSource* outputTestSource = nullptr;   // the TF dialog's (netlist/output_test_source.h)
    CAnalysisStatementTarget* LimitsTarget(int kind);
    // Where WriteAnalysisCommands reads and writes the text page of the main section; installed by
    // the circuit document (null: nothing is written).
    class CAnalysisTextPage* analysisTextPage = nullptr;
    // Applies one stored .PLOT or .PRINT statement to the plot rows. 0, or 15055 after its message.
    int ReadPlotStatement(const CKeptStatement& statement);
    // Forgets the stored plot statements and the row counters.
    void ResetPlotStatements();
    // Statement writers (no line end; "" or nullopt when there is nothing to write).
    std::string WriteNoiseCommand(int dialect);
    std::string WriteTempCommand(int fromTemp, const std::string& temperature, int dialect);
    std::string WriteStepCommand(int entry, int kind);
    std::string WriteWatchCommand(int kind);
    // A .PLOT (print 0) or .PRINT statement of the rows of a plot group; *continuations counts the
    // "+ " lines it needed. nullopt when no row belongs to it.
    std::optional<std::string> WritePlotCommand(int kind, int dialect, int print, int* continuations, int group);
    // A Y expression in the SPICE text of the dialect; parenthesised unless it is one call.
    std::string ConvertPlotExpression(const std::string& expression, int dialect, int noise);
    // Replaces the commands of the current analysis kind in the text of a page by commands built from
    // the limits. 0, or 15002 (the text is then unchanged).
    int RewriteAnalysisCommands(std::string& text);
    // The same on the main section's text page (analysisTextPage), as one undoable change. 0 or 15002
    // after its message.
    int WriteAnalysisCommands();
    // ---- end: Analysis commands of SPICE text ----
    // ---- Passive devices and independent sources ----
    // The device temperature of a model with T_REL_LOCAL given: the T_ABS of its nearest AKO
    // ancestor that gives one plus T_REL_LOCAL; otherwise celsius is left as it is
    // (models/model_temperature.h).
    void AKORelativeTemperature(const CModel& model, int tAbsIndex, double& celsius, int tRelLocalIndex) const;
    // Binds every K device (linear, or on a core model) to the inductors it names, in the order the
    // K elements were expanded, and winds the cores (models/coupling_device.h). 0, or 15055 after
    // 10802, 10803, 10804, 10808, 10809, 10810 or 10811 about the first K device that fails.
    int SetUpCouplings();
    // Every inductor wound on a core takes its value as its number of turns, which must be at
    // least 1: 10848 "%ENumber of turns must be >=1.0" about the first that is not (in the
    // inductors' order) and 15055; else 0.
    int CheckCoreTurns();
    // Shunts from the options: a capacitor (CSHUNT) or a resistor (RSHUNT) from every analog node to
    // ground, a resistor (RP_FOR_ISOURCE) across every independent current source. 0 or 15002; the
    // capacitors lay out the state arrays again.
    int AddNodeShuntCapacitors(double value);
    int AddNodeShuntResistors(double value);
    int AddSourceShuntResistors(double value);
    // ---- end: Passive devices and independent sources ----
    // ---- Controlled sources, switches and Gmin stepping ----
    // Operating-point methods 2 to 4 (engine/gmin_stepping.h); their state is gminStepping. Each
    // takes the status of the preceding attempt and runs only when it is not 0 (or every method is
    // tried); 0 or a status.
    CGminSteppingState gminStepping;
    // ---- end: Controlled sources, switches and Gmin stepping ----
    // ---- Generation driver ----
    // The state of one netlist generation (netlist/generate.cpp, gen_loop.cpp) and the reading of
    // the circuit's texts and definitions before it (netlist/circuit_reading.cpp).
    int32_t generationFailed = 0;         // the last generation returned a status
    int32_t globalTextHasElements = 0;    // the global include text held element lines
    int32_t secondTextPass = 0;           // the text pages are read a second time
    int32_t renameRequest = 0;            // the user asked to rename the duplicate parts
    std::vector<std::string> duplicateParts;   // one text per part defined twice
    // "file:line" of the .SUBCKT line that the reader reported as never closed; a call of that
    // definition fails without saying it again.
    std::string unclosedDefinitionReported;
    int32_t hasDigitalDevices = 0;        // a digital family has devices or digital nodes exist
    int32_t noAnalogNodes = 0;            // the generation found no analog node
    // The node counts the analyses read, copied from the classification before the main loop.
    int32_t generatedAnalogNodes = 0;
    int32_t generatedDigitalNodes = 0;
    double gminReciprocal = 0.0;          // 1 / GMIN
    int32_t matrixUnknowns = 0;           // n: nodes plus branch unknowns (doubled for complex runs)
    int32_t elementSize = 0;              // (n + 2) * 8
    CWnd* messageWindow = nullptr;        // where the generation's messages go
    int32_t sourceRunTimeExpression = 0;  // some source has a trigger or run-time expression
    int32_t generationMessageBase = 0;    // MessageCounter when the generation began
    // The .OPTIONS texts of the run's own grid texts, used while no circuit subsystem gave the run
    // its options circuit (optionsCircuit then points at it).
    std::shared_ptr<class COptionsCircuit> ownOptionsCircuit;
    // Resets the run for a new generation and reads the circuit's texts and definitions. 0 or a
    // status (15055 after its message).
    int PrepareGeneration(int flags);
    // Reads the definitions and texts of the run section; flags 0x40: definitions only, 0x20: keep
    // the node numbering of a schematic.
    int ReadCircuitText(int flags);
    // Reads the statements of the run section's text (or its file) that a text circuit keeps at its
    // own level: .MODEL, .LIB and .INC, with the models of included files. A schematic reads every
    // text page of the section that is in use.
    int ReadTextPageDefinitions(int level);
    // The element lines of the .SPICE ... .ENDSPICE blocks of a schematic's text pages become parts
    // of the circuit; read once the drawn parts' nets are in the node table, whose names the lines'
    // nodes join (a new name is a new node). 0 or 15055 after the message (10821 to 10825 for
    // misplaced block lines).
    int ReadSpiceBlocks(int level);
    // Opens each text page of the section that is in use, in page order, as the include stack's
    // only source (a text of its own without a title line, named by the source file and the section
    // index given), calls read with the page's index and closes the stack; the first failure ends
    // the walk.
    int ReadEachTextPage(const CCirSection& section, int sectionIndex, int sourceIndex,
                         CFunctionRef<int(int page)> read);
    // Set while the text pages are read when one of them holds a .SPICE or .ENDSPICE line.
    int32_t hasSpiceBlock = 0;
    // Enters the .IC and .NODESET grid texts of the run section. 0 or 15055.
    int SetupInitialConditions();
    // Compiles the .WARNING conditions and the value expressions of every device family (see
    // run/device_expressions.h); a status already set stays.
    void CompileDeviceExpressions(int* status);
    // Compiles one device expression text into expression with the component as the origin of its
    // messages. With numericValue and a component, a plain number, or a text that compiles to one
    // constant, goes to *numericValue and no code is kept. A compile failure sets *status (15055
    // after its message, or 15002) and drops the code; nothing is compiled while *status is 15002,
    // and a status already set stays. 1 when the code must be evaluated at every accepted point.
    int CompileDeviceExpression(class CRPNHeader& expression, const char* text, CCirObject* component, int* status,
                                double* numericValue);
    // The analog nodes of the node table (distinct numbers above 0 whose class is not digital).
    int CountAnalogNodes() const;
    // Sets hasDigitalDevices from the digital families and the digital nodes.
    void UpdateDigitalDeviceMark();
    // ---- end: Generation driver ----
    // ---- Macro and subcircuit expansion ----
    // (netlist/macro_expand.h)
    // Reads the .SUBCKT definition of the subcircuit instance into a new level: the instance's
    // PARAMS:, OPTIONAL: and TEXT: lists, the definition found in the file of the instance's level,
    // the definition of an enclosing one, the file the instance names, the circuit's own file or the
    // model libraries; its header bound to the instance, its lines dispatched into the level.
    // flags: kSubcktNoFileSearch, kSubcktOwnTextOnly. With headerText (an owned string) nothing is
    // read into a level: the .SUBCKT line (with toTheEnd the definition's text through its .ENDS) is
    // copied into it. 0, 15002 or 15055 after the message (10903 no definition, 10918 no .ENDS).
    int genspice_processsubckt(int flags, CCirRecord* instance, char** headerText, bool toTheEnd);
    // Splits an argument list, the text after its '(', at top-level commas up to the matching ')':
    // each item without line ends, trimmed, upper-cased, with the blanks before '=' removed. The
    // item count, or -1 when the ')' is missing or anything but blanks follows it.
    static int SplitArgList(const char* afterParenthesis, std::vector<std::string>& items);
    // Binds every declared parameter of the record as a symbol of the highest level: with positional
    // values the argument at its place, else the instance's "Param:NAME" attribute, else its
    // default; the value substituted at the instance's level. 0, 15002, or 15055 after 10871.
    int BindMacroParameters(CMacroParams& record, int positional, CCirRecord* instance,
                            const std::vector<std::string>& arguments);
    // Reports the message about the instance with what the macro requires (its .PARAMETERS text)
    // and what the instance supplies (its FILE attribute from '(' on), each "None" when empty.
    void ReportParamMismatch(CCirRecord* instance, const char* required, int messageId, const char* extra);
    // Enters the nets of the level's schematic into the node table: every analog net with a page as
    // its node number written in decimal (scoped by the level) with its record's order as number,
    // every node-name text's name with its net's number (the text's node becomes its entry); the
    // level's components' pins then hold the entries of their nets. 0 or 15002.
    int NameSchematicNodes(int level);
    // ---- end: Macro and subcircuit expansion ----
    // ---- Node lookups, initial conditions and node classes ----
    // Node lookups on the node table (nodes). A name's last part "0" is ground; "$G_" names are
    // global; at level 2 and above a name is scoped by the level. nodeClass -1 accepts any class.
    // The node-table index of the name, or -1.
    int FindNodeIndex(const char* name, int level, int nodeClass) const;
    // The node-table entry with that number and class at the level (searched from the last entry),
    // else the last one at any level; -1 when none.
    int FindPinNodeIndex(int nodeNumber, int level, int nodeClass) const;
    // The name of that entry (scope stripped when stripScope), or "".
    std::string GetPinNodeName(int nodeNumber, int level, int nodeClass, int stripScope) const;
    // The stored name of that entry, or "".
    std::string GetPinNodeRawName(int nodeNumber, int level, int nodeClass) const;
    // The name of the entry with that number, level and class (scope stripped when stripScope);
    // else of the first entry with that number and class at any level, shown as the part after its
    // last '.' (or with the level's scope stripped when stripScope); "" when none.
    std::string GetNodeName(int nodeNumber, int level, int nodeClass, int stripScope) const;
    // The element of that part name (scoped by the level) among the run's elements, or null.
    CCirRecord* FindComponent(const char* name, int level);
    // The device made from the element of that part name, or null.
    CDeviceInstance* FindPartDevice(const char* name, int level);
    // The run's components by scoped part name (folded to one case), the first in list order for a
    // name, with the object count they were taken at (-1: none, memory ran out). While
    // indexComponents is set (the device expressions' compilation), FindComponent answers from it,
    // building it at its first look-up and again when the count has changed.
    struct CComponentIndex {
        // The names' map is defined in node_lookup.cpp, so that the run object's includers need no
        // <unordered_map>; null while there is no index.
        struct CNames;
        std::unique_ptr<CNames> names;
        int objectCount = -1;
        CComponentIndex();
        CComponentIndex(CComponentIndex&&) noexcept;
        CComponentIndex& operator=(CComponentIndex&&) noexcept;
        ~CComponentIndex();
    };
    CComponentIndex BuildComponentIndex();
    bool indexComponents = false;
    CComponentIndex componentIndex;
    // The node-table entry of an element's pin: its bound index, else the entry of its node name;
    // -1 when none.
    int PinNodeEntry(const CCirRecord* element, int pin) const;
    // Refreshes the names the expression compiler and the engine read (nameTables: node table,
    // analog and digital node lists) from the classified node table.
    void SyncNodeNameTables();
    // Refreshes nameTables.elements, the elements name patterns list, from the netlist's element
    // records in list order (netlist/element_names.cpp).
    void SyncElementNameTable();

    // Initial conditions (netlist/initial_conditions.h, whose routines take the run).
    CInitialConditionState initialConditions;

    // Node classes (netlist/node_classes.h).
    // Digital node numbers of the power nodes "$D_HI", "$D_LO" and "$D_X" (-1 until found).
    int32_t digitalHiNode = -1;
    int32_t digitalLoNode = -1;
    int32_t digitalXNode = -1;
    int32_t analogNodeTotal = 0;             // analog nodes after renumbering (ground not counted)
    int32_t digitalNodeTotal = 0;
    std::vector<std::string> addedPowerSupplies;   // power-supply subcircuits added this generation
    // Set while the netlist is generated for a translation or an export: no renumbering, only
    // level-1 elements count, and the interface parameters follow the subcircuit's own list.
    int32_t netlistForTranslation = 0;
    // Splits one mixed node: the digital pins on the entry's node move to a new interface node.
    int AddInterfaceAtNode(int entry, int direction, std::string& description,
                           const CNodeUseTable& uses);
    // Adds the interface subcircuit instance for the part's pin on the interface node entry.
    int AddInterfaceElement(CCirRecord* part, int interfaceEntry, int analogEntry, int direction,
                            const std::string& description);
    // RemapDigitalNodes with every node analog when allAnalog is set.
    int RemapNodeClasses(bool allAnalog);
    // ---- end: Node lookups, initial conditions and node classes ----

    // ---- Transient time grid and breakpoints ----
    // The time grid (engine/transient_grid.h), the breakpoint list (engine/breakpoints.h) and the
    // accepted-point operations (engine/accepted_point.h) the transient time loop calls.
    CTransientGrid grid;
    CBreakpointList breakpoints;
    CAcceptedPointState accepted;
    // ---- end: Transient time grid and breakpoints ----

    // ---- Time-domain sources ----
    // The transient functions of the SPICE sources (models/source_waveforms.h). The run's walks
    // over UpdateSources, EnterBreakpoints and LimitMaximumStep of every family take the run
    // (models/source_updates.h; the source families override them: models/source_updates.cpp).
    // ---- end: Time-domain sources ----
    // ---- Transient initial point and time loop ----
    // The initial point and the time loop of a transient run (engine/transient_loop.h).
    CTransientLoopState tranLoop;
    // ---- end: Transient initial point and time loop ----
    // ---- Charge-state integration ----
    // The companion models of the devices' charge and flux states and the truncation-error step of
    // the transient loop (solver/integration.h; the state is engine.integration, with the run's
    // method, order and coefficients). The loads call the first two in transient work only, for
    // every charge in every iteration: they are inline.
    // Companion conductance a0·capacitance and current i0 − a0·q0 of the state (i0 written into
    // level 0 of the current array); without an integration method nothing is written.
    void IntegrateCapacitance(double* conductance, double* current, double capacitance, int state)
    {
        engine.integration.IntegrateCapacitance(conductance, current, capacitance, state);
    }
    // Companion conductance a0·capacitance; i0 is left in level 0 of the current array.
    void IntegrateStateCurrent(double* conductance, double capacitance, int state)
    {
        engine.integration.IntegrateStateCurrent(conductance, capacitance, state);
    }
    // ---- end: Charge-state integration ----

    // ---- waveform store ----
    // The run stores its points in its own store (the CGraphArrays base) until the analysis
    // document takes them over (storedValuesFlag); its current branch is branchIndex.
    int32_t keepsOwnValues = 0;
    // ---- end: waveform store ----
    // ---- own time sources ----
    // SourceBreakpoints, at the start of the time loop, also re-arms every trigger; the SPICE
    // source family advances them at every accepted point (CSpiceSourceHead::AcceptPoint).
    // Set when some PWL source has a TRIGGER expression (the analyses read it).
    int32_t sourceTriggerMark = 0;
    // A trigger evaluation that failed at an accepted point (already reported); the next
    // UpdateSourceValues hands it out and clears it.
    int32_t sourceTriggerStatus = 0;
    // ---- end: own time sources ----
    // ---- circuit documents ----
    // Sections and pages of the circuit (cirdata/circuit.h, through Circuit()).
    bool IsTextCircuit() const { return documentKind == 2; }
    // The section analyses run on: the chosen run section while it is valid, else the first main
    // section; -1 when none. GetRunSectionRec: its record, else the first; null without sections.
    int GetRunSection() const;
    CCirSection* GetRunSectionRec();

    // The rewiring the next numbering runs (circuit/rewiring.h).
    int32_t rewiringRequest = 0;   // kRewireNone, kRewireBeforeNumbering or kRewireWalking
    // While RenameComponents (circuit/rename_components.h) runs (active), the rename pairs (previous name in upper case
    // and new name, sorted) that RenameInString found last, kept for the further texts of the same section; the command drops
    // them whenever previous names change. Outside it every call finds its pairs itself.
    struct CRenamePairs {
        bool active = false;
        bool kept = false;
        int section = 0;
        std::vector<std::pair<std::string, std::string>> pairs;
    } renamePairs;

    // Starting an analysis (netlist/generate.cpp): generates the netlist of the first main section
    // for an analysis; 0 or the generation's status.
    int setupforgen();
    // ---- end: circuit documents ----
    // ---- transient run ----
    // One case of a transient analysis with its restarts (engine/transient_run.h).
    CTransientRunState tranRun;
    // ---- end: transient run ----
    // ---- periodic steady state (engine/periodic_steady_state.h) ----
    // The charge derivative c = dq/dv of a charge between nodes p and q (node numbers, 0 ground)
    // into the present step's charge list, while the charge-stamp flag is set.
    void StampPSSCharge(double value, int node1, int node2)
    {
        if (engine.setUp.flags.pssCharge)
            StampPSSChargePair(value, node1, node2);
    }
    // The present step's charge list for entries that are not a two-terminal pattern
    // (PSSChargeListAdd); null unless the charge-stamp flag is set.
    CPSSChargeList* PSSChargeList()
    {
        return engine.setUp.flags.pssCharge ? &engine.pss.charges[0] : nullptr;
    }
    void StampPSSChargePair(double value, int node1, int node2);
    // ---- end: periodic steady state ----
    // ---- limits and dispatch ----
    // The run's numeric-output report (results/numeric_output.h): its stream (null, the document's
    // shared output or ownReport), the case index of the document (-1 none), the print point counts
    // over the analysis's own and over the transformed variable, the characters per line, the branch
    // output option and the milliseconds the writers spent.
    CTextFile* reportStream = nullptr;
    std::unique_ptr<CTextFile> ownReport;
    int32_t reportCaseIndex = -1;
    int32_t printPointCounts[2] = {51, 51};
    int32_t reportLineWidth = 80;
    int32_t branchOutputOption = 0;
    int32_t reportTime = 0;
    std::string sourceFileName;   // the name close failures are reported with
    // The noise report's file of an AC run with noise (results/noise_report.h): the stream, its path
    // and whether its failure was reported.
    std::unique_ptr<CTextFile> noiseFile;
    std::string noiseFilePath;
    int32_t noiseFileFailed = 0;
    // ---- end: limits and dispatch ----
    // ---- schematic macros ----
    // (netlist/schematic_macros.h)
    // Expands one macro instance into a new level. 0, 15002, 15056, or 15055 after its message.
    int processmacro(CCirRecord* instance, int allowInternal);
    // Maps the level's node numbers onto the run's: nets reached by an instance pin (pinNodes: the
    // macro net of each pin, -1 none) take the outer net's number, the others new numbers; the
    // level's components and node records are renumbered. 0 or 15002.
    int remapnodes(int level, std::vector<int32_t>& pinNodes);
    // Looks for the .PARAMETERS statement among a group of the level's texts (1 the schematic grid
    // texts, 3 the texts that refer to other texts, 2 the lines of the text pages) and fills the
    // record. 0, or 15055 after 10875 (a second statement) or 10872 (no list).
    int FindParametersStatement(int group, int level, CMacroParams& record, CCirRecord* instance);
    // Binds the parameters found in the level's texts and enters their definitions at the level.
    int ProcessMacroTexts(CThread* content, CCirRecord* instance, int positional,
                          const std::vector<std::string>& arguments, CMacroParams& record);
    // The macro name of a FILE text or .MACRO definition: the text before '(' trimmed; its argument
    // list split when arguments is given (*argCount: -1 without a list); the highest level's scope
    // and name set; the file name completed (FindMacroFile). *status: 0, or 15055 after 10874.
    std::string ResolveMacroName(int* argCount, std::vector<std::string>* arguments, const char* name,
                                 int* status, CCirRecord* instance);
    // The macro section of the instance's level named so (any case), or -1.
    int FindMacroSection(const CCirRecord* instance, const char* name) const;
    // The ".MACRO name definition" grid text of the instance's level whose name is the name (any
    // case, whole word); the definition, trimmed, goes to buffer (size bytes). Null when none.
    CCirText* FindMacroStatement(char* buffer, int size, const char* name, const CCirRecord* instance);
    // 0, or 15055 after 10877 listing the instance pins that no node-name text of the macro defines.
    int CheckPinsConnected(CCirRecord* instance, const std::vector<int32_t>& pinNodes);
    // One more than the largest node number the level uses, and its node-record count plus one.
    void CountLevelNodes(int level, int* bound, int* recordCount);
    // Enters the level's node-name texts into the node table (globalPass: only "$G_" names); map
    // (node number -> node-table index) takes the entries of pin and global texts. 0 or 15002.
    int NameLevelNodes(int level, int globalPass, std::vector<int>& map);
    // Queues the ties of an instance's pins: a pin on ground inside the macro, two pins on one net.
    void TieInstancePins(CCirRecord* instance, const std::vector<int32_t>& pinNodes);
    // Joins the queued pairs (and the global-name ties): every node-table entry that carried the
    // replaced number takes the partner's (ground wins). 0.
    int ResolveTiePairs();
    // Sets the temporary "$.P name" (declared default, "0" without) and "$XP name" (the value
    // passed) attributes of the instance.
    void AddParamAttrs(const CMacroParams& record, CCirRecord* instance, int positional);
    // Enters the .IC and .NODESET statements of a macro level's grid texts and text pages as the
    // level's initial conditions, their symbols substituted at the level. 0 or 15055 after the
    // message (15002 when memory runs out).
    int EnterMacroInitialConditions(int level);
    // Reads the text pages of a macro level as its instance takes them: conditional blocks choose
    // their branches with the instance's parameters and definitions. The statements pass enters the
    // definitions in page order, keeps the measures and measure blocks at the level, notes the
    // analysis and output lines as ignored, keeps the models and initial conditions for later and
    // refuses what a macro cannot run; the SPICE-blocks pass makes the parts of the .SPICE blocks'
    // element lines at the level. 0, or 15055 after the message naming the page and line.
    int ReadMacroTextPages(int level, CCirRecord* instance, int pass);
    // A new grid text of the level holding the text (node-name flag set when it is a plain name);
    // null when memory runs out.
    CCirText* AddGridTextAtLevel(const char* text, int level);
    // The section record that a level's schematic is numbered in: the run section for level 1, the
    // level's own copy for a macro level; null when none.
    CCirSection* LevelSection(int level);
    // The section records of the macro levels (index: level; null for the others).
    std::vector<std::unique_ptr<CCirSection>> macroLevelSections;
    std::vector<CMacroTiePair> macroTiePairs;
    // The statements of each macro level's text pages that its expansion reads after the page
    // reading (index: level), and the levels whose pages hold a .SPICE block.
    std::vector<std::vector<CMacroPageStatement>> macroPageStatements;
    std::vector<int> macroSpiceLevels;
    int32_t macroNodeCount = 0;          // highest node number given to a net so far
    int32_t numericNamesWarned = 0;      // 10876 was shown in this run
    int warnNumericNames = 1;            // the check box of 10876
    std::string savedStatusText;         // the status text a generation puts back at its end
    // ---- end: schematic macros ----

    // ---- macro libraries ----
    // For a grid text that is an .INCLUDE or .INC statement: opens the file it names (a regular file,
    // looked for beside the file the text comes from, in the search paths and the library folders),
    // records it in the source-file table and enters its .DEFINE, .PARAM and .FUNC statements into the
    // run section's define table at the level (netlist/include_defines.cpp). 0 for a line that is no
    // include statement or after the definitions were read; 15055 after the failure was shown (a
    // missing file lists the places searched), unless messages are suppressed.
    int ReadIncludeForDefines(const char* line, const CSourceOrigin& origin, int level);
    // ---- end: macro libraries ----
    // ---- run statistics ----
    // Exclusive times of the run's set-up, loads, solves, updates, output, truncation and
    // breakpoints, and which operating-point methods ran; cleared when an analysis run starts.
    CRunTimeCounters runTimes;
    // ---- end: run statistics ----

    // ---- grid text statements ----
    // The statement grid texts of a level (netlist/grid_text_statements.cpp). Pass 1 takes the
    // definitions and the files they name (.DEFINE, .PARAM, .FUNC, .LIB, .INCLUDE, .PATH), pass 2
    // what is read against them (.ARRAY, .VAR, .WARNING, .MEASURE, .RELTOL, .TR). Texts that are
    // disabled, hidden, name a node, or lie on a page of another section or one not in use are
    // skipped. 0, 15002, or 15055 after the message (the grid text is its origin).
    int ReadGridTextStatements(int pass, int level);
    // Reads the statements of the text sources open on the include stack at the level until the
    // stack runs dry (netlist/circuit_reading.cpp). 0 or the first failure's status.
    int ReadOpenStatements(int level);
    // While a grid text's statement goes through a dot-command handler: the text, which
    // CurrentStatementOrigin then gives as the origin. Null otherwise.
    const CCirText* statementGridText = nullptr;
    // ---- end: grid text statements ----
    // ---- running functions ----
    // The state passes of the run's expressions and the services the running functions call
    // (engine/state_passes.cpp; expr/running_functions.h says what each pass does).
    // Headers walked besides the analysis document's rows: the enabled measurement records, and the
    // device-value lists while pointExpressionFlag is set. Neither is owned.
    std::vector<CRunMeasureHeaders> measureHeaders;
    CDeviceValueLists deviceValueLists;
    int32_t randomUseFlag = 0;                  // some device-value list reads random values
    std::vector<CIntervalRandom> intervalRandoms;   // the RNDI table of the run
    double dcSweepStart = 0.0;                  // the DC sweep's start and end value (set by the sweep)
    double dcSweepEnd = 0.0;
    // Stores the present independent variable in x (may be null) and tells whether it lies at or
    // beyond start in the direction of the sweep.
    bool IsPastStart(double start, double* x);
    // ---- end: running functions ----
    // ---- device quantities ----
    // Which run value carries a device's current (netlist/device_quantities.cpp): a solution entry
    // (branchIndex, the branch unknown of sources and inductors) or a current record of the device,
    // chosen by the component kind and the current's name ("I", "IB", "IC" ...). branchIndex is -1
    // and record null when the device gives no such current. 0, or 15055 after a message of
    // compile (10454 for a MOSFET of a compact family in complex mode).
    int GetDeviceCurrent(CDeviceInstance* device, int kind, const char* name, int& branchIndex,
                         CCurrentRecord*& record, int complexMode, CExpr* compile);
    // Copies the solution entry of a branch into the device's present current (complex: the
    // complex entry into its AC current); zero when the run has no such vector.
    void CopyBranchCurrent(int complexFlag, CDeviceInstance* device, int branchIndex);
    // Zeroes the present and AC currents of every device's current records and their powers, and
    // lets the state items of expressions read the engine's charge states. Called before an
    // operating point and before a transient run.
    void ClearDeviceCurrents();
    // Marks a device whose power an expression reads (power totals the run accumulates).
    void RequestDevicePower(CDeviceInstance* device, uint32_t bits);
    // ---- end: device quantities ----
    // ---- stored results ----
    // .ARRAY elements read by expressions (netlist/array_evaluation.cpp). The value of element
    // subscripts of item array (of the current section) into value; kind 0 or 1 selects which of the
    // element's cached results is read. Returns "" or the message text of the failure (10443, 10450,
    // or the element's own message).
    std::string EvaluateArrayElement(CComplex& value, int array, int kind, const int* subscripts, int count);
    int32_t arrayEvaluationDepth = 0;   // nesting of element evaluations; refused above 100
    int32_t clampArrayIndexes = 0;      // subscripts outside an array's bounds read its nearest element
    int32_t branchGroupFirstCase = 0;   // first case of the current stepping group (expr@n counts from it)
    // ---- end: stored results ----
    // ---- DC sweep ----
    // The DC transfer sweep of this run slot (engine/dc_sweep.h).
    CDCRunState dcRun;
    // ---- end: DC sweep ----

    // ---- Simulation options ----
    // The circuit's texts as the .OPTIONS code reads and writes them (netlist/options_statement.h);
    // installed by the circuit subsystem, null while the run has none (nothing is read or written).
    class COptionsCircuit* optionsCircuit = nullptr;
    bool optionsTextDocument = false;    // the circuit is a SPICE text document: NUMDGT applies
    int32_t optionsMacroWarnings = 0;    // 11898 warnings shown in this run
    // Stores the standard (power false) or power defaults of the option table into the slots.
    void ApplyOptionDefaults(bool power);
    // Reads the circuit's .OPTIONS statements of levels 0 and 1 (topLevel) or of the macro and
    // subcircuit levels. 0, 15002, or 15055 after the message of a failing statement.
    int ProcessOptionsText(bool topLevel);
    // Writes the current value of the option slot (an address inside options) into the circuit's
    // texts as NAME=value; a slot of no table option changes nothing.
    void WriteOptions(const void* slot);
    // Frees the controlling source names of every F and H device.
    void FreeControlNames();
    // ---- end: Simulation options ----

    // ---- Loop gain of a stability run ----
    CLoopGainState loopGainState;
    // The probe's routines take the run (models/loop_gain_probe.h).
    // ---- end: Loop gain of a stability run ----

    // ---- Engine integration state ----
    // The transient integration state (method, order, steps, coefficients, charge and current
    // states) and the non-convergence records of the last Newton iteration.
    CEngineRunState engine;
    // ---- end: Engine integration state ----

    // 1, counting a failure, when |new − old| exceeds the tolerance.
    int NotConverged(double newValue, double oldValue, double reltol, double absolute)
    {
        if (std::abs(newValue - oldValue) > ConvergenceTolerance(newValue, oldValue, reltol, absolute)) {
            ++newton.nonConvergenceCount;
            return 1;
        }
        return 0;
    }

private:
    // The context of a run outside any analysis (Context()).
    mutable CRunContext ownContext_;
    // The run's own circuit, and the circuit it works on (its own unless UseCircuit named another).
    CCircuit ownCircuit_;
    CCircuit* circuit_ = &ownCircuit_;
    // The run's own window record, and the record it reads (its own unless UseView named another).
    CCircuitView ownView_;
    CCircuitView* view_ = &ownView_;
};

// The run object of a schematic circuit document (document kind 1): its objects are made by their
// kinds' own creators, its grid texts take the style of the current page, and it carries the state
// of the schematic's node fix-up.
class CCirThread : public CThread {
public:
    CCirThread();
    // Clears its own links and counters and frees its text, then the CThread part goes.
    ~CCirThread() override;

    // Creates a grid text as CThread does and gives it the text style of the current page.
    CCirText* CreateText() override { return CreateTextOnPage(); }
    CCirText* CreateTextOnPage();
    // Dispatches by kind to the kind's creator (all kinds share one record for now).
    CCirRecord* CreateObjectOfSize(int kind) override { return CreateObject(kind); }
    CCirRecord* CreateObject(int kind);

    CCTDoc* schematicDocument = nullptr;   // the owning schematic document
    int32_t statisticsOptions[3] = {0, 0, 0};
    double lastStatisticsUpdate = 0.0;
    // 0 none, 1 after an edit, 3 after the circuit file was read (read and cleared by the node fix-up).
    int32_t nodeUpdateRequest = 0;
    int32_t nodeFixupWords[2] = {0, 0};
    const char** flagNames = nullptr;      // the table of flag names
    int32_t flagNameCount = 0;
    int32_t flagNameWord = 0;
    int32_t circuitChanged = 1;            // edits set it; generation consults it
    int32_t fixupSection = -1;
    int32_t fixupMode = 1;
    CLinkList fixupRecords;
    std::string fixupText;
};

// The run object of every other circuit document (SPICE texts and the like).
class CTextThread : public CThread {
public:
    CTextThread();
    CCTDoc* textDocument = nullptr;        // the owning document
};

// The run object that value texts use when they are evaluated without a run and no circuit is
// current; it exists for the program's lifetime.
CThread* GetDefaultThread();

// The run slots of the circuit document in analysis, set by the analysis while it runs (empty: none).
void SetRunsInAnalysis(std::span<CThread* const> runs);
// The first run in analysis whose math-error context names the thread: among the slots in use of the
// circuit document being run, then among the runs set here; null when none.
CThread* FindRunOfThread(CThreadToken thread);

// The kind of the analysis the run belongs to; kAnalysisNone without a run (a compile with no run
// behind it sees no analysis).
int AnalysisKindOf(const CThread* run);
