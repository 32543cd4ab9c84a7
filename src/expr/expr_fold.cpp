// Finishing passes over a compiled code list: constant folding, shared subexpressions, the state
// records of the stateful operations, the operand-start walk and the digital delay table.
#include "expr/delay_table.h"
#include "expr/expr_run.h"
#include "expr/fp_flags.h"
#include "expr/rpn_header.h"
#include "expr/running_state.h"
#include "expr/special_functions.h"
#include "support/allocation.h"
#include "support/math_error.h"
#include "support/safe_math.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A size of 0 means that the operation has no state; AllocateState and FreeState both rely on
// this. The ring of kOpLast and the histories of kOpDelay are separate blocks and not part of the
// size.
size_t StateRecordSize(int opcode)
{
    switch (opcode) {
    case kOpPh:
        return sizeof(CPhaseState);
    case kOpGd:
        return sizeof(CGroupDelayState);
    case kOpSum:
        return sizeof(CSumState);
    case kOpDel:
        return sizeof(CDelState);
    case kOpRms:
    case kOpAvg:
        return sizeof(CAverageState);
    case kOpLast:
        return sizeof(CLastState);
    case kOpMinR:
    case kOpMaxR:
        return sizeof(CExtremeState);
    case kOpDelay:
        return sizeof(CDelayState);
    case kOpAddCurves:
        return sizeof(CAddState);
    default:
        return 0;
    }
}

namespace {

// Null becomes an empty string, because the result goes into std::string, which cannot be built
// from null.
const char* TextOf(const CRPNNode* node)
{
    return node->text ? node->text : "";
}

// Operations on one constant that folding replaces by their value.
bool FoldUnary(int opcode, double x, double& result)
{
    // False leaves the operation in the code for the evaluator; result is then not set.
    switch (opcode) {
    case kOpNeg:
        result = -x;
        return true;
    case kOpExp:
        result = SafeExp(x);
        return true;
    case kOpSin:
        result = std::sin(x);
        return true;
    case kOpCos:
        result = std::cos(x);
        return true;
    case kOpTanh:
        result = std::tanh(x);
        return true;
    case kOpInt:
        // A 32-bit result; values beyond it are left to the evaluator's own truncation.
        if (!(x > INT_MIN - 1.0 && x < INT_MAX + 1.0))
            return false;
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. The bounds above reach almost one
        // beyond the integer limits, since such values still truncate into range.
        result = static_cast<double>(static_cast<int32_t>(std::trunc(x)));
        return true;
    case kOpSqrt:
        // Written as a negated comparison so that NaN is refused along with negative values; the
        // logarithms below do the same and also refuse 0.
        if (!(x >= 0))
            return false;
        result = std::sqrt(x);
        return true;
    case kOpLn:
        if (!(x > 0))
            return false;
        result = std::log(x);
        return true;
    case kOpLog:
        if (!(x > 0))
            return false;
        result = std::log10(x);
        return true;
    default:
        return false;
    }
}

// Operations on two constants that folding replaces by their value.
bool FoldBinary(int opcode, double a, double b, double& result)
{
    switch (opcode) {
    case kOpAdd:
        result = a + b;
        return true;
    case kOpSub:
        result = a - b;
        return true;
    case kOpMul:
        result = a * b;
        return true;
    case kOpDivide:
        // A division by zero stays in the code, so it is met when the code runs and not here.
        if (b == 0)
            return false;
        result = a / b;
        return true;
    case kOpEqual:
        result = a == b ? 1.0 : 0.0;
        return true;
    case kOpPow:
        // A negative base folds only with an integer exponent: -8 to the power 3 folds, -8 to the
        // power 0.5 stays in the code.
        if (!(a >= 0) && !IsIntegerValue(b))
            return false;
        result = SafePow(a, b);
        return true;
    case kOpPwr:
        // The sign of the base is dropped first, so no exponent has to be refused: -2 and 3 give
        // 8.
        result = SafePow(std::fabs(a), b);
        return true;
    default:
        return false;
    }
}

// Compares the operands byte by byte, so 0.0 and -0.0 count as different, and two operations that
// own separate state records do not match. Texts are not compared.
bool SameNode(const CRPNNode& a, const CRPNNode& b)
{
    return a.opcode == b.opcode && a.pushes == b.pushes &&
           std::memcmp(&a.operand, &b.operand, sizeof a.operand) == 0;
}

// Products and quotients qualify only in code of more than 30 nodes. The caller passes the current
// count, so they can drop out during a pass as replacements shorten the code.
bool IsShareCandidate(int opcode, int codeCount)
{
    switch (opcode) {
    case kOpPow:
    case kOpExp:
    case kOpSqrt:
    case kOpTanh:
        return true;
    case kOpMul:
    case kOpDivide:
        return codeCount > 30;
    default:
        return false;
    }
}

} // namespace

