// The physical line reader of text streams (CTextFile::ReadTextLine, declared with the stream), the
// line count of a text held in memory and the DOS end-of-file mark.
#pragma once
#include <string>
#include "support/text_file.h"

// Number of lines of a text of length bytes: its line ends (LF, CR LF or a lone CR) plus one for a last
// line without a line end; 0 for an empty text.
int CountTextLines(const char* text, int length);

// DOS editors end a text file with Ctrl-Z: as the last byte of a file it is no character of it.
constexpr int kDosEndOfFile = 0x1A;
// Drops the mark when it is the last byte of the file's bytes.
void DropDosEndOfFile(std::string& bytes);
