#include "expr/derivative.h"

#include "expr/derivative_limit.h"
#include "expr/expr_symbols.h"
#include "expr/expr_run.h"
#include "support/allocation.h"
#include "support/bounded_text.h"
#include "support/math_error.h"
#include "support/message_table.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <numbers>

DerivativeCompileFunction g_compileForDerivative = nullptr;
int DerivativeSizeLimit = kDefaultDerivativeSizeLimit;

// ---- variables ----

DerivVariable DerivVariable::Address(const void* address)
{
    return address ? DerivVariable{kAddress, reinterpret_cast<uintptr_t>(address)} : DerivVariable{};
}

DerivVariable DerivVariable::SolutionEntry(int32_t index)
{
    return {kSolutionEntry, static_cast<uintptr_t>(static_cast<uint32_t>(index))};
}

DerivVariable DerivVariable::StateEntry(int32_t index)
{
    return {kStateEntry, static_cast<uintptr_t>(static_cast<uint32_t>(index))};
}

namespace {

// The index of address in the array of count elements of elementSize bytes at base, or -1.
int32_t EntryIndex(const void* address, const void* base, int32_t count, size_t elementSize)
{
    if (!base || count <= 0)
        return -1;
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    const uintptr_t b = reinterpret_cast<uintptr_t>(base);
    if (a < b || (a - b) % elementSize != 0 || (a - b) / elementSize >= static_cast<uintptr_t>(count))
        return -1;
    return static_cast<int32_t>((a - b) / elementSize);
}

DerivVariable VariableAtAddress(const void* address, const CExprRun* run)
{
    if (run) {
        int32_t entry = EntryIndex(address, run->realSolution, run->solutionCount, sizeof(double));
        if (entry < 0)
            entry = EntryIndex(address, run->complexSolution, run->solutionCount, sizeof(CComplex));
        if (entry >= 0)
            return DerivVariable::SolutionEntry(entry);
        entry = EntryIndex(address, run->stateVector, run->stateCount, sizeof(double));
        if (entry >= 0)
            return DerivVariable::StateEntry(entry);
    }
    return DerivVariable::Address(address);
}

} // namespace

DerivVariable DerivVariableOf(const CRPNNode& node, const CRPNHeader& header)
{
    switch (node.opcode) {
    case kOpVNode:
        return DerivVariable::SolutionEntry(node.operand.index);
    case kOpQState:
        return DerivVariable::StateEntry(node.operand.index);
    case kOpVarRef:
    case kOpCVarRef:
    case kOpIVarRef:
        return VariableAtAddress(node.operand.address, header.run);
    case kOpModelParam:
        return header.paramValues ? DerivVariable::Address(header.paramValues + node.operand.index) : DerivVariable{};
    case kOpB:
    case kOpH:
    case kOpBsi:
    case kOpHsi:
    case kOpLocalVar:
        return DerivVariable::Address(node.operand.address);
    default:
        if (node.opcode >= kOpCoreM && node.opcode <= kOpCoreHil)
            return DerivVariable::Address(node.operand.address);
        return {};
    }
}

