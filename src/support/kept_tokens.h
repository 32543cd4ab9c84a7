// The tokens of one statement kept apart from a token table (CTokenTable::Keep), to be put back
// into a table for the same text without cutting it again (CTokenTable::Restore, which leaves the
// table as Tokenize of the source would): the lines that every call of one subcircuit definition
// reads alike are cut once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CKeptTokens {
    std::string source;             // the text the tokens were cut from
    std::string chars;              // the tokens one after another, each with its terminator
    std::vector<uint32_t> starts;   // where each token begins in chars
    std::vector<char> afterBlank;   // CToken::afterBlank of each token
};
