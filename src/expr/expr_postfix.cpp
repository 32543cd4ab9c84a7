// The checks and conversions after the translation: conditionals into IF, Fourier variants and the
// running-window depth, the syntax check, caret operators, the postfix conversion into the header's
// code list and the header's last flags.
#include "expr/expr_scan.h"
#include "support/allocation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Slot 0 of the operator stack stays unused, so an expression may have 149 items waiting at once;
// one more gives error 10431.
constexpr int kMaxOperatorStack = 149;
// Level 0 stands for the text outside all parentheses, which leaves 199 nested levels with a
// marker of their own.
constexpr int kCaretLevels = 200;

bool IsOpen(const CExprItem& item)
{
    return item.opcode == kOpOpenParen;
}

bool IsClose(const CExprItem& item)
{
    return item.opcode == kOpCloseParen;
}

bool IsWindowOpcode(int opcode)
{
    return opcode == kOpPh || opcode == kOpGd || (opcode >= kOpSum && opcode <= kOpAvg) || opcode == kOpLast;
}

bool IsFourierOpcode(int opcode)
{
    return opcode >= kOpFourierFirst && opcode <= kOpFourierSecondLast;
}

// The index of the ')' that closes the argument list opened right after index; -1 when none.
int ClosingParen(const CExprItem* items, int count, int index)
{
    if (index + 1 >= count || !IsOpen(items[index + 1]))
        return -1;
    int depth = 0;
    for (int i = index + 1; i < count; ++i) {
        // The scan starts on the '(' itself, so depth is at least 1 when the first ')' is met. The
        // decrement sits in the condition and runs for ')' items alone.
        if (IsOpen(items[i]))
            ++depth;
        else if (IsClose(items[i]) && --depth == 0)
            return i;
    }
    return -1;
}

// The depth of the window call at index. Every call nested in it is measured too, and a call is
// nested in all the calls around it: `measured` keeps each call's depth so that it is measured once
// (measuring again for each enclosing call doubled the work with every level).
int MeasureWindowCall(const CExprItem* items, int count, int index, std::vector<int>& measured)
{
    // The reference stays valid through the recursion below because the vector has its full size
    // from the start and never grows.
    int& known = measured[static_cast<size_t>(index)];
    if (known >= 0)
        return known;
    const int close = ClosingParen(items, count, index);
    // Without a closed argument list there is nothing to look into, and the call counts as one
    // level.
    if (close < 0)
        return known = 1;
    const bool last = items[index].opcode == kOpLast;
    int deepest = 0;
    // Starts behind the '('. Calls at every nesting level in the argument list are visited, and
    // the deepest one decides: in SUM(SUM(x)) the inner call gives 1 and the outer one 2.
    for (int i = index + 2; i < close; ++i)
        if (IsWindowOpcode(items[i].opcode))
            deepest = std::max(deepest, MeasureWindowCall(items, count, i, measured));
    if (last) {
        // The history of LAST(expr, n) is n points deep.
        const CExprItem& n = items[close - 1];
        // LAST(SUM(x), 5) gives 1 + 5 = 6. A fraction is cut off, so 2.7 counts as 2. If the item
        // before the ')' is no constant, or lies outside this range, the call adds one level like
        // the others.
        if (n.opcode == kOpConst && n.operand.value >= 1 && n.operand.value < 1e6)
            return known = deepest + static_cast<int>(n.operand.value);
    }
    return known = deepest + 1;
}

} // namespace

int CountWindowDepth(const CExprItem* items, int count, int start)
{
    // -1 means not measured yet. A negative count gives an empty vector, and the loop below does
    // not run.
    std::vector<int> measured(static_cast<size_t>(std::max(count, 0)), -1);
    int depth = 0;
    // Calls side by side do not add up; the deepest call sets the result.
    for (int i = std::max(start, 0); i < count; ++i)
        if (IsWindowOpcode(items[i].opcode))
            depth = std::max(depth, MeasureWindowCall(items, count, i, measured));
    return depth;
}

// ---- conditionals ----

namespace {

// The item list while the conditionals are converted: the items stay where they are and the order
// refers to them (index >= 0) or to the items made here (-1 - index), so that an insertion moves
// four-byte indices instead of whole items (a long chain of conditionals inserts three items per '?').
struct ConditionalItems {
    CExprItem* items;
    std::vector<int32_t> order;      // every item, the end item last
    std::vector<CExprItem> made;