// ---- state records ----

int CRPNNode::AllocateState()
{
    const size_t size = StateRecordSize(opcode);
    if (size == 0)
        return kStatusOk;
    unsigned char startMark = 0;
    // Before a state exists, the first operand byte carries marks for kOpSum: bit 1 for a given
    // start, bit 2 for summing over time. It is read here because the operand is overwritten
    // below.
    std::memcpy(&startMark, &operand, 1);

    void* record = MyCalloc(size);
    if (!record)
        return kStatusOutOfMemory;
    if (opcode == kOpSum) {
        static_cast<CSumState*>(record)->startGiven = startMark & 1;
        static_cast<CSumState*>(record)->overTime = (startMark & 2) != 0 ? 1 : 0;
    }
    if (opcode == kOpLast) {
        // The ring's length is the constant right before this node: 5 gives five entries, 2.7
        // gives two. Without a constant of at least 1 the record has no ring.
        const double n = prev && prev->opcode == kOpConst ? prev->operand.value : 0.0;
        if (n >= 1) {
            auto* ring = static_cast<CComplex*>(MyCalloc(sizeof(CComplex) * static_cast<size_t>(n)));
            // The operand is still untouched here, so after a failure the node does not point to
            // the freed record.
            if (!ring) {
                MyFree(record);
                return kStatusOutOfMemory;
            }
            static_cast<CLastState*>(record)->ring = ring;
        }
    }
    operand = CRPNOperand{};
    operand.address = record;
    // Marks the address as owned by this node; FreeState frees nothing without the mark.
    operand.spare = kOperandOwnsState;
    return kStatusOk;
}

void CRPNNode::FreeState()
{
    // Without the mark the operand may hold the start bits or nothing, and must not be taken for
    // an address.
    if (StateRecordSize(opcode) == 0 || operand.spare != kOperandOwnsState)
        return;
    // The inner blocks go before the record, which holds the only pointers to them used here.
    if (opcode == kOpLast) {
        if (auto* last = static_cast<CLastState*>(operand.address))
            MyFree(last->ring);
    } else if (opcode == kOpDelay) {
        if (auto* delay = static_cast<CDelayState*>(operand.address)) {
            MyFree(delay->timeHistory);
            MyFree(delay->valueHistory);
        }
    }
    MyFree(operand.address);
    // With address and mark cleared, a second call does nothing.
    operand.address = nullptr;
    operand.spare = 0;
}

// ---- operand starts ----

namespace {

enum class OperandRole { Operand, Binary, Unary, Other };

// Sorts opcodes by how many operands they take. What is not listed, such as kOpSin or an operation
// with state, is Other and ends the walk of FindOperandStart, so a subexpression containing it is
// not shared.
OperandRole RoleOf(int opcode)
{
    switch (opcode) {
    case kOpVarRef:
    case kOpCVarRef:
    case kOpConst:
    case kOpIVarRef:
    case kOpVNode:
    case kOpQState:
        return OperandRole::Operand;
    case kOpPow:
    case kOpAnd:
    case kOpOr:
    case kOpXor:
    case kOpLess:
    case kOpGreater:
    case kOpGreaterEqual:
    case kOpLessEqual:
    case kOpNotEqual:
    case kOpEqual:
    case kOpMul:
    case kOpDivide:
    case kOpAdd:
    case kOpSub:
    case kOpMax:
    case kOpExpl:
    case kOpExplp:
        return OperandRole::Binary;
    case kOpLn:
    case kOpExp:
    case kOpLog:
    case kOpSqrt:
    case kOpTilde:
    case kOpNeg:
    case kOpSinh:
    case kOpCosh:
    case kOpTanh:
    case kOpSech:
        return OperandRole::Unary;
    default:
        return OperandRole::Other;
    }
}

} // namespace

// Returns the first node of the last operand of node. In a b c * + the walk from + crosses *,
// which raises the missing operands to 2, then c and b, and returns b. Called again with b it
// returns a, the start of the first operand. Null means that no start was found.
CRPNNode* FindOperandStart(CRPNNode* node)
{
    if (!node)
        return nullptr;
    // Walking back, every binary operator opens one more operand to cross; a unary one none.
    int operandsMissing = 1;
    for (CRPNNode* p = node->prev; p; p = p->prev) {
        switch (RoleOf(p->opcode)) {
        case OperandRole::Operand:
            if (--operandsMissing == 0)
                return p;
            break;
        case OperandRole::Binary:
            ++operandsMissing;
            break;
        case OperandRole::Unary:
            break;
        case OperandRole::Other:
            // The number of operands is unknown here, so counting on could return a wrong start.
            return nullptr;
        }
    }
    return nullptr;
}

