// The run object: one simulation run of a circuit. Only what the floating-point guard, name patterns
// and the memory variables of expressions need exists yet.
#pragma once
#include "expr/complex_math.h"
#include "expr/eval_slot.h"
#include "netlist/current_run.h"
#include "netlist/define_table.h"
#include "netlist/device_family.h"
#include "models/model_lists.h"
#include "models/model_types.h"
#include "netlist/include_stack.h"
#include "netlist/run_names.h"
#include "support/fp_guard.h"
#include "support/link_list.h"
#include "support/run_random.h"
#include "support/status_codes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

class CNameArray;
class CANDoc;
class CCTDoc;
class CCirObject;

// The analysis limits a run works with.
struct CAnalysisLimits {
    double acStartFrequency = 0.0;   // AC analysis (FMIN, FMAX)
    double acEndFrequency = 0.0;
};

// The run's simulation options that expressions can read by name.
struct CRunOptions {
    double gmin = 0.0;
    double abstol = 0.0;
    double chgtol = 0.0;
    double defad = 0.0;
    double defas = 0.0;
    double defl = 0.0;
    double defw = 0.0;
    double digdrvf = 0.0;
    double digdrvz = 0.0;
    int32_t digerrdefault = 0;
    int32_t digerrlimit = 0;
    double digfreq = 0.0;
    int32_t diginitstate = 0;
    int32_t digiolvl = 0;
    int32_t digmntymx = 0;
    double digmntyscale = 0.0;
    double digovrdrv = 0.0;
    double digtymxscale = 0.0;
    int32_t itl1 = 0;
    int32_t itl2 = 0;
    int32_t itl4 = 0;
    double pivrel = 0.0;
    double pivtol = 0.0;
    double reltol = 0.0;
    double sd = 0.0;
    double tnom = 0.0;
    double trtol = 0.0;
    double vntol = 0.0;
    int32_t performM = 0;
    double rmin = 0.0;
    double rNodeGnd = 0.0;
};

class CThread : public CRunMessageSite {
public:
    CMathErrorContext mathErrorContext;  // the run's own guard state; names the thread that computes it
    int slotIndex = 0;                   // run slot of the circuit document (0 = main run); selects the math-error slot
    CRunNameTables nameTables;           // elements, nodes, sections and levels as name patterns see them

    // Values of the run that expressions read as variables.
    CRunOptions options;
    int32_t iterationCount = 0;
    double caseNumber = 0.0;       // number of the current run case (1 for the first case)
    double dcInput1 = 0.0;         // present value of DC sweep variable 1
    double tstart = 0.0;           // transient start (first plotted time) and end time
    double tmax = 0.0;
    double timeStep = 0.0;
    double thermalVoltage = 0.0;
    double temperature = 27.0;     // degrees Celsius
    double time = 0.0;             // T
    double frequency = 0.0;        // F
    // Running totals of the circuit; each serves the energy and the power variable of its kind
    // (EGT and PGT, EDT and PDT, EST and PST).
    CComplex generatedTotal;
    CComplex dissipatedTotal;
    CComplex storedTotal;
    // Loop-gain values of a stability run.
    CComplex loopGain;
    CComplex loopGainVOl;
    CComplex loopGainIVinj;
    CComplex middlebrook;
    CAnalysisLimits* analysisLimits = nullptr;   // not owned; null when the run has none

    // Adds the names that match a pattern ending in '@': "P@" the elements that take part in the run,
    // "@@" every node (analog, then digital, by number, without scope prefix), "P@@" the nodes of the
    // node table. Names of hidden sections are left out.
    void CollectMatchingNames(const char* pattern, CNameArray& names) const;
    // A node name without the scope prefix of its circuit level; "0" stays "0".
    std::string StripScopePrefix(const std::string& name, int level) const;

