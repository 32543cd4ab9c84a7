// Protected (enciphered) text files: recognised by the binary file header with the tag "CRP". Their
// decoder is not part of this program yet, so their text is refused with kStatusProtectedFile.
#pragma once
#include <cstdio>
#include <string>

// 1 when the open file begins with the binary header of a protected text, else 0; the file position
// is restored.
int IsEncryptedFile(std::FILE* stream);

// Turns the bytes of a whole protected file into its plain text and fills byProduct with what the
// source-file table keeps for the file. Returns 0, or a status with text and byProduct unchanged.
int DecodeProtectedText(std::FILE* stream, std::string& text, std::string& byProduct);
