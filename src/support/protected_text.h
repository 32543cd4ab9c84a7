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
// A protected circuit is enciphered with a key text (its password) as well: byte i of its text takes
// byte i modulo the key's length of the key text on top of the running key, so that only the same
// key gives the text whose check word the file holds. Returns 0, or kStatusProtectedFile with text
// and byProduct unchanged.
int DecodeProtectedText(std::FILE* stream, std::string& text, std::string& byProduct, const std::string& key = {});
// The bytes of the protected form of a plain text under the key text (empty: none), as the decoder
// reads them.
std::string EncodeProtectedText(const std::string& plain, const std::string& key = {});
// The password of a protected circuit as its document keeps it (a scrambled byte block), and back.
std::string ScrambleProtectionKey(const std::string& key);
std::string DescrambleProtectionKey(const std::string& value);

// A protected section of a netlist text: the lines between "$ENCRYPTED_START" and "$ENCRYPTED_END"
// hold the bytes of a protected text (the layout above) as hexadecimal digits, any number a line.
// DecryptSection turns the collected lines into the plain text as the netlist reader keeps it: a
// pending text and a mask of the same length, each character of the pending text combined with its
// mask character by exclusive or giving the plain character. Line ends (LF), blanks, tabs, the first
// word of every line and the whole of the conditional-block lines (.IF, .ELIF, .ELSE, .ENDIF) stand
// in the pending text as they are, so that the reader finds lines, continuations and blocks without
// the mask; no masked character is a zero byte, a line end or white space. Returns 0, or
// kStatusProtectedFile (a character that is no hexadecimal digit, a byte cut in half, a text that
// does not decode, or a plain text holding a zero byte) with both texts empty.
int DecryptSection(const std::string& section, std::string& pending, std::string& mask);
