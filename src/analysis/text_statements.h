// The statements of a SPICE text as the write-backs into circuit texts walk them: a line with the
// "+" continuation lines that follow it (blanks and tabs before the '+' allowed).
#pragma once
#include <string>

// Calls op(begin, end) for each statement of the text, [begin, end) from its first character to the
// end of its last line (before the line break), until op answers true. Whether one did.
template <typename Op>
bool ForEachTextStatement(const std::string& text, Op op)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end;
        for (;;) {
            size_t next = end + 1;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\t'))
                ++next;
            if (end >= text.size() || next >= text.size() || text[next] != '+')
                break;
            end = text.find('\n', next);
            end = end == std::string::npos ? text.size() : end;
        }
        if (op(begin, end))
            return true;
        begin = end + 1;
    }
    return false;
}
