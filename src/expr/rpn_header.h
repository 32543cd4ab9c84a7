// The compiled expression: postfix code (a pooled list of CRPNNode), its nested and prelude
// sub-expressions, local variables and the per-expression evaluation flags, and the evaluator
// CRPNHeader::gettotal that runs the code on the run's evaluation stack.
//
// A header owns its code nodes (and their state records), its nested and prelude headers, its local
// names and values, its node-list object, its texts and its error text. It does not own the run, the
// circuit document or the parameter values it reads.
#pragma once
#include "support/complex_math.h"
#include "expr/rpn_opcodes.h"
#include "expr/run_header_lists.h"
#include "support/status_codes.h"
#include "support/virtual_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CExprRun;
class CThread;
class CANDoc;
class CCTDoc;
class CFourierStore;
class CWnd;
struct CMathErrorContext;
struct CMessageSource;
struct CDigitalDelayTable;

// ---- Digital states inside expressions ----
// A state index in the low three bits with the bits 0x1F8 set: the eight states are 504 to 511. A
// value whose bits 0x1F8 are all clear counts as X.
constexpr int kDigitalStateBits = 0x1F8;
enum DigitalStateIndex : int {
    kState0 = 0,
    kStateRise = 1,
    kStateFall = 2,
    kState1 = 3,
    kStateX = 4,
    kStateZ = 5,
    kStateUnknown = 6,  // "?"
    kStateEighth = 7,
};
// The state index of a value (X for a value without the state bits or outside the integers).
int DigitalStateOf(double value);
// The number of a state index (its bits 0x1F8 set).
constexpr double DigitalValue(int state) { return static_cast<double>((state & 7) | kDigitalStateBits); }

// The value a failed evaluation stands for where a store needs a placeholder (plot points mark their
// errors with it). gettotal never hands it out as a result: a caller that wants it writes it itself.
constexpr CComplex kFailedEvaluationValue{1.0, 0.0};

// The 16-byte operand of a code node: an int, a pointer or a double in the first 8 bytes; the
// branch operators keep a cached point index in the second word.
struct CRPNOperand {
    union {
        double value;    // CONST and the stored random values
        void* address;   // reference operations, state records, core states
        int32_t index;   // node numbers, columns, labels, digital states
    };
    int32_t hint;        // second word
    int32_t spare;
};
static_assert(sizeof(CRPNOperand) == 16);

// The last word of the operand of a node that owns the state record its address points at. Only
// such records are freed with the node: a node whose record was never made still holds the code
// builder's mark, and a copy of a node reads the record without owning it.
constexpr int32_t kOperandOwnsState = 0x53544154;

// One operation of a code list. Nodes are zeroed blocks of the list, so the type stays trivial.
struct CRPNNode {
    CRPNNode* next;
    CRPNNode* prev;
    int32_t poolIndex;     // the word given at allocation; -1 once the node is freed
    char* text;            // source spelling; points at inlineText when at most 7 characters
    char inlineText[8];
    int32_t opcode;
    int32_t pushes;        // 1: the node pushes a new stack value
    CRPNOperand operand;
    int32_t derived;       // set on nodes the compiler inserted
    int32_t valueKind;     // 1 for digital state operands (opcodes 1 and 3)

    // Copies opcode, pushes, value kind, operand, text and derived mark of other. 0 or 15002.
    int CopyFrom(const CRPNNode& other);
    // Sets the text (inline when short). 0 or 15002 (the node then has no text).
    int SetText(const char* newText);
    // The state record of a stateful operation (PH, GD, SUM, DEL, RMS, AVG, LAST, MINR, MAXR, DELAY,
    // ADD), zeroed; LAST also gets its history of n entries (n: the constant node before it). 0 or 15002.
    int AllocateState();
    // Frees the state record (and the histories LAST and DELAY hang on it).
    void FreeState();
};

// The pooled intrusive list of a header's code.
class CRPNCodeList {
public:
    CRPNNode* head = nullptr;
    CRPNNode* tail = nullptr;
    int32_t nodeSize = static_cast<int32_t>(sizeof(CRPNNode));
    int32_t count = 0;
    int32_t insertMode = 2;      // 1: nodes are linked at the front; other values: at the back
    bool pooled = false;         // nodes come from blocks of blockNodes nodes, freed with the list
    int32_t blockNodes = 100;
    int32_t blockCount = 0;
    CRPNNode** blocks = nullptr;
    int32_t usedInLastBlock = 0;
    void (*destructor)(CRPNNode* node) = nullptr;

