// The expression compiler: the compile object CExpr through which every expression text of the
// program (plot and measurement expressions, part and parameter values, behavioural formulas, .FUNC
// bodies, .DEFINE values, dialog values) becomes postfix code in a CRPNHeader.
//
//   SetExpression   normalise the text, point the compile at its header
//   setuprpn        borrow a scratch item array, then:
//     TranslateNames        text -> infix items; names resolved against the run, the caller's names
//                           and the symbol table; function calls closed, default arguments added
//     ConvertConditionals   c ? a : b -> IF(c, a, b)
//     MarkFourierOperands   Fourier variants of RE, IM, MAG, PH, RMS; running-window depth
//     CheckSyntax           operand/operator alternation and parentheses
//     BuildPostfix          operator precedence -> the header's code list
//     FoldConstants         the header's finishing pass
//     FinishHeaderFlags     the caller's extra flags, the measurement counters
//   every failure is reported once (message box, or the header's errorText in errorSink mode)
//
// A CExpr lives for one compile, usually on the caller's stack. The header is the only result.
#pragma once
#include "expr/rpn_header.h"
#include "support/virtual_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CANDoc;
class CCTDoc;
class CCirObject;
class CWnd;
class CExprRun;
struct CCurrentRecord;
struct CDeviceInstance;
struct CMeasureRec;
struct CMessageSource;

// ---- Items of the intermediate list ----

// Token classes of items; 1 to 13 are operator precedences (13 binds tightest).
constexpr int kClassEnd = 0;
constexpr int kClassComma = -1;
constexpr int kClassParen = -2;
constexpr int kClassUnary = 12;
constexpr int kClassPower = 13;
constexpr int kClassFunction = 14;
constexpr int kClassOperand = 15;

// Operation codes that exist only in the item list.
constexpr int kOpComma = 27;
constexpr int kOpCloseParen = 121;
constexpr int kOpOpenParen = 122;
constexpr int kOpQuestion = 176;
constexpr int kOpColon = 177;

// One item: an operator, parenthesis, comma, constant or resolved name. Items are plain data that
// the list moves with memmove; the text lives inline up to 7 characters, else in an owned block.
struct CExprItem {
    int32_t opcode;
    int32_t tokenClass;
    CRPNOperand operand;   // copied whole into the code node
    char* heapText;        // owned; null when the text is inline
    char inlineText[8];
    int32_t derived;       // set on items the compiler inserted
    int32_t position;      // start of the token in the text

    const char* Text() const { return heapText ? heapText : inlineText; }
    // 0 or 15002 (the item then has an empty text).
    int SetText(const char* text);
    void FreeText();
    // Frees the text and zeroes every field.
    void Clear();
};

// An item stands for a bound node (or any other operand): false for a V item of no node (144 with
// node -1), a state item (145) and a pointer item without an address.
bool IsBoundOperandItem(const CExprItem& item);

// The first node of the code that reads a value which exists only while the run computes (a node
// voltage, the time, the frequency, the DC sweep value or an entry of the real solution); null
// when there is none.
const CRPNNode* FindRunValueNode(const CRPNHeader& header, const CExprRun& run);

// One function-call nesting level of the translator (level 0 is the top level).
struct CArgContext {
    uint32_t flags;          // argument kinds the next argument may be (kindFlags of the row at first)
    int32_t opcode;
    uint32_t deviceMask;
    int32_t row;             // symbol row, -1 at the top level
    int32_t argCount;
    int32_t digital;         // deviceMask bit 0x10000
    uint64_t useBits;
    uint32_t quantity[2];    // quantity classes recorded from the row (its use bits, low and high)
    int32_t parenDepth;      // paren depth of the call's own parenthesis
    int32_t arrayIndex;      // .ARRAY variable of an element reference
    int32_t itemIndex;       // index of the function's item
    int32_t branch;          // the call is followed by '@'
    int32_t nodes[2];        // the first two arguments as nodes
    std::string names[2];    // and as names, whole
};
constexpr int kMaxArgContexts = 20;

