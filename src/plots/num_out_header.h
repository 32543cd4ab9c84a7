// The header of an analysis's numeric output as the Header page edits it: the delimiter that
// separates the columns (chosen among Tab, Semicolon, Comma, Space or another character), the help
// text of the header's macros and the sample of the header framed as the report frames it.
#pragma once
#include <string>

class CG2DDoc;

// The delimiter choices, in the order the page shows them.
constexpr int kDelimiterTab = 15505;
constexpr int kDelimiterSemicolon = 15506;
constexpr int kDelimiterComma = 15507;
constexpr int kDelimiterSpace = 15508;
constexpr int kDelimiterOther = 15509;

// The character of a choice; "Other" takes the first character of its text, a space when it is empty.
char DelimiterFromRadio(int choice, const std::string& otherText);
// The choice that shows a character: 9, 59, 44 and 32 their own, any other "Other".
int DelimiterRadio(char delimiter);

// The numeric output's line width of the document's circuit run (80 without one).
int NumOutLineWidth(const CG2DDoc& document);

// The help text of the header's macros: four lines of two macros with their descriptions, the
// parts separated by tabs, the lines by "\r\n".
std::string NumOutHeaderHelp();
// The sample of the header as the numeric output writes it for a line width: a row of width '*',
// each title line as "*** %-*s ***" in width - 8 characters, and the row of '*' again; lines end in
// "\r\n".
std::string NumOutHeaderSample(const std::string (&templates)[3], int lineWidth, const CG2DDoc& document);