    // The order has count + 1 entries, so the end item at items[count] must exist. It can be
    // indexed and inserted before like the others.
    ConditionalItems(CExprItem* list, int count) : items(list), order(static_cast<size_t>(count) + 1)
    {
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int32_t>(i);
    }
    int Count() const { return static_cast<int>(order.size()) - 1; }
    // A reference to an inserted item holds until the next Insert, which may move the vector of
    // made items.
    CExprItem& operator[](int i)
    {
        const int32_t k = order[static_cast<size_t>(i)];
        return k >= 0 ? items[k] : made[static_cast<size_t>(-1 - k)];
    }
    // A new empty item before index i.
    CExprItem& Insert(int i)
    {
        made.push_back(CExprItem{});
        // The size is taken after the push: the first made item gets -1 and the second -2, which
        // operator[] turns back into indices 0 and 1.
        order.insert(order.begin() + i, static_cast<int32_t>(-static_cast<int32_t>(made.size())));
        return made.back();
    }
};

void MakeDerived(CExprItem& item, int opcode, int tokenClass, const char* text, int position)
{
    item.opcode = opcode;
    item.tokenClass = tokenClass;
    item.SetText(text);
    item.derived = 1;
    item.position = position;
}

} // namespace

// Rewrites "a ? b : c" as "IF(a, b, c)", one '?' per pass from left to right. An outer conditional
// is thus converted before those in its branches: "a ? b : c ? d : e" becomes IF(a, b, c ? d : e)
// and then IF(a, b, IF(c, d, e)). Errors are reported after the new order has been written back to
// items.
int CExpr::ConvertConditionals()
{
    ConditionalItems list(items, itemCount);
    int errorItem = -1;
    int errorId = 0;
    int from = 0;   // no '?' is left before this index
    while (true) {
        const int end = list.Count();  // the end item
        int question = -1;
        for (int i = from; i < end; ++i)
            if (list[i].opcode == kOpQuestion) {
                question = i;
                break;
            }
        if (question < 0)
            break;
        const int questionPosition = list[question].position;
        // The '?' itself becomes the comma between the condition and the first branch.
        list[question].opcode = kOpComma;
        list[question].tokenClass = kClassComma;
        list[question].SetText(",");

        int start = 0;
        // Walks back to the start of the condition. It begins after an unmatched '(' or after a
        // comma or ':' on the same level, otherwise at item 0. In "MAX(x, a+b ? c : d)" that is
        // the a.
        for (int i = question - 1, balance = 0; i >= 0; --i) {
            const CExprItem& item = list[i];
            if (IsOpen(item)) {
                // Going backwards a ')' lowers the balance and its '(' restores it, so a balance
                // of 1 means a '(' that encloses the '?'.
                if (++balance == 1) {
                    start = i + 1;
                    break;
                }
            } else if (IsClose(item)) {
                --balance;
            } else if ((item.opcode == kOpColon || item.tokenClass == kClassComma) && balance == 0) {
                start = i + 1;
                break;
            }
        }
        // The inserted items have no text of their own in the source, so they take the position of
        // the condition's first item.
        const int ifPosition = start < list.Count() ? list[start].position : questionPosition;
        MakeDerived(list.Insert(start), kOpIf, kClassFunction, "IF", ifPosition);
        MakeDerived(list.Insert(start + 1), kOpOpenParen, kClassParen, "(", ifPosition);
        // Both insertions lie at or before the old '?', which moves it up by two.
        question += 2;
        from = question + 1;

        int colon = -1;
        // Looks for the ':' of this '?', which must be on the same parenthesis level. In "(a ? b)
        // : c" the ':' is met at depth -1, is not accepted, and the search ends in error 10440.
        for (int i = question + 1, depth = 0, nested = 0; i < list.Count(); ++i) {
            const CExprItem& item = list[i];
            if (IsOpen(item)) {
                ++depth;
            } else if (IsClose(item)) {
                --depth;
            } else if (item.opcode == kOpQuestion) {
                ++nested;
            } else if (item.opcode == kOpColon) {
                // A ':' closes the nearest pending '?' at any depth: "c ? (d ? a : b) : e".
                if (nested > 0) {
                    --nested;
                } else if (depth == 0) {
                    colon = i;
                    break;
                }
            }
        }
        if (colon < 0) {
            // This index counts the inserted IF and '(' too, so it fits items once the new order
            // has been copied back below.
            errorItem = question;
            errorId = 10440;
            break;
        }
        list[colon].opcode = kOpComma;
        list[colon].tokenClass = kClassComma;
        list[colon].SetText(",");

        // If nothing ends the second branch, it runs to the end item, and the ')' is inserted
        // before that one.
        int branchEnd = list.Count();
        for (int i = colon + 1, balance = 0, nested = 0; i < list.Count(); ++i) {
            const CExprItem& item = list[i];
            if (IsOpen(item)) {
                ++balance;
            } else if (IsClose(item)) {
                // This ')' belongs to a '(' opened before the conditional, so the branch ends in
                // front of it.
                if (--balance == -1 && nested == 0) {
                    branchEnd = i;
                    break;
                }
            } else if (item.opcode == kOpQuestion) {
                ++nested;
            } else if (item.opcode == kOpColon) {
                if (nested > 0) {
                    --nested;
                } else if (balance == 0) {
                    branchEnd = i;
                    break;
                }
            } else if (item.tokenClass == kClassComma && balance == 0 && nested == 0) {
                branchEnd = i;
                break;
            }
        }
        const int closePosition = list[branchEnd].position;
        MakeDerived(list.Insert(branchEnd), kOpCloseParen, kClassParen, ")", closePosition);
    }

    // Each conversion makes items, so an empty list means there was no '?' and items can stay as
    // they are.
    if (!list.made.empty()) {
        // The items in their new order (plain data: the texts move with them).
        const std::vector<CExprItem> old(items, items + itemCount + 1);
        // One slot at a time, as every growth of the list: each new slot is cleared of what a
        // shorter list left there.
        while (itemCount < list.Count())
            if (const int status = SetItemCount(itemCount + 1); status != kStatusOk)
                return status;
        // The order includes the end item, so this also puts it at items[itemCount].
        for (size_t i = 0; i < list.order.size(); ++i) {
            const int32_t k = list.order[i];
            items[i] = k >= 0 ? old[static_cast<size_t>(k)] : list.made[static_cast<size_t>(-1 - k)];
        }
    }
    if (errorItem >= 0) {
        SetSpanToItem(errorItem);
        return ReportError(errorId);
    }
    // Every '?' has taken its ':' by now; one that is left belongs to no conditional.
    for (int i = 0; i < itemCount; ++i) {
        if (items[i].opcode == kOpColon) {
            SetSpanToItem(i);
            return ReportError(10441);
        }
    }
    return kStatusOk;
}