    CRPNCodeList() = default;
    CRPNCodeList(const CRPNCodeList&) = delete;
    CRPNCodeList& operator=(const CRPNCodeList&) = delete;
    ~CRPNCodeList() { FreeAll(); }

    // A zeroed node with its pool index word set, not linked; null when memory runs out.
    CRPNNode* NewNode(int32_t poolWord);
    // Links node at the front (insert mode 1) or at the back and counts it.
    void ListAddItem(CRPNNode* node);
    // Unlinks node, runs the destructor, marks it freed and frees it unless the list is pooled.
    void Remove(CRPNNode* node);
    // Runs the destructor once for every live node and frees every node and block.
    void FreeAll();
};

// Working record of the performance-function bridge (filled by the stored-result references).
struct CPerfContext {
    CANDoc* document = nullptr;
    int32_t curveRow = 0;
    class CRPNHeader* labelHeader = nullptr;
    CThread* run = nullptr;   // the run object, passed on to the performance functions
    int32_t caseIndex = 0;
    double value = 0;
    double foundX = 0;
    double foundY = 0;
    double thirdValue = 0;
    // Why a computation failed (15060), as the row's message says it after the row's text.
    std::string failure;
};

// Dialect under which comparisons and logic give the run's logic levels.
constexpr int32_t kRpnDialectDefault = kDialectAmbiguous;

class CRPNHeader {
public:
    CRPNHeader();
    virtual ~CRPNHeader();
    CRPNHeader(const CRPNHeader&) = delete;
    CRPNHeader& operator=(const CRPNHeader&) = delete;

    // Empties the header (code, sub-headers, locals, texts, compile words) so that it can be reused.
    void Clear();
    // Frees every code node; head, tail and count become 0.
    void FreeCode();

    // ---- code list ----
    // A zeroed node from the list (pool index word poolWord), not linked; null when out of memory.
    CRPNNode* NewNode(int32_t poolWord) { return code.NewNode(poolWord); }
    // A new node linked by the list's insertion mode (pool index word 42); null when out of memory.
    CRPNNode* AppendNode();
    // Unlinks and frees a node of this header's code.
    void RemoveNode(CRPNNode* node) { code.Remove(node); }
    // The node destructor of every header: frees the node's text and its state record.
    static void DestroyNode(CRPNNode* node);
    // Appends a prelude header that shares this header's pooling, run and complex mode, with its own
    // zeroed result block; null when memory runs out.
    CRPNHeader* AddPreludeHeader(int32_t blockNodes);

    // ---- queries ----
    bool HasLabelRef() const;
    bool HasFourierFunction() const;
    // The largest constant that stands just before a vector operation (opcode 131) anywhere in this
    // header's code or in its nested and prelude headers; 0 when there is none. A predecessor that is
    // not a constant carries no number and is passed over.
    int MaxIndexArgument() const;
    // 1 when other has as many code nodes and, node by node, the same operation codes and operand
    // words; else 0.
    int SameCode(const CRPNHeader& other) const;

    // ---- finishing passes ----
    // Replaces operations on constants by their results. 0 or the pending math error of the run.
    int FoldConstants();
    // Computes repeated subexpressions of long code once, in prelude headers. 0, 15002 or the
    // pending math error of the run.
    int ShareSubexpressions(int depth);
    // Writes the code as the digital simulator's delay table. 0 or 15002.
    int ToDigitalTable(CDigitalDelayTable& table, int constantMode) const;

    // ---- compiling texts (expr_compile.h has the compile object) ----
    // Compiles a text of run: its .DEFINE symbols substituted, stepping case stepCase (-1 none),
    // waveform names searched first in plotGroup and plotRow (-1 all). With errorText, an error is
    // not shown: its text without the severity prefix goes there and the result is 15055. 0, 15002
    // or 15055.
    int Compile(CExprRun* compileRun, const char* source, CWnd* dialogContext, CANDoc* document, int stepCase,
                int plotGroup, int plotRow, char** errorText, uint32_t messageFlags);
    // Compiles a text for the run's own use (top-level value kinds initialKinds; a plot row's add
    // DIFA and DIFD); errors are placed at where (file and line) when given. 0, 15002 or 15055.
    int CompileInRun(CExprRun* compileRun, const char* source, CWnd* dialogContext,
                     const CMessageSource* where = nullptr, uint32_t initialKinds = 0x840);
    // Moves the code list into target (whose own code is freed) and leaves this code list empty.
    void TakeCode(CRPNHeader& target);

