// Comma-separated lists of values and names. A comma splits a list only outside parentheses, so an
// item may be a function call with arguments of its own.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Ends text at its first comma outside parentheses and returns what follows that comma, or the
// terminating zero when there is none.
char* SplitAtTopComma(char* text);

// Copies the first three top-level items of text, blanks trimmed, into the three buffers (bounded,
// always terminated); an empty item is written as "0". out3 may be null. When the copy cannot be
// made every buffer is left empty.
void SplitThreeFields(const char* text, char* out1, size_t size1, char* out2, size_t size2, char* out3,
                      size_t size3);

// The items of a list separated by commas and blanks, in order; runs of separators give no empty
// items. Returns 0, or 15002 when memory runs out (items is then empty).
int SplitStringList(const char* text, std::vector<std::string>& items);