// The argument-kind flags of contexts and of ExprSymbol::kindFlags.
constexpr uint32_t kArgDigitalSignal = 0x1;
constexpr uint32_t kArgTimeLiteral = 0x4;
constexpr uint32_t kArgTwoState = 0x20;
constexpr uint32_t kArgFiveState = 0x40;
constexpr uint32_t kArgCaseValue = 0x80;
constexpr uint32_t kArgNode = 0x100;
constexpr uint32_t kArgDevice = 0x400;
constexpr uint32_t kArgAnalog = 0x800;
constexpr uint32_t kArgTwoNode = 0x1000;
constexpr uint32_t kArgDifTolerance = 0x2000;
constexpr uint32_t kArgIndexVariable = 0x100000;
constexpr uint32_t kArgConstant = 0x200000;
constexpr uint32_t kArgAnyKind = 0x380de9;

// Mode bits of a compile: bit k analysis kind k, and these.
constexpr uint32_t kModeNoAnalysis = 0x100;
constexpr uint32_t kModeDerivative = 0x200;
constexpr uint32_t kModeWholeWaveform = 0x400;
constexpr uint32_t kModeModelParameter = 0x900;
constexpr uint32_t kModeOwnCounters = 0x2000;

// ---- Scratch item arrays ----

struct ExprScratchSlot {
    int busy;
    CExprItem* items;
    int capacity;  // -1 when the slot has no array
};
constexpr int kExprScratchSlotCount = 50;
extern ExprScratchSlot ExprScratchSlots[kExprScratchSlotCount];

// Marks every slot as having no array (start-up, before the first compile).
void InitExprSlots();
// Frees the array of every slot (exit).
void FreeExprSlots();

// ---- The nodes an expression reads ----

// The header's node list (CRPNHeader::nodeList), made when a compile asks for it: one 8-byte entry
// per node number, each node once.
class NodeRefList : public CVirtualObject {
public:
    std::vector<int64_t> entries;
    void Add(int64_t node);
};

// ---- The caller's own names ----

// Names a caller offers (calculator variables, .FUNC parameters): count, names (a slot may be
// empty), kinds and values. With values given, a word the compile does not know takes the first
// empty slot: its name is then an owned text (str_dup) that the caller frees.
struct CExprNameTable {
    int32_t count = 0;
    char** names = nullptr;
    int32_t* kinds = nullptr;
    double* values = nullptr;
};

// One counter of a measurement buffer: the number of values the expression pushes, and room for
// them and one more.
struct CMeasureCounter {
    int32_t count = 0;
    std::vector<int32_t> values;
};

// ---- Text helpers ----

// Normalises an owned expression text in place: a redundant outer pair of round brackets goes,
// runs of signs fold into one sign (outside double quotes), each '?' without an else-part gets a
// copy of the last one of its bracket level, blanks are trimmed and squeezed. A null text stays null.
void NormalizeExpressionText(char** text);
// The sign-run folding of plot expressions: leading blanks trimmed, each run of two signs (blanks
// between allowed) becomes one sign, trailing blanks trimmed, blank runs squeezed.
void FoldSignRuns(char* text);
// For a text that begins with "'Measure", digits and "'." (any case): the length of that prefix and
// the number in n; otherwise 0 and n = -1.
int ParseMeasurePrefix(const char* text, int& n);
// The symbolic differentiation's questions about operation codes.
bool OpcodeTakesArguments(int opcode);
bool IsPlainOperatorOpcode(int opcode);

