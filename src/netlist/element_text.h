// Small readers the element handlers of SPICE text share: braced groups, grouped tokens, expression
// texts joined from tokens, the output form of a frequency table, and where a message about the
// text being read points.
#pragma once
#include <string>

class CCirRecord;
class CThread;

// The index of "MAG", "DB", "DEG", "RAD" or "R_I" (0 to 4, compared exactly), else -1.
int AcOutputFormIndex(const char* word);

// The text at *cursor must begin with '{': the group up to its matching '}' (nesting counted) is
// copied into text, braces included, and the cursor moved behind it. Otherwise 11900 "Expecting"
// with "{" (no group) or "}" (not closed) is shown against the element, and 15055.
int ReadBracedGroup(CThread* run, CCirRecord* element, std::string& text, const char** cursor);

// The line buffer size of a file argument.
constexpr int kFileArgumentSize = 260;
