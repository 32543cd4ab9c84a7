// Skipping the space between netlist words, and the scanner of one value token of netlist text.
//
// In netlist mode "space" is more than white space: a ';' comment runs to the end of its line, and a
// statement continues on the next line when that line (after its leading white space) begins with '+';
// a whole line that begins with '*' there is a comment and is passed too.
#pragma once

class CThread;

// Number of characters to skip at text: white space, and in netlist mode also ';' comments,
// '*' comment lines and '+' continuation marks that follow a line feed.
int SkipSpace(const char* text, int netlistMode);

// Moves *cursor past what SkipSpace skips; returns the number of characters passed.
int AdvanceSpace(const char** cursor, int netlistMode);
int AdvanceSpace(char** cursor, int netlistMode);

// ScanToken flag bits.
constexpr int kScanExpression = 0x1;  // binary operators join their operands into one token
constexpr int kScanFunctionWide = 0x8;  // handed on to the function-name test

// Scans one value token of netlist text at text: leading white space, then a quoted text, or a row of
// operands (bracket or brace groups, signed numbers with exponent and scale suffix, names and function
// calls), joined by operators when kScanExpression is set. Returns the number of characters from text
// to the end of the token plus the white space after it. With a buffer, those characters are copied
// too (at most size - 1, always terminated); a quoted token is copied with '{' and '}' for its quotes.
// run and context select the names that count as functions; for now a name counts as a function call
// when '(' follows it directly.
int ScanToken(CThread* run, const char* text, int context, char* buffer, int size, int flags);
