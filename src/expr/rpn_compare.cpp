// Queries that compare or measure a compiled expression's code without running it.
#include "expr/rpn_header.h"

#include <climits>
#include <cmath>
#include <cstring>

int CRPNHeader::MaxIndexArgument() const
{
    int widest = 0;
    for (const CRPNNode* node = code.head; node; node = node->next) {
        if (node->opcode != kOpBin || !node->prev || node->prev->opcode != kOpConst)
            continue;
        const double count = node->prev->operand.value;
        // A converted value must fit an int; a NaN or an out-of-range constant counts as none.
        if (!(count > widest) || count >= static_cast<double>(INT_MAX))
            continue;
        widest = static_cast<int>(count);
    }
    for (const auto* list : {&nested, &preludes})
        for (const auto& sub : *list)
            if (sub) {
                const int inner = sub->MaxIndexArgument();
                if (inner > widest)
                    widest = inner;
            }
    return widest;
}

int CRPNHeader::SameCode(const CRPNHeader& other) const
{
    if (code.count != other.code.count)
        return 0;
    const CRPNNode* mine = code.head;
    const CRPNNode* theirs = other.code.head;
    for (; mine; mine = mine->next, theirs = theirs->next) {
        if (!theirs)
            return 0;
        if (mine->opcode != theirs->opcode || std::memcmp(&mine->operand, &theirs->operand, sizeof mine->operand) != 0)
            return 0;
    }
    return 1;
}
