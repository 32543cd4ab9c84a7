// The physical line reader of text streams (CTextFile::ReadTextLine, declared with the stream) and the
// line count of a text held in memory.
#pragma once
#include "support/text_file.h"

// Number of lines of a text of length bytes: its line ends (LF, CR LF or a lone CR) plus one for a last
// line without a line end; 0 for an empty text.
int CountTextLines(const char* text, int length);