// Formats into a text field with an 8-character inline buffer; only a format of the program.
struct SmallString;
void SetSmallStringF(SmallString* field, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The running-window depth of an item list: the deepest nesting of PH, GD, SUM, DEL, RMS, AVG and
// LAST calls (LAST(expr, n) counts n), over the items from start to count - 1.
int CountWindowDepth(const CExprItem* items, int count, int start);

// The element inside a passive part (a resistor's capacitor and inductor, an inductor's resistor
// and capacitor, a capacitor's inductor and resistors) whose kind has a bit of familyMask; kind
// receives the element's component kind. Null when none fits.
CDeviceInstance* FindPartDevice(CDeviceInstance* part, int& kind, uint32_t familyMask);

// ---- The compile object ----

class CExpr {
public:
    explicit CExpr(CExprRun* run);
    ~CExpr();
    CExpr(const CExpr&) = delete;
    CExpr& operator=(const CExpr&) = delete;

    // Prepares one compile of text into header (see expr_compile.cpp).
    void SetExpression(uint32_t messageFlags, CCTDoc* circuitDocument, const char* text, CRPNHeader* header,
                       uint32_t mode, uint32_t initialKinds);
    // Takes the caller's names; null clears them.
    void SetNameTable(const CExprNameTable* table);
    // Compiles text into header: 0, 15002, 15055 (already shown) or 15060 (text in the header).
    int setuprpn();

    // Reports message id with up to four text arguments (missing ones are ""): 15060 in errorSink
    // mode (the header keeps the text), else 15055 after WaitDialog showed it. Arguments are never
    // formats; only the message table's text is.
    int ReportError(int id, const char* a1 = "", const char* a2 = "", const char* a3 = "", const char* a4 = "");

    // ---- item list ----
    int AddItem(int opcode, int tokenClass, const char* itemText);
    int AddConstant(double value, const char* itemText);
    int AddPointer(double* address, const char* itemText);
    int AddStateItem(int stateIndex, const char* itemText);
    int AddNodeVoltage(int node);
    int AddNodePairVoltage(int nodeA, int nodeB);
    void BindNodeItem(int itemIndex, int node, int digital);
    // Makes n the index of the last item (growing the array); the item at n is cleared. 0 or 15002.
    int SetItemCount(int n);
    // Opens an empty item at index; the items from there on move one place up. 0 or 15002.
    int InsertItem(int index);
    int AddOpenParen();
    int AddCloseParen();
    void MakeComma();

    // ---- nested compiles ----
    // Compiles the argument that starts at position into subHeader (see expr_compile.cpp); position
    // ends at the ',' or ')' that ends it, or at the end of the text. names, when given, are the
    // caller's names the argument may read.
    static int CompileArgument(CExprRun* run, CCTDoc* circuitDocument, CANDoc* document, char** errorText,
                               char* source, int& position, CRPNHeader* subHeader, uint32_t initialKinds,
                               CRPNHeader* localNames, int complexMode, char** argumentText,
                               uint32_t modeBits, int ownCounters, int errorSink, int checkOnly,
                               CCirObject* statementContext, int level, const CExprNameTable* names = nullptr);
    int CompileSubArgument(char* source, int& position, int subIndex, uint32_t initialKinds, uint32_t modeBits,
                           int ownCounters);
    // Appends a zeroed sub-header to the header's nested headers; its index, or -1 after 15002.
    int AddSubHeader();

    // ---- stages (the translator and the checks) ----
    int TranslateNames();
    int ConvertConditionals();
    void MarkFourierOperands();
    int CheckSyntax();
    void ResolveCaretOperators();
    int BuildPostfix();
    int FinishHeaderFlags();
    int CheckArgumentCount(int count, int row, char ch, int position);

    // ---- members (the compile's options and state) ----
    CWnd* dialogContext = nullptr;
    CExprRun* run;
    char* text = nullptr;                   // owned, normalised
    CRPNHeader* header = nullptr;
    CRPNHeader* localNames = nullptr;       // the header whose local variables the compile reads
    CExprItem* items = nullptr;
    uint32_t mode = 0;
    int32_t level = 0;
    std::vector<CMeasureCounter>* measureCounter = nullptr;
    CCirObject* statementContext = nullptr;  // the part messages concern
    uint32_t initialKinds = 0;
    const CMessageSource* partContext = nullptr;  // message source when no part is given
    int32_t ownerRow = -1;
    int32_t ownerAxis = -1;
    CComplex* dataSources = nullptr;
    // The values of the imported curves of the expression being compiled, by call index: a data
    // source written NAME[plot][call] reads importValues[call] (plot must be ownerRow).
    CComplex* const* importValues = nullptr;
    int32_t importValueCount = 0;
    int32_t itemCount = -1;                 // index of the last item
    int32_t itemRoom = 0;
    int32_t minCapacity = 0;
    int openLimitsOnError = 0;
    int errorSink = 0;
    int notAvailableMode = 0;
    int measureCall = 0;
    int measureStatement = 0;
    int32_t measureScope = 0;
    int measureRefs = 0;
    int32_t measureOption = 0;
    int showInErrorWindow = 0;
    // Set: a performance function's curve that is no row of the document becomes a WAVEINDEX
    // of operand kLateWaveformReference with the curve's text, which the document resolves later.
    int lateWaveforms = 0;
    // Set: the caller records the operands of Fourier functions and computes them after the run
    // (a transient's rows and sampled .MEASURE texts); otherwise a document's texts refuse them.
    int fourierRows = 0;
    uint32_t powerRequest = 0;
    int complexMode = 0;
    int finishInParameterMode = 0;
    char** valueNames = nullptr;
    int32_t valueCount = 0;
    int32_t* valueKinds = nullptr;
    double* values = nullptr;
    int makeNodeList = 0;
    // Set: device names ending in '@' are name patterns (the header keeps the pattern and the
    // text's template).
    void* globalDesignators = nullptr;
    int quietDevices = 0;
    int32_t plotGroup = -1;
    int32_t plotRow = -1;
    CANDoc* document = nullptr;
    int32_t modelType = -1;
    int checkOnly = 0;
    uint32_t messageFlags = 0;
    uint32_t extraFlags = 0;
    uint32_t extraFlags2 = 0;
    CCTDoc* circuitDocument = nullptr;
    int branchMode = 0;
    const char* callerContext1 = nullptr;
    const CMeasureRec* callerContext2 = nullptr;  // expression-error record of the message
    int32_t errorStart = 0;
    int32_t errorEnd = 0;

    // The no-message test for a device of the run: name (any case) and component-kind mask
    // (0xFFFFFFFF any kind).
    bool FindDevice(const char* name, uint32_t familyMask) const;

    // ---- device references (device_variables.cpp, device_currents.cpp) ----
    // The device of a part name at the compile's level whose component kind has a bit of
    // familyMask (0xFFFFFFFF any kind), or an element inside the part that fits; kind receives the
    // component kind. Null when none: with report, 10416 (the part fits no family of the function
    // of symbol row) or 10413 (no such part) is shown and status is 15055 (also without a message
    // when quietDevices is set).
    CDeviceInstance* FindDevice(const char* name, uint32_t familyMask, int& kind, int row, bool report, int& status);
    // The one active two-terminal device between two nodes (either order) among the families that
    // familyMask selects; exactCount counts those in the given order. None is 10414, several 10415.
    CDeviceInstance* FindDeviceBetweenNodes(int node1, int node2, const char* name1, const char* name2,
                                            uint32_t familyMask, int& kind, int row, int& exactCount,
                                            int& status);
    // The closing steps of device calls: the call's items ('(' , the arguments, ')') become items
    // bound to the device's nodes, branch currents, states or values.
    int CloseVoltageCall(const CArgContext& C, const char* function);
    int CloseCurrentCall(const CArgContext& C, const char* function);
    int AddConductance(const CArgContext& C);
    int AddImpedance(const CArgContext& C);
    int AddResistanceItem(CDeviceInstance* device, int kind, const char* itemText);
    int GetCheckOnlyCurrent(CDeviceInstance* device, int kind, const char* name, int& branchIndex,
                            CCurrentRecord*& record, const char* itemText);
    // device.variable: 1 when an item bound to the named value was added, else 0.
    int AddDeviceOutputVariable(CDeviceInstance* device, const char* itemText, const char* name);
    // device.name for a numeric parameter of the device's model (found): an item that reads the
    // model's value of it, or 29966 when the model leaves it not given. hasModel says whether the
    // device has a model.
    int AddDeviceModelParameter(CDeviceInstance* device, const char* itemText, const char* name,
                                bool& found, bool& hasModel);
    int TranslateTerminalVoltage(CDeviceInstance* device, int kind, const char* name, const char* itemText);
    int TranslateDeviceVariable(CDeviceInstance* device, int kind, const char* name, const char* itemText,
                                int& node1, int& node2, double*& valueAddress, int* internalNode);
    int TranslateCharge(CDeviceInstance* device, int kind, const char* name, const char* itemText);
    int TranslateCapacitance(CDeviceInstance* device, int kind, int row, const char* itemText);
    int TranslatePowerEnergy(CDeviceInstance* device, int row, const char* itemText);
    int AddFluxItem(CDeviceInstance* device, const char* itemText);
    // A numeric parameter of the compile's model type: found is set and its item added (0 or the
    // status of adding it); otherwise found stays false.
    int AddModelParameterItem(const char* token, bool& found);
    // A current: a solution entry (branchIndex > 0) or a current record; nothing when neither.
    int AddCurrentItem(int branchIndex, CCurrentRecord* record, bool negate, const char* itemText);

private:
    // ---- the translator (one pass; Scan is its working state) ----
    struct Scan;
    int TranslateLoop(Scan& s);
    bool OperandStarts() const;
    int StepNodeName(Scan& s, bool& handled);
    // Records the span of the text that a name pattern takes and writes the header's template.
    int NoteDesignatorSpan(int start, int end);
    std::vector<std::pair<int, int>> designatorSpans;
    void SwitchContextRow(Scan& s, int row);
    int StepConstantArgument(Scan& s, bool& handled);
    int StepNumber(Scan& s, bool& handled);
    int WarnNumberForDevice(const char* literal, double value);
    int StepDigitalLiteral(Scan& s);
    int StepComma(Scan& s);
    int StepOpenParen(Scan& s);
    int StepCloseParen(Scan& s);
    int StepToken(Scan& s);
    int FinishTranslation(Scan& s, int status);
    int RegisterValueKinds(Scan& s, uint32_t kinds);
    // Names.
    int ResolveName(Scan& s, const char* token, int start, int end);
    // A user function or .MEASURE result by name (a measure-block call with its arguments): the
    // index of the measure entry, with position past the call's ')'; -1 when the name is none, with
    // status set when the call was wrong and its message shown.
    int ResolveUserFunction(const char* name, const char* source, int& position, int& status);
    int FindSymbolCandidate(Scan& s, const char* token, int end, bool& fits);
    int AcceptSymbolRow(Scan& s, const char* token, int row, bool fits);
    int AcceptImportReference(Scan& s, const char* token, int at);
    int AcceptFunctionRow(Scan& s, const char* token, int row);
    int AcceptOperandRow(Scan& s, const char* token, int row);
    int AddEnergyTotal(void* total, const char* token);
    bool NextIsOpenParen(const Scan& s, int position) const;
    bool IsLastArgument(const Scan& s) const;
    bool CanBeNewCallerVariable(const char* token) const;
    int AddNewCallerVariable(Scan& s, const char* token);
    // DER(u, x): u is compiled at the call's '(' into a nested header, which the ',' replaces by its
    // derivative with respect to the variable x.
    int CompileDerivativeOperand(Scan& s);
    int DifferentiateOperand(Scan& s);
    int CompileDerivativeArgument(Scan& s, int& position, CRPNHeader* target);
    // Calls.
    int CloseFunctionCall(Scan& s);
    int RunClosingAction(Scan& s);
    int CloseRunningCall(Scan& s);
    int AppendDefaultArgument(double value, const char* itemText);
    int AppendPointerArgument(void* address, const char* itemText);
    int AppendRandomArgument(double value);
    bool FindArgument(int callItem, int n, int& first, int& last) const;
    // Items.
    int AddPointerItem(void* address, const char* itemText, int derived);
    int EmitItem(const CExprItem& item);
    int ItemEnd(int index) const;
    void SetSpanToItem(int index);
    // The routines of references that later work brings (waveforms, branches, measurements, device
    // variables and currents, user functions) report "This function is not available
    // yet." through this one place.
    int ReportNotAvailableYet(const char* what);
    // Device calls closed at their ')' (device_variables.cpp).
    int CloseDeviceCall(Scan& s);
    int CloseCoreCall(const CArgContext& C, const char* function);
    int CloseDeviceQuantity(const CArgContext& C, const char* function);
    int CloseDevicePower(Scan& s, const CArgContext& C, const char* function);
    // The device a call names: by its one unbound argument, or between its two nodes; a bound
    // node as the only argument is 10416.
    // G and Z: I / (V(A) - V(B)) or (V(A) - V(B)) / I of the call's device, negated for sources.
    int AddDeviceQuotient(const CArgContext& C, bool currentOverVoltage);
    CDeviceInstance* CallDevice(const CArgContext& C, const char* function, uint32_t familyMask, int& kind,
                                int& status, std::string& itemText);
    // Frees the texts of the last count items and drops them.
    void DropItems(int count);

    Scan* scan_ = nullptr;

    // ---- references to stored results (expr/expr_references.cpp) ----
    // In branch mode, after a name or call that ended at s.pos: reads an '@n' or '@@n' selector and
    // replaces the items from firstItem on by a branch reference (opcode 628 or 629) to the
    // document's row of that text; names that are not device variables, curve data or totals stay
    // as they are without a selector.
    int AddBranchSelection(Scan& s, int row, int firstItem);

public:
    // The argument text at position (to the first ',' at depth 0, the unmatched ')' or the end)
    // resolved into target: one waveform node (opcode 517, operand row * 2 + axis) when a plot row
    // has that text, else the argument compiled as a whole-waveform expression. argumentText gets
    // the argument's text; position moves to its end. 0 or a status.
    int ResolveWaveformArgument(char** errorTextOut, int& position, const char* source, CRPNHeader* target,
                                std::string& argumentText);
    // The row * 2 + axis of the compile's document row whose X or Y text equals text (any case);
    // -1 when none.
    int FindPlotRowInDocument(const char* text) const;
    // One argument of ADD at position: the first and the third are curves (an item of opcode 517),
    // the others constants. 0 or a reported status (10435 for a curve that is not found).
    int CompileAddArgument(const char* source, int argumentIndex, int& position);
    // The argument text at position evaluated as a value text of the run into value; position moves
    // to its end. 0, or the reported failure (15055, or 15060 in error-sink mode).
    int ReadConstantArgument(const char* source, int& position, double& value);
    // Merges kinds into the header's accumulated value kinds; 1 when the kinds cannot be mixed.
    int MergeValueKinds(uint32_t kinds);
    // ---- end: references to stored results ----
};

// The plot row of the current analysis document (null: none) whose X or Y text equals text, blanks
// removed, any case, braces read as parentheses, among the rows of the level; rows of plotGroup (and
// only plotRow when it is not -1) are searched first. row * 2 + axis (0 X, 1 Y), or -1. A "TIME"
// that matches nothing is searched as "T".
int FindPlotRowByText(CANDoc* document, const char* text, int level, int plotGroup, int plotRow);
// From position: an optional '[', digits (first), an optional ']', an optional '[', digits (the
// result), an optional ']'. The characters read are appended to copy when it is given.
int ReadIndexBrackets(const char* source, int& position, std::string* copy, int& first);
// The end of the argument that starts at position: the first ',' at depth 0, the ')' that closes
// the enclosing call, or the end of the text.
int ArgumentEnd(const char* source, int position);
// The operand of a WAVEINDEX node whose curve is resolved after all the rows are compiled.
constexpr int32_t kLateWaveformReference = -9;
