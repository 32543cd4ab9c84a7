// The run object: one simulation run of a circuit. Only what the floating-point guard, name patterns
// and the memory variables of expressions need exists yet.
#pragma once
#include "expr/complex_math.h"
#include "expr/eval_slot.h"
#include "netlist/array_items.h"
#include "netlist/current_run.h"
#include "netlist/define_table.h"
#include "netlist/device_family.h"
#include "netlist/dialect_rewrite.h"
#include "netlist/level_table.h"
#include "netlist/run_names.h"
#include "netlist/section_definitions.h"
#include "support/fp_guard.h"
#include "support/link_list.h"
#include "support/run_random.h"
#include "support/status_codes.h"

#include <cstdint>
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
    // The section whose texts are compiled (the .ARRAY and .VAR items are those of this section).
    int currentSection = 0;
    // The circuit level that encloses each level (-1: none); levels missing here enclose nothing.
    std::vector<int> enclosingLevels;
    // The .ARRAY or .VAR item of that name (any case) declared at that level in the section, among
    // the items a compile may see; -1 when none.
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
    // The .DEFINE and .PARAM substitution of the current section's table at level 1 (flags: as
    // CDefineTable::Substitute); without a table the text is copied unchanged. Returns 0 or a status.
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

    // ---- end: Text sources, the include stack and conditional blocks ----

    // ---- Netlist tokens and keywords, dialect rewrites ----

    // ---- end: Netlist tokens and keywords, dialect rewrites ----

    // ---- Levels and scoped names ----
    // The level table (netlist/level_table.h): entry n is level n; highestLevel is -1 while empty.
    // The table's capacity is levelTable.capacity(). nameTables.levels and enclosingLevels follow it:
    // the routines below that change a level's scope or instance refresh them.
    std::vector<CNetLevel> levelTable;
    int32_t highestLevel = -1;
    // The level, or null when it is outside the table.
    CNetLevel* GetNetLevel(int level);
    const CNetLevel* GetNetLevel(int level) const;
    // Makes level 0 (the global scope) and level 1 (the circuit). 0 or 15002.
    int InitLevels();
    // Grows the table (and the run section's define table) so that level highest exists and makes
    // it the highest level; new records are empty. 0 or 15002.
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
    // Refreshes nameTables.levels and enclosingLevels from the level table.
    void SyncLevelNames();

    // Expression texts between SPICE dialects (netlist/dialect_rewrite.h).
    bool powerFunctionWritten = false;   // POW was written as POWER
    // Rewrites a statement text read in the run's dialect into this program's notation: suffixed node
    // functions are expanded, square brackets dropped, every token followed by a blank. Texts of the
    // program's own extended dialect stay as written. 0 or the tokenizer's status.
    int NormalizeMeasureText(std::string& text);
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

    // ---- end: Definitions of a circuit section ----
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
