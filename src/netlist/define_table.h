// The .DEFINE and .PARAM symbols of one circuit section, and the substitution that writes a text with
// those symbols and its brace expressions replaced by their values.
//
// The table itself (reading the statements, the symbols, brace evaluation) comes with the netlist
// work; until then a table holds no symbols and the substitution hands the text back unchanged, so
// that its callers are already written against the final interface.
#pragma once
#include <cstdint>

class CDefineTable {
public:
    // Writes into the owned text *out (its old text is freed first) a copy of text with the defined
    // symbols and brace expressions replaced by their values, as seen from the circuit level (or list
    // index). options: the substitution's option words (1 and 0x12 for value texts). Returns 0, or
    // 15002 when the copy cannot be made (*out is then null). A null text gives an empty text.
    int Substitute(char** out, int level, const char* text, int listIndex, uint32_t options);
};

// While non-zero the netlist statement code returns its failures without showing a message (missing
// expressions and quotes, .FUNC and .IF processing). Set for the length of a call by whoever must stay
// quiet; the previous value is restored afterwards.
extern int MessageSuppressFlag;

// Where the substitution's own messages go. Quiet callers set it to 1 while a substitution runs and
// restore it afterwards.
extern int DefineMessageTarget;