void CollectSolutionEntries(const CRPNHeader& header, std::vector<int32_t>& entries)
{
    for (const CRPNNode* node = header.code.head; node; node = node->next) {
        const DerivVariable variable = DerivVariableOf(*node, header);
        if (variable.space != DerivVariable::kSolutionEntry)
            continue;
        const auto entry = static_cast<int32_t>(variable.key);
        if (std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(entry);
    }
    for (const auto& nested : header.nested)
        if (nested)
            CollectSolutionEntries(*nested, entries);
    for (const auto& prelude : header.preludes)
        if (prelude)
            CollectSolutionEntries(*prelude, entries);
}

// ---- the tree ----

namespace {

constexpr double kLog10OfE = 0.43429448190325176;

// The trigonometric and hyperbolic functions by name (580 to 603).
enum : int {
    kOpTan = kOpSin + 2, kOpCot, kOpSec, kOpCsc, kOpAcos = kOpAsin + 1, kOpAtn, kOpAcot, kOpAsec,
    kOpCoth = kOpTanh + 1, kOpCsch = kOpSech + 1, kOpAsinh, kOpAcosh, kOpAtanh, kOpAcoth, kOpAsech,
};
static_assert(kOpCsc == 585 && kOpAsec == 590 && kOpAsech == 602 && kOpAcsch == kOpAsech + 1);
constexpr uint64_t kHistoryUseBit = 0x200000;

// Opcodes 157 to 159 are forms of IF.
int EffectiveOpcode(int opcode)
{
    return opcode >= 157 && opcode <= 159 ? kOpIf : opcode;
}

bool IsConstant(const DerivNode* node, double value)
{
    return node && node->kind == kDerivConstant && node->value == value;
}

// Visits the subtree of root in post-order. The threaded links lead from the last child back to its
// parent, so no stack is needed; the walk ends at root without following root's own link.
template <typename Node, typename Visit>
void PostOrder(Node* root, Visit visit)
{
    Node* node = root;
    while (node->firstChild)
        node = node->firstChild;
    for (;;) {
        visit(node);
        if (node == root)
            return;
        if (node->threadFlag) {
            node = node->next;
            while (node->firstChild)
                node = node->firstChild;
        } else {
            node = node->next;
        }
    }
}

const char* TextOf(const CRPNNode* node)
{
    return node && node->text ? node->text : "";
}

// The power operators of the source text print infix.
bool IsInfixPowerText(const char* text)
{
    return std::strcmp(text, "^") == 0 || std::strcmp(text, "**") == 0;
}

int CallStyleOf(int opcode, const CRPNNode* source)
{
    if (opcode == kOpPow) {
        const char* text = TextOf(source);
        return *text && !IsInfixPowerText(text) ? 1 : 0;
    }
    return ExprOpcodeTakesArgs(opcode);
}

// The name under which an operation is printed and emitted.
std::string OperationName(const DerivNode& node)
{
    if (node.opcode == kOpPow) {
        const char* text = TextOf(node.source);
        return *text ? text : "^";
    }
    if (const char* name = GetExprOpcodeName(node.opcode))
        return name;
    return TextOf(node.source);
}

// The address of the value a reference reads, for naming it.
const void* ValueAddressOf(const CRPNNode& node, const CExprRun* run)
{
    switch (node.opcode) {
    case kOpVNode:
        if (run && run->realSolution && node.operand.index >= 0 && node.operand.index < run->solutionCount)
            return run->realSolution + node.operand.index;
        return nullptr;
    case kOpQState:
        if (run && run->stateVector && node.operand.index >= 0 && node.operand.index < run->stateCount)
            return run->stateVector + node.operand.index;
        return nullptr;
    case kOpConst:
    case kOpModelParam:
        return nullptr;
    default:
        return node.operand.address;
    }
}

// How a variable is named: its source text, else the memory variable that lives at its address.
std::string VariableName(const CRPNNode* source, CExprRun* run)
{
    if (*TextOf(source))
        return source->text;
    if (source)
        if (const char* name = FindExprVariableName(run, ValueAddressOf(*source, run)))
            return name;
    return "BadVar";
}

enum class Shape { Variable, Constant, Unary, Binary, Ternary, Digital };

Shape ShapeOf(const CRPNNode& node, int opcode)
{
    switch (opcode) {
    case kOpVarRef:
    case kOpCVarRef:
    case kOpIVarRef:
    case kOpVNode:
    case kOpQState:
        return Shape::Variable;
    case kOpConst:
    case kOpLabelRef:
        return Shape::Constant;
    case kOpSrcRef:
    case kOpNot:
    case kOpTilde:
    case kOpNeg:
        return Shape::Unary;
    case kOpBin:
        return Shape::Digital;
    default:
        break;
    }
    if (ExprOpcodeIsOperator(opcode))
        return Shape::Binary;
    switch (GetExprOpcodeMaxArgs(opcode)) {
    case 2:
        return Shape::Binary;
    case 3:
        return Shape::Ternary;
    default:
        return node.pushes ? Shape::Variable : Shape::Unary;
    }
}

double ConstantValueOf(const CRPNNode& node)
{
    return node.opcode == kOpConst ? node.operand.value : static_cast<double>(node.operand.index);
}

} // namespace

CDerivative::CDerivative(CExprRun* run, int32_t dialect)
    : run_(run), sizeLimit_(DerivativeSizeLimit), dialect_(dialect)
{
}

CDerivative::~CDerivative()
{
    for (DerivNode* block : blocks_)
        MyFree(block);
}

void CDerivative::Fail(int status, const CRPNNode* source)
{
    if (status_ == kStatusOk) {
        status_ = status;
        failedSource_ = source;
    }
}

DerivNode* CDerivative::NewNode(int32_t kind)
{
    if (status_ != kStatusOk)
        return nullptr;
    if (nodesInUse_ >= sizeLimit_) {
        Fail(kStatusDerivativeTooLarge);
        return nullptr;
    }
    if (usedInLastBlock_ >= kBlockNodes) {
        auto* block = static_cast<DerivNode*>(MyCalloc(sizeof(DerivNode) * kBlockNodes));
        if (!block) {
            Fail(kStatusOutOfMemory);
            return nullptr;
        }
        try {
            blocks_.push_back(block);
        } catch (const std::bad_alloc&) {
            MyFree(block);
            Fail(kStatusOutOfMemory);
            return nullptr;
        }
        usedInLastBlock_ = 0;
    }
    DerivNode* node = new (&blocks_.back()[usedInLastBlock_++]) DerivNode{};
    node->kind = kind;
    ++nodesInUse_;
    return node;
}

DerivNode* CDerivative::Constant(double value, const CRPNNode* source)
{
    DerivNode* node = NewNode(kDerivConstant);
    if (node) {
        node->opcode = kOpConst;
        node->value = value;
        node->source = source;
    }
    return node;
}

DerivNode* CDerivative::Variable(const DerivVariable& variable, const CRPNNode* source)
{
    DerivNode* node = NewNode(kDerivVariable);
    if (node) {
        node->variable = variable;
        node->opcode = source ? source->opcode : kOpVarRef;
        node->source = source;
    }
    return node;
}

DerivNode* CDerivative::Unary(int opcode, DerivNode* argument, const CRPNNode* source)
{
    if (!argument)
        return nullptr;
    DerivNode* node = NewNode(kDerivUnary);
    if (!node)
        return nullptr;
    node->opcode = opcode;
    node->source = source;
    node->callStyle = CallStyleOf(opcode, source);
    node->firstChild = argument;
    argument->next = node;
    argument->threadFlag = 0;
    return node;
}

DerivNode* CDerivative::Binary(int opcode, DerivNode* left, DerivNode* right, const CRPNNode* source)
{
    if (!left || !right)
        return nullptr;
    DerivNode* node = NewNode(kDerivBinary);
    if (!node)
        return nullptr;
    node->opcode = opcode;
    node->source = source;
    node->callStyle = CallStyleOf(opcode, source);
    node->firstChild = left;
    left->next = right;
    left->threadFlag = 1;
    right->next = node;
    right->threadFlag = 0;
    return node;
}

DerivNode* CDerivative::Copy(const DerivNode* tree)
{
    if (!tree || status_ != kStatusOk)
        return nullptr;
    std::vector<DerivNode*> built;
    PostOrder(tree, [&](const DerivNode* node) {
        if (status_ != kStatusOk)
            return;
        DerivNode* copy = NewNode(node->kind);
        if (!copy)
            return;
        copy->variable = node->variable;
        copy->opcode = node->opcode;
        copy->value = node->value;
        copy->callStyle = node->callStyle;
        copy->source = node->source;
        copy->sourceFirst = node->sourceFirst;
        if (node->kind == kDerivBinary) {
            DerivNode* right = built.back();
            built.pop_back();
            DerivNode* left = built.back();
            built.pop_back();
            copy->firstChild = left;
            left->next = right;
            left->threadFlag = 1;
            right->next = copy;
            right->threadFlag = 0;
        } else if (node->kind == kDerivUnary) {
            DerivNode* argument = built.back();
            built.pop_back();
            copy->firstChild = argument;
            argument->next = copy;
            argument->threadFlag = 0;
        }
        built.push_back(copy);
    });
    return status_ == kStatusOk ? built.back() : nullptr;
}

DerivNode* CDerivative::Product(DerivNode* a, DerivNode* b)
{
    if (!a || !b)
        return nullptr;
    if (IsConstant(a, 0) || IsConstant(b, 1))
        return a;
    if (IsConstant(b, 0) || IsConstant(a, 1))
        return b;
    return Binary(kOpMul, a, b);
}

DerivNode* CDerivative::Sum(DerivNode* a, DerivNode* b)
{
    if (!a || !b)
        return nullptr;
    if (IsConstant(a, 0))
        return b;
    if (IsConstant(b, 0))
        return a;
    return Binary(kOpAdd, a, b);
}

DerivNode* CDerivative::Difference(DerivNode* a, DerivNode* b)
{
    if (!a || !b)
        return nullptr;
    if (IsConstant(b, 0))
        return a;
    if (IsConstant(a, 0))
        return Negation(b);
    return Binary(kOpSub, a, b);
}

DerivNode* CDerivative::Quotient(DerivNode* a, DerivNode* b)
{
    if (!a || !b)
        return nullptr;
    if (IsConstant(a, 0) || IsConstant(b, 1))
        return a;
    return Binary(kOpDivide, a, b);
}

DerivNode* CDerivative::Negation(DerivNode* a)
{
    if (!a)
        return nullptr;
    if (a->kind == kDerivConstant) {
        a->value = a->value == 0 ? 0.0 : -a->value;
        a->source = nullptr;
        return a;
    }
    return Unary(kOpNeg, a);
}

DerivNode* CDerivative::Power(DerivNode* base, DerivNode* exponent, const CRPNNode* source)
{
    return Binary(kOpPow, base, exponent, source);
}

// ---- refusing and building ----

const CRPNNode* CDerivative::FindOperationWithoutRule(const CRPNHeader& code)
{
    for (const CRPNNode* node = code.code.head; node; node = node->next) {
        const int opcode = node->opcode;
        if (opcode == kOpSum)
            continue;
        const bool refused = opcode == kOpDNode || opcode == kOpTable ||
                             (opcode >= kOpPerfFirst && opcode <= kOpPerfLast) ||
                             (opcode >= kOpJ0 && opcode <= kOpSeries) || opcode == kOpProd ||
                             opcode == kOpLambertW || opcode == kOpArrayElem || opcode == kOpArrayRef;
        if (refused || (GetExprOpcodeUseBits(opcode) & kHistoryUseBit) != 0)
            return node;
    }
    return nullptr;
}

// ((x >= lo) AND (x <= hi)) x + (x < lo) lo + (x > hi) hi; takes x, lo and hi.
DerivNode* CDerivative::Clamp(DerivNode* x, DerivNode* lo, DerivNode* hi)
{
    DerivNode* inside =
        Binary(kOpAnd, Binary(kOpGreaterEqual2, Copy(x), Copy(lo)), Binary(kOpLessEqual2, Copy(x), Copy(hi)));
    DerivNode* below = Product(Binary(kOpLess2, Copy(x), Copy(lo)), lo);
    DerivNode* above = Product(Binary(kOpGreater2, Copy(x), Copy(hi)), hi);
    return Sum(Sum(Product(inside, x), below), above);
}

DerivNode* CDerivative::Rewrite(int opcode, DerivNode* a, DerivNode* b, DerivNode* c, const CRPNNode* source)
{
    switch (opcode) {
    case kOpIf: {
        // IF(c, a, b) = (c is true) a + (c is false) b, with the evaluator's test of the condition:
        // above the logic threshold in the SPICE3 dialect, else not 0.
        const bool logicLevels = dialect_ == kDialectSpice3;
        const double threshold = logicLevels && run_ ? run_->logicThreshold : 0.0;
        const int isTrue = logicLevels ? kOpGreater2 : kOpNotEqual;
        const int isFalse = logicLevels ? kOpLessEqual2 : kOpEqual;
        DerivNode* whenTrue = Product(Binary(isTrue, Copy(a), Constant(threshold)), b);
        DerivNode* whenFalse = Product(Binary(isFalse, a, Constant(threshold)), c);
        return Sum(whenTrue, whenFalse);
    }
    case kOpLimit: {
        DerivNode* lo = b;
        DerivNode* hi = c;
        if (lo->kind == kDerivConstant && hi->kind == kDerivConstant) {
            if (lo->value > hi->value)
                std::swap(lo, hi);
            return Clamp(a, lo, hi);
        }
        // The limits may come in either order: the evaluator clamps between the smaller and the larger.
        DerivNode* swapped = Clamp(Copy(a), Copy(hi), Copy(lo));
        DerivNode* ordered = Clamp(a, Copy(lo), Copy(hi));
        return Sum(Product(Binary(kOpGreater2, Copy(lo), Copy(hi)), swapped),
                   Product(Binary(kOpLessEqual2, lo, hi), ordered));
    }
    case kOpSum:
        return a;
    default:
        Fail(kStatusNoDerivativeRule, source);
        return nullptr;
    }
}

DerivNode* CDerivative::BuildTree(const CRPNHeader& header)
{
    struct Operand {
        DerivNode* tree;
        const CRPNNode* first;  // the first code node of the operand
    };
    std::vector<Operand> operands;
    const auto pop = [&](const CRPNNode* node) -> Operand {
        if (operands.empty()) {
            Fail(kStatusNoDerivativeRule, node);  // malformed code: an operation without its operands
            return {nullptr, nullptr};
        }
        Operand top = operands.back();
        operands.pop_back();
        return top;
    };

    try {
        for (const CRPNNode* node = header.code.head; node && status_ == kStatusOk; node = node->next) {
            const int opcode = EffectiveOpcode(node->opcode);
            switch (ShapeOf(*node, opcode)) {
            case Shape::Variable:
                operands.push_back({Variable(DerivVariableOf(*node, header), node), node});
                break;
            case Shape::Constant:
                operands.push_back({Constant(ConstantValueOf(*node), node), node});
                break;
            case Shape::Unary: {
                const Operand argument = pop(node);
                operands.push_back({Unary(opcode, argument.tree, node), argument.first});
                break;
            }
            case Shape::Binary: {
                const Operand right = pop(node);
                const Operand left = pop(node);
                operands.push_back({Binary(opcode, left.tree, right.tree, node), left.first});
                break;
            }
            case Shape::Ternary: {
                const Operand third = pop(node);
                const Operand second = pop(node);
                const Operand first = pop(node);
                if (status_ == kStatusOk)
                    operands.push_back({Rewrite(opcode, first.tree, second.tree, third.tree, node), first.first});
                break;
            }
            case Shape::Digital: {
                // The argument count is the operand on top; the vector is kept whole as a leaf.
                Operand count = pop(node);
                if (status_ != kStatusOk)
                    break;
                const double n = count.tree->kind == kDerivConstant ? count.tree->value : node->operand.index;
                if (!(n >= 0 && n <= static_cast<double>(operands.size()))) {
                    Fail(kStatusNoDerivativeRule, node);
                    break;
                }
                for (int i = 0; i < static_cast<int>(n); ++i)
                    count.first = pop(node).first;
                DerivNode* leaf = NewNode(kDerivDigital);
                if (leaf) {
                    leaf->opcode = kOpBin;
                    leaf->source = node;
                    leaf->sourceFirst = count.first;
                }
                operands.push_back({leaf, count.first});
                break;
            }
            }
            if (status_ == kStatusOk && !operands.back().tree)
                Fail(kStatusNoDerivativeRule, node);
        }
    } catch (const std::bad_alloc&) {
        Fail(kStatusOutOfMemory);
    }
    if (status_ == kStatusOk && operands.empty())
        Fail(kStatusNoDerivativeRule);
    return status_ == kStatusOk ? operands.back().tree : nullptr;
}

// ---- the rules ----

DerivNode* CDerivative::UnaryRule(const DerivNode* node, DerivNode* du)
{
    const DerivNode* u = node->firstChild;
    const int opcode = node->opcode;
    if (IsConstant(du, 0))
        return Constant(0);
    // Trigonometric functions of degrees and inverse ones giving degrees carry the conversion factor.
    const double toRadians = degrees_ ? std::numbers::pi / 180.0 : 1.0;
    const double toDegrees = degrees_ ? 180.0 / std::numbers::pi : 1.0;
    const auto square = [&](const DerivNode* x) { return Power(Copy(x), Constant(2)); };
    const auto root = [&](DerivNode* x) { return Power(x, Constant(0.5)); };
    const auto call = [&](int function) { return Unary(function, Copy(u)); };

    switch (opcode) {
    case kOpPh: case kOpGd:
    case kOpNot: case kOpSgn: case kOpTilde: case kOpStp: case kOpImpulse:
    case kOpFact: case kOpInt: case kOpNint: case kOpU:
        return Constant(0);
    case kOpRe:
    case kOpIm:
        // Both parts are linear in u.
        if (du->kind == kDerivConstant)
            return opcode == kOpRe ? du : Constant(0);
        return Unary(opcode, du);
    case kOpDb:
        // 20 LOG(|u|)
        return Product(Constant(20 * kLog10OfE), Quotient(du, Copy(u)));
    case kOpLn:
        return Quotient(du, Copy(u));
    case kOpExp:
        return Product(call(kOpExp), du);
    case kOpAbs:
    case kOpMag:  // of a real u: |u|
        return Product(Difference(Binary(kOpGreaterEqual2, Copy(u), Constant(0)),
                                  Binary(kOpLess2, Copy(u), Constant(0))),
                       du);
    case kOpLog:
        return Product(Constant(kLog10OfE), Quotient(du, Copy(u)));
    case kOpSqrt:
        return Product(du, Quotient(Constant(0.5), root(Copy(u))));
    case kOpNeg:
        return Negation(du);
    case kOpSin:
        return Product(Constant(toRadians), Product(call(kOpCos), du));
    case kOpCos:
        return Product(Constant(toRadians), Negation(Product(call(kOpSin), du)));
    case kOpTan:
        return Product(Constant(toRadians), Product(Power(call(kOpSec), Constant(2)), du));
    case kOpCot:
        return Product(Constant(toRadians), Negation(Product(Power(call(kOpCsc), Constant(2)), du)));
    case kOpSec:
        return Product(Constant(toRadians), Product(Product(call(kOpTan), call(kOpSec)), du));
    case kOpCsc:
        return Product(Constant(toRadians), Product(Negation(Product(call(kOpCot), call(kOpCsc))), du));
    case kOpAsin:
    case kOpAcos:
        return Product(Constant(toDegrees), Product(du, Quotient(Constant(opcode == kOpAsin ? 1 : -1),
                                                                 root(Difference(Constant(1), square(u))))));
    case kOpAtn:
    case kOpAcot:
        return Product(Constant(toDegrees), Product(du, Quotient(Constant(opcode == kOpAtn ? 1 : -1),
                                                                 Sum(Constant(1), square(u)))));
    case kOpAsec:
    case kOpAcsc:
        // 1 / (|u| sqrt(u^2 - 1)): the magnitude keeps the sign right for u < -1.
        return Product(Constant(toDegrees),
                       Product(du, Quotient(Constant(opcode == kOpAcsc ? -1 : 1),
                                            Product(call(kOpAbs), root(Difference(square(u), Constant(1)))))));
    case kOpSinh:
        return Product(call(kOpCosh), du);
    case kOpCosh:
        return Product(call(kOpSinh), du);
    case kOpTanh:
        return Product(Power(call(kOpSech), Constant(2)), du);
    case kOpCoth:
        return Product(Constant(-1), Product(Power(call(kOpCsch), Constant(2)), du));
    case kOpSech:
        return Product(Constant(-1), Product(du, Product(call(kOpSech), call(kOpTanh))));
    case kOpCsch:
        return Product(Constant(-1), Product(du, Product(call(kOpCsch), call(kOpCoth))));
    case kOpAsinh:
        return Product(du, Quotient(Constant(1), root(Sum(square(u), Constant(1)))));
    case kOpAcosh:
        return Product(du, Quotient(Constant(1), root(Difference(square(u), Constant(1)))));
    case kOpAtanh:
        return Product(du, Quotient(Constant(1), Difference(Constant(1), square(u))));
    case kOpAcoth:
        return Product(du, Quotient(Constant(-1), Difference(square(u), Constant(1))));
    case kOpAsech:
        return Product(du, Quotient(Constant(-1), Product(Copy(u), root(Difference(Constant(1), square(u))))));
    case kOpAcsch:
        // -1 / (|u| sqrt(1 + u^2)): the magnitude keeps the sign right for u < 0.
        return Product(du, Quotient(Constant(-1), Product(call(kOpAbs), root(Sum(Constant(1), square(u))))));
    case kOpURamp:
        return Product(Binary(kOpGreaterEqual2, Copy(u), Constant(0)), du);
    default:
        Fail(kStatusNoDerivativeRule, node->source);
        return nullptr;
    }
}

// u^v: du v u^(v-1) + u^v ln(u) dv, each term only when its derivative is not 0; a constant exponent
// gives v - 1 as a constant. PWR (|u|^v) and PWRS (sign(u) |u|^v) keep their own forms so that
// negative bases stay real.
DerivNode* CDerivative::PowerRule(const DerivNode* node, DerivNode* du, DerivNode* dv)
{
    const DerivNode* u = node->firstChild;
    const DerivNode* v = u->next;
    const int opcode = node->opcode;
    const CRPNNode* source = node->source;
    const auto power = [&](DerivNode* base, DerivNode* exponent) {
        return opcode == kOpPow ? Power(base, exponent, source) : Binary(kOpPwr, base, exponent);
    };

    DerivNode* byBase = Constant(0);
    if (!IsConstant(du, 0)) {
        DerivNode* lowered = v->kind == kDerivConstant ? Constant(v->value - 1) : Difference(Copy(v), Constant(1));
        byBase = Product(Product(du, Copy(v)), power(Copy(u), lowered));
        if (opcode == kOpPwr)
            byBase = Product(byBase, Unary(kOpSgn, Copy(u)));
    }
    DerivNode* byExponent = Constant(0);
    if (!IsConstant(dv, 0)) {
        DerivNode* logBase = opcode == kOpPow ? Unary(kOpLn, Copy(u)) : Unary(kOpLn, Unary(kOpAbs, Copy(u)));
        DerivNode* whole = opcode == kOpPow ? Power(Copy(u), Copy(v), source) : Binary(opcode, Copy(u), Copy(v));
        byExponent = Product(Product(whole, logBase), dv);
    }
    return Sum(byBase, byExponent);
}

DerivNode* CDerivative::BinaryRule(const DerivNode* node, DerivNode* du, DerivNode* dv)
{
    const DerivNode* u = node->firstChild;
    const DerivNode* v = u->next;
    switch (node->opcode) {
    case kOpPow:
    case kOpPwr:
    case kOpPwrs:
        return PowerRule(node, du, dv);
    case kOpMod:
        // fmod(u, v) = u - INT(u / v) v
        return Difference(du, Product(Unary(kOpInt, Binary(kOpDivide, Copy(u), Copy(v))), dv));
    case kOpDiv:
    case kOpAnd: case kOpOr: case kOpXor:
    case kOpLess: case kOpGreater: case kOpGreaterEqual: case kOpLessEqual: case kOpNotEqual: case kOpEqual:
    case kOpLess2: case kOpGreater2: case kOpGreaterEqual2: case kOpLessEqual2:
    case kOpAmpersand: case kOpCaret: case kOpBar:
    case kOpNand: case kOpNor:
        return Constant(0);
    case kOpMul:
        return Sum(Product(du, Copy(v)), Product(Copy(u), dv));
    case kOpAdd:
        return Sum(du, dv);
    case kOpSub:
        return Difference(du, dv);
    case kOpDivide:
        if (u->kind == kDerivVariable && v->kind == kDerivVariable && u->variable.IsSet() && u->variable == v->variable)
            return Constant(0);
        return Difference(Quotient(du, Copy(v)), Quotient(Product(Copy(u), dv), Power(Copy(v), Constant(2))));
    case kOpMin:
        return Sum(Product(Binary(kOpLess2, Copy(u), Copy(v)), du), Product(Binary(kOpLess2, Copy(v), Copy(u)), dv));
    case kOpMax:
        return Sum(Product(Binary(kOpGreater2, Copy(u), Copy(v)), du),
                   Product(Binary(kOpGreater2, Copy(v), Copy(u)), dv));
    case kOpExpl: {
        // Above the knee EXPL is exp(v) (1 + u - v), which also moves with v.
        DerivNode* byX = Product(Binary(kOpExplp, Copy(u), Copy(v)), du);
        DerivNode* byKnee = Constant(0);
        if (!IsConstant(dv, 0))
            byKnee = Product(Product(Product(Binary(kOpGreater2, Copy(u), Copy(v)), Unary(kOpExp, Copy(v))),
                                     Difference(Copy(u), Copy(v))),
                             dv);
        return Sum(byX, byKnee);
    }
    case kOpExplp: {
        // EXPLP is exp(min(u, v)).
        DerivNode* byX = Product(Product(Binary(kOpGreaterEqual2, Copy(v), Copy(u)), Unary(kOpExp, Copy(u))), du);
        DerivNode* byKnee = Constant(0);
        if (!IsConstant(dv, 0))
            byKnee = Product(Product(Binary(kOpGreater2, Copy(u), Copy(v)), Unary(kOpExp, Copy(v))), dv);
        return Sum(byX, byKnee);
    }
    default:
        Fail(kStatusNoDerivativeRule, node->source);
        return nullptr;
    }
}

DerivNode* CDerivative::DifferentiateTree(DerivNode* tree, const DerivVariable& variable)
{
    if (!tree || status_ != kStatusOk)
        return nullptr;
    // An address inside the run's solution or state vector names the entry, as the leaves do.
    const DerivVariable wanted =
        variable.space == DerivVariable::kAddress
            ? VariableAtAddress(reinterpret_cast<const void*>(variable.key), run_)
            : variable;
    try {
        PostOrder(tree, [&](DerivNode* node) {
            if (status_ != kStatusOk)
                return;
            DerivNode* derivative = nullptr;
            switch (node->kind) {
            case kDerivVariable:
                derivative = Constant(node->variable.IsSet() && node->variable == wanted ? 1 : 0);
                break;
            case kDerivUnary: {
                DerivNode* u = node->firstChild;
                derivative = UnaryRule(node, u->derivative);
                u->derivative = nullptr;
                break;
            }
            case kDerivBinary: {
                DerivNode* u = node->firstChild;
                DerivNode* v = u->next;
                derivative = BinaryRule(node, u->derivative, v->derivative);
                u->derivative = v->derivative = nullptr;
                break;
            }
            default:  // constants and digital vectors
                derivative = Constant(0);
                break;
            }
            if (!derivative)
                Fail(kStatusNoDerivativeRule, node->source);
            node->derivative = derivative;
        });
    } catch (const std::bad_alloc&) {
        Fail(kStatusOutOfMemory);
    }
    if (status_ != kStatusOk)
        return nullptr;
    DerivNode* result = tree->derivative;
    tree->derivative = nullptr;
    return result;
}

// ---- emitting and printing ----

int CDerivative::EmitDerivative(const DerivNode* tree, CRPNHeader& target)
{
    int status = kStatusOk;
    const auto append = [&]() -> CRPNNode* {
        CRPNNode* node = target.AppendNode();
        if (!node)
            status = kStatusOutOfMemory;
        return node;
    };
    const auto copyCode = [&](const CRPNNode& from) {
        CRPNNode* node = append();
        if (node && node->CopyFrom(from) != kStatusOk)
            status = kStatusOutOfMemory;
        if (node && IsComplexOpcode(node->opcode))
            target.complexMode = 1;
    };

    PostOrder(tree, [&](const DerivNode* node) {
        if (status != kStatusOk)
            return;
        switch (node->kind) {
        case kDerivConstant: {
            CRPNNode* code = append();
            if (!code)
                return;
            char numberText[100];
            std::snprintf(numberText, sizeof numberText, "%.16G", node->value);
            code->opcode = kOpConst;
            code->pushes = 1;
            code->operand.value = node->value;
            if (code->SetText(numberText) != kStatusOk)
                status = kStatusOutOfMemory;
            break;
        }
        case kDerivVariable:
            copyCode(*node->source);
            break;
        case kDerivDigital:
            for (const CRPNNode* from = node->sourceFirst; from && status == kStatusOk; from = from->next) {
                copyCode(*from);
                if (from == node->source)
                    break;
            }
            break;
        default: {
            CRPNNode* code = append();
            if (!code)
                return;
            code->opcode = node->opcode;
            if (code->SetText(OperationName(*node).c_str()) != kStatusOk)
                status = kStatusOutOfMemory;
            if (IsComplexOpcode(node->opcode))
                target.complexMode = 1;
            break;
        }
        }
    });
    return status;
}

namespace {

int PrecedenceOf(const DerivNode* node)
{
    switch (node->kind) {
    case kDerivUnary:
        return 6;
    case kDerivBinary:
        break;
    default:
        return 0;
    }
    switch (node->opcode) {
    case kOpAnd:
    case kOpLess: case kOpGreater: case kOpGreaterEqual: case kOpLessEqual: case kOpNotEqual: case kOpEqual:
    case kOpLess2: case kOpGreater2: case kOpGreaterEqual2: case kOpLessEqual2:
        return 1;
    case kOpAdd:
    case kOpSub:
        return 2;
    case kOpMul:
    case kOpDivide:
        return 3;
    default:
        return 4;
    }
}

std::string ConstantText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

std::string CDerivative::PrintDerivTree(const DerivNode* tree) const
{
    // Pieces to write, last first: a node to print, or a literal text.
    struct Piece {
        const DerivNode* node;
        std::string text;
    };
    std::string out;
    std::vector<Piece> pending;
    if (tree)
        pending.push_back({tree, {}});
    while (!pending.empty()) {
        Piece piece = std::move(pending.back());
        pending.pop_back();
        const DerivNode* node = piece.node;
        if (!node) {
            out += piece.text;
            continue;
        }
        switch (node->kind) {
        case kDerivConstant:
            out += ConstantText(node->value);
            break;
        case kDerivVariable:
        case kDerivDigital:
            out += VariableName(node->source, run_);
            break;
        case kDerivUnary:
            out += OperationName(*node) + "(";
            pending.push_back({nullptr, ")"});
            pending.push_back({node->firstChild, {}});
            break;
        default: {
            const DerivNode* left = node->firstChild;
            const DerivNode* right = left->next;
            const std::string name = OperationName(*node);
            if (node->callStyle) {
                out += name + "(";
                pending.push_back({nullptr, ")"});
                pending.push_back({right, {}});
                pending.push_back({nullptr, ","});
                pending.push_back({left, {}});
                break;
            }
            const int precedence = PrecedenceOf(node);
            const bool wrapLeft = left->kind == kDerivBinary && PrecedenceOf(left) < precedence;
            const bool wrapRight = right->kind == kDerivBinary && PrecedenceOf(right) <= precedence;
            const bool word = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0]));
            if (wrapRight)
                pending.push_back({nullptr, ")"});
            pending.push_back({right, {}});
            pending.push_back({nullptr, (word ? " " + name + " " : name) + (wrapRight ? "(" : "")});
            if (wrapLeft)
                pending.push_back({nullptr, ")"});
            pending.push_back({left, {}});
            if (wrapLeft)
                out += "(";
            break;
        }
        }
    }
    return out;
}

