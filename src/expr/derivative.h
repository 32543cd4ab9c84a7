// Symbolic differentiation of compiled expressions.
//
//   prepare   DER sub-expressions and shared subexpressions (prelude results) are copied in place of
//             their references, so that the code is one self-contained postfix list
//   refuse    code holding an operation that has no derivative (status 870)
//   build     a tree from the postfix code; IF, LIMIT and SUM are rewritten at once into sums of
//             products of comparisons
//   walk      the tree in post-order, one rule per operation; products, sums, differences and
//             quotients simplify while they are built (factors 0 and 1, terms 0)
//   finish    emit the result as code (then fold constants and share subexpressions), or print it
//
// Every use of an operand in a rewritten or derived expression is a fresh copy of its subtree, so the
// trees never share nodes. The nodes come from blocks of 100 that the CDerivative frees at the end;
// the number in use is bounded by the preference DerivativeSizeLimit (status 10591).
#pragma once
#include "expr/calculator_names.h"
#include "expr/rpn_header.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CExprRun;

// The identity of the value a variable reads. A node voltage is the entry of its node in the run's
// solution; a state reference the entry in the run's state vector; any other reference the address
// it reads. A reference by address into the run's solution or state vector is the same variable as
// the node voltage or state reference of that entry.
struct DerivVariable {
    enum Space : int32_t { kNone = 0, kAddress, kSolutionEntry, kStateEntry };
    Space space = kNone;
    uintptr_t key = 0;

    static DerivVariable Address(const void* address);
    static DerivVariable SolutionEntry(int32_t index);
    static DerivVariable StateEntry(int32_t index);
    bool IsSet() const { return space != kNone; }
    friend bool operator==(const DerivVariable&, const DerivVariable&) = default;
};

// The identity of the value a code node of header reads; kNone for nodes that read no variable.
DerivVariable DerivVariableOf(const CRPNNode& node, const CRPNHeader& header);
// Adds to entries, once each, the solution entries the code of header (and of its nested and
// prelude headers) reads.
void CollectSolutionEntries(const CRPNHeader& header, std::vector<int32_t>& entries);

enum DerivNodeKind : int32_t {
    kDerivConstant = 1,
    kDerivVariable = 2,
    kDerivUnary = 3,    // an operation with one argument
    kDerivBinary = 4,   // an operation with two arguments
    kDerivDigital = 6,  // a digital vector (BIN, OCT, DEC, HEX), kept whole as a leaf
};

// One node of a derivative tree. Links are threaded: next is the next sibling when threadFlag is 1
// and the parent when it is 0, so a post-order walk needs no stack; a root's next is null.
struct DerivNode {
    DerivVariable variable;         // variable leaves
    int32_t kind;
    int32_t opcode;
    double value;                   // constants
    DerivNode* firstChild;
    DerivNode* next;
    int32_t threadFlag;
    int32_t callStyle;              // 1: prints as NAME(a,b); 0: infix
    const CRPNNode* source;         // the code node the leaf or operation came from, or null
    const CRPNNode* sourceFirst;    // digital vectors: the first code node of their arguments
    DerivNode* derivative;          // during the walk: the derivative of a visited node
};

// One differentiation. Lives for one call; the node blocks are freed with it.
class CDerivative {
public:
    static constexpr int kBlockNodes = 100;

    CDerivative(CExprRun* run, int32_t dialect);
    ~CDerivative();
    CDerivative(const CDerivative&) = delete;
    CDerivative& operator=(const CDerivative&) = delete;

    // The first operation of code that can never be differentiated (Bessel functions, tables,
    // performance functions, SERIES and PROD, functions with a history, digital node states ...), or
    // null when there is none.
    static const CRPNNode* FindOperationWithoutRule(const CRPNHeader& code);

    // The tree of header's code (its last complete operand), or null with the status set: 870 for an
    // operation that cannot be built or malformed code, 10591, 15002.
    DerivNode* BuildTree(const CRPNHeader& header);
    // The derivative of tree with respect to variable, or null with the status set.
    DerivNode* DifferentiateTree(DerivNode* tree, const DerivVariable& variable);
    // Writes the tree as postfix code at the back of target's code. 0 or 15002.
    int EmitDerivative(const DerivNode* tree, CRPNHeader& target);
    // The tree as expression text.
    std::string PrintDerivTree(const DerivNode* tree) const;