// ---- Fourier variants ----

void CExpr::MarkFourierOperands()
{
    // With the conditions met, an operator in the switch gets its Fourier opcode if its argument
    // list holds a Fourier opcode at any depth; otherwise it keeps its own.
    if ((measureCounter || fourierRows) && (header->flags & 0x80000)) {
        header->complexMode = 1;
        for (int i = 0; i < itemCount; ++i) {
            CExprItem& item = items[i];
            int variant = 0;
            switch (item.opcode) {
            case kOpRe:
                variant = 61;
                break;
            case kOpIm:
                variant = 62;
                break;
            case kOpMag:
                variant = 63;
                break;
            case kOpPh:
                variant = 64;
                break;
            case kOpRms:
                variant = kOpFourierRms;
                break;
            default:
                continue;
            }
            const int close = ClosingParen(items, itemCount, i);
            // ClosingParen returns -1 when no argument list follows, and then this loop does not
            // run.
            for (int j = i + 2; j < close; ++j)
                if (IsFourierOpcode(items[j].opcode)) {
                    item.opcode = variant;
                    break;
                }
        }
    }
    // Counted after the switch above, because kOpPh is a window opcode and a changed call must be
    // judged by its new one.
    header->windowDepth = CountWindowDepth(items, itemCount, 0);
}

// ---- syntax ----