// ---- constant folding ----

namespace {

// The texts of folded constants, kept as trees of pieces until the pass ends and written once then.
// Spelling each fold's text at once would copy the whole text of a long chain of constants at every
// fold of it, which is quadratic in the length of the chain.
class FoldedTexts {
public:
    // left takes the text "(left op right)"; right is about to leave the code.
    void Binary(const CRPNNode* left, const CRPNNode* op, const CRPNNode* right)
    {
        Piece piece{Form::Infix, TextOf(op), PieceOf(left), PieceOf(right)};
        // Only after PieceOf(right) has used the entry. The node is about to be deleted, and its
        // address must not remain a key.
        pending_.erase(right);
        Attach(left, std::move(piece));
    }
    // operand takes the text "op(operand)", or "op operand" without blank for a unary minus.
    void Unary(const CRPNNode* op, const CRPNNode* operand)
    {
        Piece piece{op->opcode == kOpNeg ? Form::Prefix : Form::Call, TextOf(op), PieceOf(operand), -1};
        Attach(operand, std::move(piece));
    }
    // Gives every folded constant its text, in code order. 0 or 15002.
    int Write(CRPNCodeList& code) const
    {
        if (pending_.empty())
            return kStatusOk;
        std::string spelled;
        // Goes by the code and not by the map, whose order is arbitrary. Constants that were not
        // folded keep their text.
        for (CRPNNode* node = code.head; node; node = node->next) {
            const auto found = pending_.find(node);
            if (found == pending_.end())
                continue;
            spelled.clear();
            Spell(found->second, spelled);
            if (node->SetText(spelled.c_str()) != kStatusOk)
                return kStatusOutOfMemory;
        }
        return kStatusOk;
    }

private:
    enum class Form { Text, Infix, Call, Prefix };
    // first and second are indexes into pieces_, with -1 for none; pointers would go stale when
    // the vector grows.
    struct Piece {
        Form form;
        std::string text;  // Text: the spelling; otherwise the operation's text
        int first;
        int second;
    };

    int PieceOf(const CRPNNode* node)
    {
        // A constant that was folded before gives its tree, any other node a new leaf with its
        // present text. Node texts do not change until Write, so the leaf is still right then.
        const auto found = pending_.find(node);
        if (found != pending_.end())
            return found->second;
        pieces_.push_back(Piece{Form::Text, TextOf(node), -1, -1});
        return static_cast<int>(pieces_.size()) - 1;
    }
    void Attach(const CRPNNode* node, Piece&& piece)
    {
        // Replaces the node's earlier entry; the old tree lives on as a part of the new piece.
        pieces_.push_back(std::move(piece));
        pending_[node] = static_cast<int>(pieces_.size()) - 1;
    }
    // Appends the spelling of a piece; without recursion, since a chain nests as deep as it is long.
    void Spell(int root, std::string& out) const
    {
        struct Work {
            int piece;          // -1: the characters below
            const char* chars;
        };
        // The work still to do, last entry first: either a piece to spell or characters to append.
        std::vector<Work> work{{root, nullptr}};
        while (!work.empty()) {
            const Work next = work.back();
            work.pop_back();
            if (next.piece < 0) {
                out += next.chars;
                continue;
            }
            const Piece& piece = pieces_[static_cast<size_t>(next.piece)];
            const char* op = piece.text.c_str();
            switch (piece.form) {  // pushed in reverse order
            case Form::Text:
                out += piece.text;
                break;
            case Form::Infix:
                // The opening parenthesis is pushed last and so comes out first. For 2 3 + 4 * the
                // outer piece yields ((2+3)*4).
                work.insert(work.end(), {{-1, ")"}, {piece.second, nullptr}, {-1, op}, {piece.first, nullptr},
                                         {-1, "("}});
                break;
            case Form::Call:
                work.insert(work.end(), {{-1, ")"}, {piece.first, nullptr}, {-1, "("}, {-1, op}});
                break;
            case Form::Prefix:
                work.insert(work.end(), {{piece.first, nullptr}, {-1, op}});
                break;
            }
        }
    }

    std::vector<Piece> pieces_;
    std::unordered_map<const CRPNNode*, int> pending_;  // folded constants and their text
};

} // namespace

