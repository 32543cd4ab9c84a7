// Word matching of the text editors' find and replace.
#pragma once
#include <cstddef>

// Whether two neighbouring characters are of different kinds. The kinds: '=', white space, word
// characters (identifier characters and '.') and everything else.
bool IsWordBoundary(char a, char b);

// Whether the wordLength characters of text at position equal word without regard to case; with
// wholeWord also whether the match starts at the text start or at a word boundary and ends at one.
bool MatchWordAt(const char* text, size_t position, const char* word, size_t wordLength, bool wholeWord);