int CExpr::CheckSyntax()
{
    errorStart = errorEnd = 0;
    int operands = 0;
    int operators = 0;
    int allowed = 1;
    int opens = 0;
    int closes = 0;
    for (int m = 0; m < itemCount; ++m) {
        CExprItem& item = items[m];
        const bool hasNext = m + 1 < itemCount;
        if (item.tokenClass == kClassOperand) {
            ++operands;
        } else if (item.tokenClass == kClassFunction || item.tokenClass == kClassParen) {
            if (IsClose(item))
                ++closes;
            else if (IsOpen(item))
                ++opens;
        } else if (item.tokenClass == kClassUnary && hasNext) {
            // a prefix operator takes the operand that follows
        } else {
            ++operators;
            ++allowed;
            if (hasNext && IsClose(items[m + 1])) {
                SetSpanToItem(m + 1);
                return ReportError(10403, text);
            }
        }
        if (closes > opens) {
            SetSpanToItem(m);
            return ReportError(10405, text);
        }
        // Two operands without an operator between them, as in "a b": 2 operands where 1 is
        // allowed. The span reaches back over the functions and '(' before the second one, so "a
        // SIN(b)" is marked from SIN.
        if (operands > allowed) {
            int start = m;
            while (start > 0 && (IsOpen(items[start - 1]) || items[start - 1].tokenClass == kClassFunction))
                --start;
            errorStart = items[start].position;
            errorEnd = ItemEnd(m);
            return ReportError(10407, text);
        }
        // An operator came where an operand was due. A '-' there becomes a negation and its count
        // is taken back: in "a - -b" the second '-' makes 2 operators against 1 operand and is
        // converted. Right after another negation it is an error.
        if (operands < operators) {
            const bool afterUnaryMinus = m > 0 && items[m - 1].opcode == kOpNeg;
            if (item.opcode != kOpSub || afterUnaryMinus) {
                SetSpanToItem(m);
                return ReportError(10403, text);
            }
            item.opcode = kOpNeg;
            item.tokenClass = kClassUnary;
            item.SetText("-");
            --operators;
            --allowed;
        }
    }
    errorStart = errorEnd = 0;
    // Equal counts mean an operand is missing at the end, as in "a +", or that the list is empty.
    if (operands == operators)
        return ReportError(10403, text);
    // A surplus ')' has already returned inside the loop, so a difference here means an unclosed
    // '('.
    if (closes != opens)
        return ReportError(10406, text);
    return kStatusOk;
}

// ---- postfix ----

void CExpr::ResolveCaretOperators()
{
    if ((header->flags & 0x400000) || (initialKinds & (0x08 | 0x20 | 0x80)))
        return;
    int markers[kCaretLevels] = {};
    int levelIndex = 0;
    int beyond = 0;  // levels deeper than the table, which are not told apart
    for (int i = 0; i < itemCount; ++i) {
        CExprItem& item = items[i];
        if (IsOpen(item)) {
            if (levelIndex + 1 < kCaretLevels)
                markers[++levelIndex] = 0;
            else
                ++beyond;
            continue;
        }
        if (IsClose(item)) {
            if (beyond > 0) {
                --beyond;
            } else if (levelIndex > 0) {
                const int closed = markers[levelIndex--];
                // The group's marker stands for the whole group, but it is passed out only if the
                // outer level has none yet. In "(d)^e" with a digital d, the caret therefore sees
                // marker 1.
                if (markers[levelIndex] == 0)
                    markers[levelIndex] = closed;
            }
            continue;
        }
        int& marker = markers[levelIndex];
        if (item.opcode == kOpDState || item.opcode == kOpDNode || item.tokenClass == 8 || item.tokenClass == 9) {
            marker = 1;
        } else if (item.opcode == kOpCaret) {
            if (marker != 1) {
                item.opcode = kOpPow;
                item.tokenClass = kClassPower;
                header->complexMode = 1;
            } else {
                marker = 2;
            }
        } else if (item.opcode != kOpConst) {
            marker = 2;
        }
    }
}

int CExpr::EmitItem(const CExprItem& item)
{
    // A comma has done its work in BuildPostfix by pushing finished operators off the stack, so it
    // leaves no node.
    if (item.tokenClass == kClassComma)
        return kStatusOk;
    CRPNNode* node = header->AppendNode();
    if (!node)
        return ReportError(kStatusOutOfMemory);
    node->opcode = item.opcode;
    node->operand = item.operand;
    node->derived = item.derived;
    if (node->SetText(item.Text()) != kStatusOk)
        return ReportError(kStatusOutOfMemory);
    return kStatusOk;
}