// ---- preparing code ----

namespace {

const CRPNHeader* PreludeReadAt(const CRPNHeader& header, const void* address)
{
    for (const auto& prelude : header.preludes)
        if (prelude && prelude->preludeResult && prelude->preludeResult == address)
            return prelude.get();
    return nullptr;
}

// Appends from's code to into, with a DER sub-expression (its index, then DER) replaced by the code of
// the nested header and a read of a prelude result by the prelude's code.
int AppendInlined(CRPNHeader& into, const CRPNHeader& from)
{
    for (const CRPNNode* node = from.code.head; node; node = node->next) {
        if (node->opcode == kOpLabelRef && node->next && node->next->opcode == kOpDer) {
            const int32_t index = node->operand.index;
            if (index >= 0 && static_cast<size_t>(index) < from.nested.size() && from.nested[index]) {
                if (const int status = AppendInlined(into, *from.nested[index]))
                    return status;
                node = node->next;
                continue;
            }
        }
        if (node->opcode == kOpCVarRef) {
            if (const CRPNHeader* prelude = PreludeReadAt(from, node->operand.address)) {
                if (const int status = AppendInlined(into, *prelude))
                    return status;
                continue;
            }
        }
        CRPNNode* copy = into.AppendNode();
        if (!copy || copy->CopyFrom(*node) != kStatusOk)
            return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// The code to differentiate: header itself, or prepared when header has sub-expressions or preludes.
int PrepareCode(const CRPNHeader& header, CRPNHeader& prepared, const CRPNHeader*& code)
{
    code = &header;
    if (header.nested.empty() && header.preludes.empty())
        return kStatusOk;
    prepared.run = header.run;
    prepared.dialect = header.dialect;
    prepared.paramValues = header.paramValues;
    prepared.degrees = header.degrees;
    code = &prepared;
    return AppendInlined(prepared, header);
}

} // namespace

int SetupDerivative(const CRPNHeader& source, CRPNHeader& target, const DerivVariable& variable)
{
    int status = kStatusOk;
    try {
        target.Clear();
        target.code.insertMode = 2;
        target.run = source.run;
        target.dialect = source.dialect;
        target.degrees = source.degrees;
        target.paramValues = source.paramValues;
        target.complexMode = 0;  // set again by the operations written that may give complex values

        CRPNHeader prepared;
        const CRPNHeader* code = nullptr;
        status = PrepareCode(source, prepared, code);
        if (status == kStatusOk && CDerivative::FindOperationWithoutRule(*code))
            status = kStatusNoDerivativeRule;
        if (status == kStatusOk) {
            CDerivative derivative(source.run, source.dialect);
            derivative.SetDegrees(source.degrees != 0);
            DerivNode* result = derivative.DifferentiateTree(derivative.BuildTree(*code), variable);
            status = result ? derivative.EmitDerivative(result, target) : derivative.Status();
        }
        if (status == kStatusOk)
            status = target.FoldConstants();
        if (status == kStatusOk)
            status = target.ShareSubexpressions(0);
    } catch (int thrown) {
        status = thrown;
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    } catch (std::exception& e) {
        TraceException(e, "SetupDerivative");
        target.Clear();
        throw;
    }
    if (status != kStatusOk)
        target.Clear();
    return status;
}

// ---- differentiating a text ----

namespace {

bool IsReferenceOpcode(int opcode)
{
    return opcode == kOpVarRef || opcode == kOpCVarRef || opcode == kOpIVarRef || opcode == kOpVNode ||
           opcode == kOpQState;
}

// A table text with its one "%s" filled (the argument is never used as a format).
std::string MessageWith(int id, const char* argument)
{
    const char* format = FindMessageText(id);
    std::string text = format ? format : "";
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument ? argument : "");
    return text;
}

void WriteOutput(char* output, size_t outputSize, const std::string& text)
{
    if (output && outputSize > 0)
        str_ncpy(output, outputSize, text.c_str());
}

uint32_t CompileModeOf(const CExprRun* run)
{
    constexpr uint32_t kNoAnalysisBit = 0x100;
    const int kind = RunAnalysisKind(run);
    if (!run || (!run->realSolution && !run->complexSolution) || kind < 0 || kind >= 32)
        return kNoAnalysisBit;
    return 1u << kind;
}

// The variable that name stands for: a free name of the text, or else a reference the name compiles
// to on its own (a single code node); none when it is neither.
DerivVariable FindDerivativeVariable(const DerivativeCompile& base, const std::string& name)
{
    const int slot = base.names->Find(name.c_str());
    if (slot >= 0)
        return DerivVariable::Address(&base.names->values[slot]);
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CRPNHeader alone;
    DerivativeCompile request = base;
    request.text = upper.c_str();
    request.header = &alone;
    if (g_compileForDerivative(request) != kStatusOk || alone.code.count != 1 ||
        !IsReferenceOpcode(alone.code.head->opcode))
        return {};
    return DerivVariableOf(*alone.code.head, alone);
}

// The status of a failed differentiation, with the message of an operation that has no rule.
int FailedDerivative(const CDerivative& derivative, char* output, size_t outputSize)
{
    if (derivative.Status() == kStatusNoDerivativeRule)
        WriteOutput(output, outputSize, MessageWith(kStatusNoDerivativeRule, TextOf(derivative.FailedSource())));
    return derivative.Status();
}

int DifferentiateText(CExprRun* run, const char* text, char* variableName, size_t nameSize, char* output,
                      size_t outputSize, int32_t dialect)
{

    CCalculatorNames names;
    CRPNHeader header;
    const DerivativeCompile request{run, text ? text : "", &header, &names, CompileModeOf(run),
                                    CCalculatorNames::kAnalogKind, dialect};
    if (const int status = g_compileForDerivative(request))
        return status;

    CRPNHeader prepared;
    const CRPNHeader* code = nullptr;
    if (const int status = PrepareCode(header, prepared, code))
        return status;
    if (const CRPNNode* refused = CDerivative::FindOperationWithoutRule(*code)) {
        WriteOutput(output, outputSize, MessageWith(kStatusNoDerivativeRule, TextOf(refused)));
        return kStatusNoDerivativeRule;
    }

    CDerivative derivative(run, dialect);
    derivative.SetDegrees(header.degrees != 0);
    DerivNode* tree = derivative.BuildTree(*code);
    if (!tree)
        return FailedDerivative(derivative, output, outputSize);

    std::string name = variableName ? variableName : "";
    if (name.empty()) {
        if (const char* first = names.FirstName()) {
            name = first;
        } else {
            for (const CRPNNode* node = code->code.head; node; node = node->next)
                if (IsReferenceOpcode(node->opcode)) {
                    name = VariableName(node, run);
                    break;
                }
        }
        if (variableName && nameSize > 0)
            str_ncpy(variableName, nameSize, name.c_str());
    }
    const DerivVariable variable = name.empty() ? DerivVariable{} : FindDerivativeVariable(request, name);
    if (!variable.IsSet()) {
        WriteOutput(output, outputSize,
                    name.empty() ? MessageWith(kMsgNoDerivativeVariable, nullptr)
                                 : MessageWith(kMsgInvalidDerivativeVariable, name.c_str()));
        return kStatusNoDerivativeRule;
    }

    DerivNode* result = derivative.DifferentiateTree(tree, variable);
    if (!result)
        return FailedDerivative(derivative, output, outputSize);
    const std::string printed = derivative.PrintDerivTree(result);
    // A derivative cut to the buffer would be a different formula.
    if (!output || printed.size() >= outputSize)
        return kStatusDerivativeTooLarge;
    WriteOutput(output, outputSize, printed);
    return kStatusOk;
}

} // namespace

int DifferentiateExpression(CExprRun* run, const char* text, char* variableName, size_t nameSize, char* output,
                            size_t outputSize, int32_t dialect)
{
    WriteOutput(output, outputSize, "");
    if (!g_compileForDerivative)
        return kStatusNotAvailableYet;
    int status = kStatusOk;
    try {
        status = DifferentiateText(run, text, variableName, nameSize, output, outputSize, dialect);
    } catch (int thrown) {
        status = thrown;
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    if (status != kStatusOk && status != kStatusNoDerivativeRule)
        WriteOutput(output, outputSize, "");
    return status;
}
