#include "support/expr_coloring.h"

std::vector<CExprMark> ExpressionLineMarks(std::u16string_view line, bool comments, CExprColoringState& state)
{
    std::vector<CExprMark> marks;
    if (state.inComment) {
        if (!line.empty())
            marks.push_back(CExprMark{0, static_cast<int>(line.size()), kExprMarkComment});
        return marks;
    }
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'"') {
            state.inQuotes = !state.inQuotes;
            continue;
        }
        if (state.inQuotes)
            continue;
        if (c == u';' && comments) {
            marks.push_back(CExprMark{static_cast<int>(i), static_cast<int>(line.size() - i), kExprMarkComment});
            state.inComment = true;
            return marks;
        }
        if (c != u'(' && c != u')')
            continue;
        if (c == u'(')
            ++state.depth;
        // Both brackets of a pair are drawn at the depth inside it; a ')' then leaves it, so an
        // unmatched one takes the depth below 1 and the brackets after it are a level lower.
        if (state.depth >= 1)
            marks.push_back(CExprMark{static_cast<int>(i), 1, state.depth % 12});
        if (c == u')')
            --state.depth;
    }
    return marks;
}