// Orders the items by token class, a higher class binding tighter. Operands wait on the stack like
// operators and leave when an item of the same or a lower class arrives. A second pass over the
// nodes then checks digital comparisons and sets the fields that depend on the final opcode.
int CExpr::BuildPostfix()
{
    // Must come first: a caret that becomes a power also changes its token class, which the loop
    // below compares.
    ResolveCaretOperators();
    int stack[kMaxOperatorStack + 1];
    int top = 0;
    int status = kStatusOk;
    for (int i = 0; i < itemCount && status == kStatusOk; ++i) {
        const CExprItem& item = items[i];
        if (IsOpen(item)) {
            if (top >= kMaxOperatorStack) {
                SetSpanToItem(i);
                return ReportError(10431);
            }
            stack[++top] = i;
            continue;
        }
        if (IsClose(item)) {
            while (top > 0 && !IsOpen(items[stack[top]]) && status == kStatusOk)
                status = EmitItem(items[stack[top--]]);
            // A function name stays on the stack below its '(' and is emitted later, so its node
            // follows those of its arguments.
            if (top > 0)
                --top;  // the '('
            continue;
        }
        const int e = item.tokenClass;
        while (top > 0 && status == kStatusOk) {
            const CExprItem& onTop = items[stack[top]];
            if (IsOpen(onTop))
                break;
            const int d = onTop.tokenClass;
            // For 2**-3 the '-' goes on top of the waiting power, and the output is 2, 3,
            // negation, power. Emitting the power here would leave it without its right operand.
            if (d == kClassPower && item.opcode == kOpNeg)
                break;  // 2**-3 keeps its power
            // Equal classes leave the stack first, which groups from the left: "a - b - c" gives a
            // b - c -. Two prefix operators are the exception, since the inner one must be applied
            // first.
            if (!(d > e || (d == e && !(d == kClassUnary && e == kClassUnary))))
                break;
            status = EmitItem(onTop);
            --top;
        }
        if (status != kStatusOk)
            return status;
        if (top >= kMaxOperatorStack) {
            SetSpanToItem(i);
            return ReportError(10431);
        }
        stack[++top] = i;
    }
    while (top > 0 && status == kStatusOk) {
        const CExprItem& onTop = items[stack[top--]];
        if (!IsOpen(onTop))
            status = EmitItem(onTop);
    }
    if (status != kStatusOk)
        return status;

    // Counts the operands of the two digital kinds below that still wait for their comparison. Two
    // of them followed by == or != go 1, 2, 0; a third operand, a comparison after just one, or
    // any other operator except '~' gives error 10424.
    int pending = 0;
    for (CRPNNode* node = header->code.head; node; node = node->next) {
        if (node->AllocateState() != kStatusOk)
            return ReportError(kStatusOutOfMemory);
        if (node->opcode == kOpFiveState || node->opcode == kOpCallerDigital) {
            if (node->opcode == kOpFiveState)
                node->opcode = kOpDState;
            if (++pending > 2)
                return ReportError(10424);
        } else if (pending > 0) {
            if (node->opcode == kOpNotEqual || node->opcode == kOpEqual) {
                if (pending != 2)
                    return ReportError(10424);
                pending = 0;
            } else if (node->opcode == kOpTilde) {
                node->opcode = kOpDigitalNot;
            } else {
                return ReportError(10424);
            }
        }
        // Read again here because the checks above may have replaced the opcode.
        const int opcode = node->opcode;
        // The range test comes before the table lookup; an opcode outside the table counts as
        // pushing nothing.
        node->pushes = opcode >= 0 && opcode < kExprOpcodeCount && ExprOperandOpcodes[opcode] ? 1 : 0;
        node->valueKind = (opcode == kOpDState || opcode == kOpDNode) ? 1 : 0;
    }
    return kStatusOk;
}

// ---- the header's last flags ----

int CExpr::FinishHeaderFlags()
{
    header->flags |= static_cast<int32_t>(extraFlags);
    header->flags2 |= static_cast<int32_t>(extraFlags2);
    // Tested after the extra flags have been merged, so a flag that came in through them counts as
    // well.
    if (!measureCounter || !((header->flags & 0x80000) || (header->flags2 & 0x40)))
        return kStatusOk;
    bool fourier = false;
    int pushing = 0;
    for (const CRPNNode* node = header->code.head; node; node = node->next) {
        fourier = fourier || IsFourierOpcode(node->opcode);
        pushing += node->pushes ? 1 : 0;
    }
    // The flag is withdrawn when no node has a Fourier opcode, unless the extra flags asked for it
    // themselves.
    if (!fourier && !(extraFlags & 0x80000))
        header->flags &= ~0x80000;
    if (mode & kModeOwnCounters)
        return kStatusOk;
    try {
        measureCounter->resize(1);
        CMeasureCounter& counter = measureCounter->front();
        counter.count = pushing;
        // One value more than there are pushing nodes: 3 such nodes give a count of 3 and 4 zeroed
        // values.
        counter.values.assign(static_cast<size_t>(pushing) + 1, 0);
    } catch (const std::bad_alloc&) {
        return ReportError(kStatusOutOfMemory);
    }
    return kStatusOk;
}