    // ---- Expression evaluation: what CRPNHeader::gettotal reads and writes ----
    // The evaluation stack: nested evaluations of this run share it, each above its caller's slots.
    std::vector<EvalSlot> evalStack = std::vector<EvalSlot>(kEvalStackSize);
    int32_t evalStackIndex = 0;  // top slot; 0 when empty (slot 0 is never used)
    int32_t evalDepth = 0;       // evaluations running on this run
    // Solution: node voltages (and branch currents) by node number, real and complex (null when
    // absent), and the state vector.
    double* realSolution = nullptr;
    CComplex* complexSolution = nullptr;
    int32_t solutionCount = 0;
    double* stateVector = nullptr;
    int32_t stateCount = 0;
    // Any of the three makes node voltages come from the real solution (the first: operating point).
    int32_t operatingPointFlag = 0;
    int32_t realModeFlag2 = 0;
    int32_t realModeFlag3 = 0;
    bool UsesRealSolution() const { return operatingPointFlag || realModeFlag2 || realModeFlag3; }
    // Independent variables and sweep limits.
    double previousFrequency = 0;
    double frequencyBefore = 0;
    double dcSweepValue = 0;
    double startTime = 0;
    double avgStartTime = 0;       // second start time, of AVG and RMS
    double breakpointTimeUnit = 0;
    double sTransientReal = 0;     // real part of S in transient runs
    // Documents and cases.
    CANDoc* analysisDocument = nullptr;
    CCTDoc* circuitDocument = nullptr;
    double monteCarloCase = 0;
    // Logic levels of the SPICE3 dialect.
    double logicThreshold = 0.5;
    double logicOne = 1;
    double logicZero = 0;
    // Noise results of a noise analysis.
    double inputNoise = 0;
    double outputNoise = 0;
    int32_t plottedPointCounter = -1;  // -1 before the first plotted point
    // The pair (iteration mode 1, point flag 0) marks a point that the plots do not store.
    int32_t iterationMode = 0;
    int32_t pointFlag = 0;
    bool PointNotStored() const { return iterationMode == 1 && pointFlag == 0; }
    // Set by the analysis when the first Fourier point of its records is index 1, not 0.
    bool fourierStartsAtOne = false;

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
    int16_t* digitalStates = nullptr;   // one state per digital node; null without digital nodes
    // The devices of the run that expressions may name, with the variable mask of their component
    // kind (components/comp_kinds.h).
    struct CNamedDevice {
        std::string name;
        uint32_t kindMask = 0;
    };
    std::vector<CNamedDevice> namedDevices;
    // The device of that name (any case) whose kind mask shares a bit with mask (-1: any kind).
    const CNamedDevice* FindNamedDevice(const char* name, uint32_t mask) const;
    // .ARRAY and .VAR variables of each circuit section, and the section whose texts are compiled.
    struct CArrayVariable {
        std::string name;
        int level = 0;
        int16_t dimensionCount = 0;
        bool used = false;
        int kind = 0;                    // 22 for an array
    };
    std::vector<std::vector<CArrayVariable>> arrayVariables;
    int currentSection = 0;
    // The circuit level that encloses each level (-1: none); levels missing here enclose nothing.
    std::vector<int> enclosingLevels;
    // The entry of that name declared at that level in the section's table, or -1.
    int FindArrayVariable(int section, const char* name, int level) const;
    bool formulaProbing = false;         // set while the netlist probes nonlinear inductor formulas
    uint32_t powerRequestSummary = 0;    // power and energy totals the run must accumulate
    CRunRandom random;
    double Random() { return random.Random(); }
    // The independent variable of the current analysis (time, frequency or DC sweep value 1) and its
    // name ("T", "F" or "DCINPUT1").
    double* GetIndependentVariable(const char** name);
    // Where the running functions find the start value of the independent variable (SUM, SDT, SD)
    // and the start of their averaging window (AVG, RMS).
    double* GetStartVarAddress() { return &startTime; }
    double* GetAvgStartVarAddress() { return &avgStartTime; }
    // The .DEFINE and .PARAM substitution of the current section; without a table installed the text
    // is copied unchanged. Returns 0 or a status.
    int (*defineSubstitution)(CThread* run, const char* text, int flags, std::string& out) = nullptr;
    int SubstituteDefines(const char* text, int flags, std::string& out);
    int steppingCase = -1;               // stepping case the substitution reads; -1 none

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
    // Calls AddNodePairs(pass) for every family, in load order, that has devices; stops at the first
    // failing status and returns it.
    int AddAllNodePairs(int pass);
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
    int documentKind = 0;               // kind of the owning document; kind 10 shows no run messages
    CWnd* documentWindow = nullptr;     // the owning document's window, or null
    int originTag = 0;                  // tags the places of this run's messages
    int analysisKind = 0;               // the kind of the analysis being run (0 transient ... 5 stability)
    // The analysis range that stepping writes: start, end, step and width (end minus start).
    double rangeStart = 0;
    double rangeEnd = 0;
    double rangeStep = 0;
    double rangeWidth = 0;

    // CRunMessageSite, in its least form: the texts, the skipped-case lines and the run's own guard.
    std::string& ErrorText() override { return errorText; }
    std::string& DefinitionErrorText() override { return definitionErrorText; }
    // Records the text as the skipped case's line; the status becomes 0 unless it is 15002,
    // 15055 or 15056.
    void SkipCase(int* status, const char* text) override;
    CMathErrorContext* MathErrorContext() override { return &mathErrorContext; }
    CWnd* DocumentWindow() override { return documentWindow; }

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

    // ---- end: Levels and scoped names ----

    // ---- Define tables, symbol substitution and stepped values ----

    // ---- end: Define tables, symbol substitution and stepped values ----

    // ---- .ARRAY and .VAR items ----

    // ---- end: .ARRAY and .VAR items ----

    // ---- Definitions of a circuit section ----

    // ---- end: Definitions of a circuit section ----

    // ---- Model lists and libraries ----
    // Model lists of each section, by section number (grown when a section is first used).
    std::vector<SectionModelLists> sectionModels;
    // The run's complete models by model type (codes 0 to 112): what devices link to.
    std::array<std::vector<std::unique_ptr<CModel>>, kSearchableModelTypes> typeModels;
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
    // The complete model of a model index of the section: a copy of its statement's values, or for an
    // AKO model its parent's values (the four temperature references excepted) with its own
    // parameters on top. Kept in typeModels; null with status 15055 after a reported failure.
    CModel* ResolveModel(int section, int modelIndex, int* status);
    // With a model index: ResolveModel in the run section. With -1: a new model of the type with its
    // defaults, added to typeModels. Null with status set on failure.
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
};

// The run object that value texts use when they are evaluated without a run and no circuit is
// current; it exists for the program's lifetime.
CThread* GetDefaultThread();

// Number of run slots of a circuit document: twice the logical processors.
int RunSlotCount();

// The run slots of the circuit document in analysis, set by the analysis while it runs (empty: none).
void SetRunsInAnalysis(std::span<CThread* const> runs);
// The first run in analysis whose math-error context names the thread; null when none.
CThread* FindRunOfThread(std::thread::id thread);

// The context under which the calling thread computes: the global one on the user-interface thread,
// else the context of its run in analysis; null when there is none.
CMathErrorContext* GetCurrentMathErrorContext();