int CRPNHeader::FoldConstants()
{
    // FoldUnary takes angles in radians, so code in degrees is not folded at all. A single node
    // has nothing to fold.
    if (degrees || code.count == 1)
        return kStatusOk;
    // The caller's floating-point flags are set aside, so the error check at the end concerns the
    // folding and not earlier arithmetic.
    FPFlagsAside callerFlags(FPFlagsAside::kMathErrorFlags);

    // One walk from the head. After a fold the walk goes on after the folded constant: the nodes
    // before it are as they were when the walk passed them, so nothing there can fold now, and folds
    // cascade forward (2 3 + 4 * becomes one constant).
    int status = kStatusOk;
    try {
        FoldedTexts texts;
        int previous = 0;        // opcode of the node before the current one (0: none)
        int beforePrevious = 0;  // and of the node before that
        CRPNNode* node = code.head;
        while (node) {
            CRPNNode* folded = nullptr;
            double value = 0;
            if (previous == kOpConst) {
                CRPNNode* right = node->prev;
                CRPNNode* left = right->prev;
                // beforePrevious is tested first because left may be null; a constant there proves
                // that the node exists.
                if (beforePrevious == kOpConst &&
                    FoldBinary(node->opcode, left->operand.value, right->operand.value, value)) {
                    // The texts are taken before the nodes are removed, since Binary reads those
                    // of all three. left stays in the list and becomes the result.
                    texts.Binary(left, node, right);
                    code.Remove(node);
                    code.Remove(right);
                    left->operand.value = value;
                    // Two constants before a unary operation arrive here too, as FoldBinary
                    // refuses it: in 1 2 - with a unary minus, only the 2 is folded.
                    folded = left;
                } else if (FoldUnary(node->opcode, right->operand.value, value)) {
                    texts.Unary(node, right);
                    code.Remove(node);
                    right->operand.value = value;
                    folded = right;
                }
            }
            if (folded) {
                previous = kOpConst;
                // Read again from the list, because the removed nodes no longer count. After 1 2
                // with a unary minus has become 1 -2, a following + finds two constants and folds
                // to -1.
                beforePrevious = folded->prev ? folded->prev->opcode : 0;
                node = folded->next;
                continue;
            }
            beforePrevious = previous;
            previous = node->opcode;
            node = node->next;
        }
        // The code is changed first, the texts last: texts that cannot be made leave correct code.
        status = texts.Write(code);
    } catch (const std::bad_alloc&) {
        status = kStatusOutOfMemory;
    }
    // Out of memory is returned as it is, without asking for math errors.
    if (status != kStatusOk) {
        callerFlags.Restore();
        return status;
    }

    // Must come before Restore, while the flags are still those raised by the folding.
    status = math_geterror(RunHandleOf(run));
    callerFlags.Restore();
    return status;
}

// ---- shared subexpressions ----

namespace {

// Removes the nodes first .. last of a code list except last, which becomes a node that reads the
// prelude's result.
int ReplaceByReference(CRPNHeader& header, CRPNNode* first, CRPNNode* last, CRPNHeader& prelude)
{
    for (CRPNNode* node = first; node != last;) {
        // Read before the node is removed.
        CRPNNode* next = node->next;
        header.RemoveNode(node);
        node = next;
    }
    // Releases what the node holds, while the node itself keeps its place in the list. The caller
    // still steps back from it, so it is refilled and not replaced.
    CRPNHeader::DestroyNode(last);
    last->opcode = kOpCVarRef;
    last->pushes = 1;
    last->valueKind = 0;
    last->derived = 0;
    last->operand = CRPNOperand{};
    // Every reference to one prelude reads this same result. The address also forms the name,
    // which therefore differs between preludes.
    last->operand.address = prelude.preludeResult;
    char name[40];
    std::snprintf(name, sizeof name, "OptPtr%" PRIxPTR, reinterpret_cast<uintptr_t>(prelude.preludeResult));
    // kOpCVarRef reads a complex value, so the code around it must run in complex mode.
    header.complexMode = 1;
    ++prelude.referenceCount;
    return last->SetText(name);
}

} // namespace