    // ---- nodes; each returns null (status set) when an input is null or a node cannot be had ----
    DerivNode* Constant(double value, const CRPNNode* source = nullptr);
    DerivNode* Variable(const DerivVariable& variable, const CRPNNode* source);
    DerivNode* Unary(int opcode, DerivNode* argument, const CRPNNode* source = nullptr);
    DerivNode* Binary(int opcode, DerivNode* left, DerivNode* right, const CRPNNode* source = nullptr);
    DerivNode* Copy(const DerivNode* tree);
    // Simplifying constructors: a factor 0 gives 0 and a factor 1 the other factor; a term 0 gives the
    // other term; 0 - d gives -d; 0 / d gives 0 and d / 1 gives d; the negation of a constant is a
    // constant.
    DerivNode* Product(DerivNode* a, DerivNode* b);
    DerivNode* Sum(DerivNode* a, DerivNode* b);
    DerivNode* Difference(DerivNode* a, DerivNode* b);
    DerivNode* Quotient(DerivNode* a, DerivNode* b);
    DerivNode* Negation(DerivNode* a);

    int Status() const { return status_; }
    // The code node whose operation stopped the differentiation with 870, or null.
    const CRPNNode* FailedSource() const { return failedSource_; }
    int NodesInUse() const { return nodesInUse_; }
    // Trigonometric arguments and inverse-trigonometric results are in degrees.
    void SetDegrees(bool degrees) { degrees_ = degrees; }

private:
    DerivNode* NewNode(int32_t kind);
    void Fail(int status, const CRPNNode* source = nullptr);
    DerivNode* Rewrite(int opcode, DerivNode* a, DerivNode* b, DerivNode* c, const CRPNNode* source);
    DerivNode* Clamp(DerivNode* x, DerivNode* lo, DerivNode* hi);
    DerivNode* UnaryRule(const DerivNode* node, DerivNode* du);
    DerivNode* BinaryRule(const DerivNode* node, DerivNode* du, DerivNode* dv);
    DerivNode* PowerRule(const DerivNode* node, DerivNode* du, DerivNode* dv);
    DerivNode* Power(DerivNode* base, DerivNode* exponent, const CRPNNode* source = nullptr);

    CExprRun* run_;
    std::vector<DerivNode*> blocks_;  // blocks of kBlockNodes nodes
    int usedInLastBlock_ = kBlockNodes;
    int nodesInUse_ = 0;
    int sizeLimit_;
    int status_ = 0;
    const CRPNNode* failedSource_ = nullptr;
    int32_t dialect_;
    bool degrees_ = false;
};

// Writes into target (emptied first) the code of the derivative of source's code with respect to
// variable; target takes source's run and dialect. Returns 0, 870 when the code holds an operation
// without a rule, 10591 when the tree reaches the size limit, 15002. Target is left empty on failure.
int SetupDerivative(const CRPNHeader& source, CRPNHeader& target, const DerivVariable& variable);

// ---- differentiating an expression text ----

// What the text path asks of the expression compiler: compile text into header for run, quietly,
// with the analysis bits of mode and the value kinds, in the dialect; free names go into names.
struct DerivativeCompile {
    CExprRun* run;
    const char* text;
    CRPNHeader* header;
    CCalculatorNames* names;
    uint32_t mode;
    uint32_t valueKinds;
    int32_t dialect;
};
using DerivativeCompileFunction = int (*)(const DerivativeCompile& request);
// The compiler provides this; while it is null, DifferentiateExpression fails with 29901.
extern DerivativeCompileFunction g_compileForDerivative;

// Differentiates an expression text with respect to the variable named in variableName (when that is
// empty: the first free name of the text, else its first variable reference; the name chosen is
// written back). output receives the derivative as text, or a message. Returns 0; 870 with the
// message in output when the derivative cannot be formed (an operation without a rule, no valid
// variable); 10591 with an empty output when the derivative is too large for the size limit or for
// output; 15002; or the compile's own status with an empty output.
int DifferentiateExpression(CExprRun* run, const char* text, char* variableName, size_t nameSize, char* output,
                            size_t outputSize, int32_t dialect);
