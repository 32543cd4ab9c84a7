// The scanner of one value token of netlist text. Skipping the space between netlist words
// (SkipSpace, AdvanceSpace) lives with the other text scanners in support/text_scan.h.
#pragma once
#include "support/text_scan.h"

class CThread;

// ScanToken flag bits.
constexpr int kScanExpression = 0x1;    // binary operators join their operands into one token
constexpr int kScanComments = 0x2;      // space skipping passes comments; the copy has them blanked
constexpr int kScanStopAtTokenEnd = 0x4;  // the count stops before the blanks after the token
constexpr int kScanFunctionWide = 0x8;  // handed on to the function-name test (so is 0x20)
constexpr int kScanStopAtEquals = 0x10; // an '=' ends the token
constexpr int kScanCall = 0x40;         // a name directly followed by '(' takes its argument group

// Scans one value token of netlist text at text: leading space, then a quoted text, or a row of
// operands (bracket or brace groups, signed numbers with exponent and scale suffix, names and function
// calls), joined by operators when kScanExpression is set. Returns the number of characters from text
// to the end of the token plus the space after it (without kScanStopAtTokenEnd). With a buffer, those
// characters are copied too (at most size - 1, always terminated); a quoted token is copied with '{'
// and '}' for its quotes. run and context (the level) decide which names are functions, whose
// argument group then belongs to the token.
int ScanToken(CThread* run, const char* text, int context, char* buffer, int size, int flags);

// 1 when the identifier names a function at the level: a built-in function of the expression
// language, or (with a run) what the run's hook answers (user functions and defined symbols of the
// level and its enclosing levels; flags 8 and 32 widen that search).
int IsFunctionName(CThread* run, const char* identifier, int level, int flags);
extern int (*RunFunctionNameHook)(CThread* run, const char* identifier, int level, int flags);

// Length of the operator the text begins with: 1 for & * + - / ^ | ~ ! < = >; 2, 3 or 4 for OR, AND,
// DIV, MOD, NOR, NOT, XOR and NAND followed by white space (so a name such as ORDER stays a name);
// 0 otherwise.
int OperatorLength(const char* text);

// The word scanners below skip space first (netlist mode when comments is set) and leave *cursor
// where they stopped.
// Copies identifier characters (letters, digits, $ % * + - / _ .) into buffer (at most size - 1; the
// cursor stops where copying stopped). With a null buffer the cursor only moves past the identifier.
// Returns buffer.
char* ScanIdentifier(char* buffer, int size, const char** cursor, int comments);
// A braced group ({...}, balanced) or a quoted one ('...'), copied whole with its quotes turned into
// braces, the cursor past it; else ScanIdentifier.
char* ScanValue(char* buffer, int size, const char** cursor, int comments);
// ScanIdentifier into the owned string *string (its old text freed). Returns *string, null when out
// of memory.
char* ScanWord(char** string, const char** cursor, int comments);
// ScanValue into an owned string; a word directly followed by '(' takes its balanced argument group
// along (quoted text inside counts as text), so a function call stays one value.
char* ScanValueString(char** string, const char** cursor, int comments);

// An element line's name and nodes: the name (up to white space or ';') into slots[0], then count
// node names into slots[1..count]; "(a, b)", "a b" and "[a] [b]" read alike. Names may have at most
// kMaxNodeNameLength characters; a slot keeps one more, so that a longer name is seen (and refused by
// CThread::AddElementNodes) instead of cut. The cursor is left after the last node (and any ')' or ','
// behind it), before the space that follows. Returns the cursor.
constexpr int kMaxNodeNameLength = 99;
constexpr int kNodeSlotSize = kMaxNodeNameLength + 2;
using NodeSlot = char[kNodeSlotSize];
const char* ScanNameAndNodes(NodeSlot* slots, int count, const char** cursor);

// Removes one pair of parentheses that encloses the whole text ("(a+b)" -> "a+b", "(a)+(b)" stays).
void StripOuterParens(char* text);

// For a text that is one {...} group: blanks a doubled outer pair of braces, and removes the braces
// (trimming the text) when what they hold is more than one value, as the netlist value scanner cuts
// it with scanMode (the scan mode of the element the text belongs to).
void str_stripbraces(CThread* run, int scanMode, char* text);

// Trims blanks from both ends of a parameter value (a text buffer of size bytes) and encloses the
// value in braces when it is an expression: neither a plain number nor already one {...} group. With
// firstOnly only the first value of the text is considered and the rest follows it after a blank.
// Returns whether the text was changed.
bool BraceParamValue(CThread* run, char* text, size_t size, bool firstOnly);