// Finds repeated subexpressions, moves one copy into a prelude and lets each occurrence read its
// result. The walk goes from the tail to the head: in postfix an enclosing operation stands after
// its parts, so larger expressions are tried before the smaller ones inside them.
int CRPNHeader::ShareSubexpressions(int depth)
{
    FPFlagsAside callerFlags(FPFlagsAside::kMathErrorFlags);
    constexpr int kShortestSharedCode = 50;
    constexpr int kShortestSharedProduct = 11;

    // Code of fewer than 50 nodes skips the search, but its preludes are still visited below.
    CRPNNode* candidate = code.count >= kShortestSharedCode ? code.tail : nullptr;
    while (candidate) {
        const int opcode = candidate->opcode;
        if (!IsShareCandidate(opcode, code.count)) {
            candidate = candidate->prev;
            continue;
        }
        // One step back gives the start of the last operand, a second one the start of the first.
        // For a b pow these are b and then a, so the whole expression has length 3.
        CRPNNode* start = FindOperandStart(candidate);
        const bool binary = opcode == kOpPow || opcode == kOpMul || opcode == kOpDivide;
        if (start && binary)
            start = FindOperandStart(start);
        if (!start) {
            candidate = candidate->prev;
            continue;
        }
        int length = 1;
        for (const CRPNNode* node = start; node != candidate; node = node->next)
            ++length;
        if ((opcode == kOpMul || opcode == kOpDivide) && length < kShortestSharedProduct) {
            candidate = candidate->prev;
            continue;
        }

        CRPNHeader* prelude = nullptr;
        // The search starts just before the candidate, so an occurrence cannot overlap it.
        CRPNNode* position = start->prev;
        while (position) {
            int matched = 0;
            const CRPNNode* ours = candidate;
            CRPNNode* theirs = position;
            CRPNNode* theirFirst = nullptr;
            // Compares backward from the operation. As the candidate is a complete expression, a
            // run of the same nodes is one too.
            while (matched < length && theirs && SameNode(*ours, *theirs)) {
                ++matched;
                theirFirst = theirs;
                ours = ours->prev;
                theirs = theirs->prev;
            }
            if (matched < length) {
                position = position->prev;
                continue;
            }
            // Made at the first match only, so a candidate without a twin leaves no prelude
            // behind.
            if (!prelude) {
                prelude = AddPreludeHeader(length);
                if (!prelude)
                    return kStatusOutOfMemory;
                for (const CRPNNode* node = theirFirst;; node = node->next) {
                    CRPNNode* copy = prelude->AppendNode();
                    if (!copy || copy->CopyFrom(*node) != kStatusOk) {
                        preludes.pop_back();  // not referenced yet: the code stays as it was
                        return kStatusOutOfMemory;
                    }
                    if (node == position)
                        break;
                }
            }
            if (ReplaceByReference(*this, theirFirst, position, *prelude) != kStatusOk)
                return kStatusOutOfMemory;
            // position is now the reference node, so the search goes on before the replaced range
            // and matches do not overlap.
            position = position->prev;
        }
        // The candidate is replaced last because it was the pattern for all the comparisons above.
        if (prelude && ReplaceByReference(*this, start, candidate, *prelude) != kStatusOk)
            return kStatusOutOfMemory;
        candidate = candidate->prev;
    }

    // A prelude may itself hold repetitions. It gets the same pass, with the same minimum of 50
    // nodes.
    for (size_t i = 0; i < preludes.size(); ++i) {
        const int status = preludes[i]->ShareSubexpressions(depth + 1);
        if (status != kStatusOk)
            return status;
    }
    // Asked for before the caller's flags return, as in FoldConstants.
    const int status = math_geterror(RunHandleOf(run));
    callerFlags.Restore();
    return status;
}

// ---- the digital delay table ----

int CRPNHeader::ToDigitalTable(CDigitalDelayTable& table, int constantMode) const
{
    // Freed first, so empty code leaves an empty table and not the old one.
    table.Free();
    if (code.count <= 0)
        return kStatusOk;
    table.entries = static_cast<CDigitalDelayEntry*>(
        MyCalloc(sizeof(CDigitalDelayEntry) * static_cast<size_t>(code.count)));
    if (!table.entries)
        return kStatusOutOfMemory;
    // Set only once the entries exist, so a failed allocation does not leave a count without
    // entries.
    table.count = code.count;

    CDigitalDelayEntry* entry = table.entries;
    for (const CRPNNode* node = code.head; node; node = node->next, ++entry) {
        // Entries stand in code order, one for each node. Opcodes without a case below carry no
        // operand over.
        entry->opcode = node->opcode;
        switch (node->opcode) {
        case kOpDState:
        case kOpDigitalIndex1:
        case kOpDigitalIndex2:
            entry->index = node->operand.index;
            break;
        case kOpConst: {
            entry->opcode = kOpDigitalConst;
            const double value = node->operand.value;
            // The opcode is the same in both modes, so whoever reads the table must know which was
            // used: 3.7 is stored as the value 3.7 or as the index 3.
            if (constantMode == kDelayConstantsAsDoubles)
                entry->value = value;
            else
                entry->index = TruncToInt32(value);
            break;
        }
        case kOpDigitalDelay:
            entry->value = node->operand.value;
            break;
        default:
            break;
        }
    }
    return kStatusOk;
}
