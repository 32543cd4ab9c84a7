// SPICE keyword help: the help page that explains a keyword of a circuit's text, for the word at the
// caret of a text page or the word selected there (the circuit windows' "SPICE Keyword Help").
//
// The keyword index is written from the help pages the program ships: every dot command of the
// netlist's dot-command table that has a help topic (".TRAN", ".MODEL", ".DEFINE" and their aliases,
// ".LIBRARY", ".OPTIONS"), at its entry on the dot commands page; and the words inside a statement
// that the parts page explains: the source functions (PULSE, SIN, EXP, PWL, SFFM), the model types
// (D, NPN, NMOS, VSWITCH, ...) and the digital primitives' keywords (STIM, LOGICEXP, PINDLY,
// CONSTRAINT). Keywords are compared without case.
//
//   caret or selection -> KeywordHelpOfLine -> the page of the word (HelpKeywordPage)
//                                           -> else the topic of the line's statement (TextLineHelpId)
//                                           -> else NoKeywordHelpMessage
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CHelpKeyword {
    std::string keyword;   // as written in the circuit: ".TRAN", "PULSE"
    std::string page;      // "dot_commands.html#tran", "components.html#sources"
};

// Every keyword of the index with its page: the dot commands in their table's order, then the words
// of the parts page.
std::vector<CHelpKeyword> HelpKeywordIndex();
// The page of a keyword (any case); "" when the index has none.
std::string HelpKeywordPage(std::string_view keyword);

// The word of the line at the column (from 0): letters, digits, '_' and '$', with a '.' that
// begins it (".TRAN"). A column on a separator just after a word (at the line's end, before "(")
// takes that word; "" when the column stands on no word.
std::string KeywordAtColumn(std::string_view line, size_t column);

// What the command finds on a line of a text page.
struct CKeywordHelp {
    std::string word;    // the word looked up; "" when the caret stands on none
    std::string page;    // its help page; "" when the index has none
    int lineTopic = 0;   // without a page and a selection: the topic of the line's statement, 0 none
};
// The selected text (within the line; trimmed) when there is one, else the word at the caret
// column; its page, else, for the caret's word, the topic of the dot command or element letter that
// begins the line.
CKeywordHelp KeywordHelpOfLine(std::string_view line, size_t caret, std::string_view selected);

// The message when nothing was found: the word has no topic, or the caret stands on no word.
std::string NoKeywordHelpMessage(const std::string& word);
