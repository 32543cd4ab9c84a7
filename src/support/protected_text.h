// Protected (enciphered) text files: a binary file header with the tag "CRP" (version 1.00), then
// the length of the plain text and its check word (4 bytes each, little-endian), then the text,
// every byte enciphered with the program's running key. A file whose length, version or check word
// does not fit is refused with kStatusProtectedFile and no text.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// 1 when the open file begins with the binary header of a protected text, else 0; the file position
// is restored.
int IsEncryptedFile(std::FILE* stream);

// The version of the protected-text layout above.
constexpr uint32_t kProtectedTextVersion = 0x10000;
// The bytes before the enciphered text: the header, the length and the check word.
constexpr int kProtectedTextLead = 32;

// The check word of a plain text (FNV-1a over its bytes).
uint32_t ProtectedTextCheck(const char* bytes, size_t length);
// The running key of the byte at place i (from 0) that follows the enciphered byte previous (0 for
// the first): an enciphered byte is the plain byte plus the key, modulo 256.
uint8_t ProtectedTextKey(size_t i, uint8_t previous);

// Turns the bytes of a whole protected file (text holds them on entry) into its plain text and
// fills byProduct with what the source-file table keeps for the file (its length and check word).
// Returns 0, or kStatusProtectedFile with text and byProduct unchanged.
int DecodeProtectedText(std::FILE* stream, std::string& text, std::string& byProduct);