    // ---- evaluation ----
    // Runs the code. guard: the math-error context to guard the evaluation with (null: no guard of
    // its own). result: receives the value, and only when the status is 0. store: the Fourier store
    // of a record or replay pass, or null. Returns 0, 15002, 15055, or 15060 with the message in
    // errorText.
    [[nodiscard]] int gettotal(CMathErrorContext* guard, CComplex* result, CFourierStore* store);

    // ---- running functions (expr/running_functions.h) ----
    // One state pass over the code: kind 4 history (headers with flags2 0x100), kind 1 breakpoints
    // (flags2 0x100 or flags 0x200000), kind 2 reset and any other kind commit (flags 0x200000 or
    // 0x80000, or flags2 0x40; with store). A header that does not qualify is not evaluated. 0 or
    // the evaluation's status.
    [[nodiscard]] int RunStatePass(int kind, CFourierStore* store);
    // Breakpoints of every STP(t) and IMPULSE(x) whose argument is a plain operand (headers with
    // flags 0x20000000 or 0x40000000). 0 or the first failing status.
    int AddStepBreakpoints();
    // New values for every random node of the opcode; a node two before GAUSS or AGAUSS gets a
    // pair with the node after it. Only headers whose flags2 name the opcode's kind are walked.
    void RefreshRandomNodes(int opcode);
    // Appends every RNDI node of the code (with its interval) to the table.
    void RegisterIntervalRandoms(std::vector<CIntervalRandom>& table);
    // Commits the running extremes (flags2 0x80): MINR nodes below, MAXR nodes above their
    // committed value take the current one.
    void CommitExtremes();

    // ---- fields ----
    CRPNCodeList code;
    std::vector<std::unique_ptr<CRPNHeader>> nested;    // SERIES/PROD bodies, DER operands, labels
    CExprRun* run = nullptr;
    int32_t dialect = kRpnDialectDefault;
    int32_t compilerWord1 = 0;
    std::vector<std::unique_ptr<CRPNHeader>> preludes;  // evaluated first, each into its preludeResult
    std::unique_ptr<CVirtualObject> nodeList;           // nodes the expression reads (on request)
    // A name pattern of the text (a device name followed by '@': every part whose name begins
    // with it) and the text with each occurrence written as "%s" (a '%' of its own as "%%").
    char* globalDesignator = nullptr;                   // owned
    char* designatorTemplate = nullptr;                 // owned
    CComplex* preludeResult = nullptr;                  // owned block where a prelude leaves its value
    int32_t perfCacheState = 0;
    char** localNames = nullptr;                        // owned names, localNameCount of them
    int32_t localNameCount = 0;
    double* localValues = nullptr;                      // owned; LOCALVAR nodes point into it
    int32_t localValueCount = 0;
    // The six compile words cleared together.
    int32_t flags = 0;
    int32_t flags2 = 0;
    int32_t valueKindAccumulator = 0;
    int32_t windowDepth = 0;
    int32_t compileWord5 = 0;
    int32_t compileWord6 = 0;
    int32_t caseIndex = 0;
    int32_t pointIndex = 0;
    int32_t perfCallCount = 0;
    uint8_t resetPass = 0;
    uint8_t statePass = 0;
    uint8_t breakpointPass = 0;
    uint8_t historyPass = 0;
    uint8_t degrees = 0;
    CPerfContext perfContext;
    char* errorText = nullptr;                          // owned: message of the last failure
    CANDoc* perfDocument = nullptr;
    const double* paramValues = nullptr;                // read by MODELPARAM; owned by the device
    double* perfXOut = nullptr;
    double* perfYOut = nullptr;
    CCTDoc* circuitDoc = nullptr;
    int32_t compilerWord2 = 0;
    uint8_t divideByZero = 0;
    uint8_t holdExtremes = 0;
    uint8_t compilerByte = 1;
    uint8_t complexMode = 0;
    uint8_t readsRunVariable = 0;
    int32_t smoothLimit = 0;
    double limitFraction = 0.1;
    int32_t referenceCount = 0;                          // of a prelude: reference nodes that read it
};

// A header followed by one word: the evaluated flag of a .ARRAY element, 0 when made.
class CRPNHeaderEx : public CRPNHeader {
public:
    CRPNHeaderEx() = default;
    int32_t extraWord = 0;
};

// Whether the store flags of a header ask for record and replay passes.
inline bool HasStoreFlags(const CRPNHeader& header)
{
    return (header.flags & 0x80000) != 0 || (header.flags2 & 0x40) != 0;
}

// First node of the operand that ends just before node, or null when it cannot be told.
CRPNNode* FindOperandStart(CRPNNode* node);
// Operations whose result may be complex for real arguments.
bool IsComplexOpcode(int opcode);
