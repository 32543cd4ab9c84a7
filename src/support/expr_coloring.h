// The colours of an expression box, window-free: every pair of brackets takes the palette entry of
// its nesting depth (depth modulo 12; both brackets of a pair alike), brackets inside double quotes
// neither count nor take a colour, and, where comments are on, a ';' outside quotes begins a
// comment that runs to the end of the text. The box applies the marks line by line, carrying the
// state from one line to the next.
//
//   CExprColoringState state;
//   for (each line) for (const CExprMark& mark : ExpressionLineMarks(line, comments, state)) ...
#pragma once
#include <string_view>
#include <vector>

// A mark of one line: length characters from position (UTF-16 units of the line) in bold in the
// palette entry, or, for kExprMarkComment, not bold in the comment colour.
constexpr int kExprMarkComment = -1;
struct CExprMark {
    int position = 0;
    int length = 1;
    int paletteEntry = 0;
};

struct CExprColoringState {
    int depth = 0;
    bool inQuotes = false;
    bool inComment = false;
};

// The marks of one line of the text; state comes from the line before and is left for the next.
std::vector<CExprMark> ExpressionLineMarks(std::u16string_view line, bool comments, CExprColoringState& state);
