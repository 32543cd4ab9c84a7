// Texts in the protected form the program reads (support/protected_text.h), made as the maker of a
// protected library makes them: the "CRP" header, the length and check word of the plain text, then
// each byte enciphered with the running key.
#pragma once
#include "support/protected_text.h"

#include <cstdint>
#include <string>

namespace protected_text_writer {

inline void AppendWord(std::string& bytes, uint32_t word)
{
    for (int k = 0; k < 4; ++k)
        bytes += static_cast<char>((word >> (8 * k)) & 0xFFu);
}

inline std::string ProtectedBytes(const std::string& plain, uint32_t version = kProtectedTextVersion)
{
    std::string bytes("CRP\0", 4);
    AppendWord(bytes, version);
    bytes += std::string("Ondrix\0\0\0\0\0\0\0\0\0\0", 16);
    AppendWord(bytes, static_cast<uint32_t>(plain.size()));
    AppendWord(bytes, ProtectedTextCheck(plain.data(), plain.size()));
    uint8_t previous = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const auto enciphered = static_cast<uint8_t>(static_cast<uint8_t>(plain[i]) + ProtectedTextKey(i, previous));
        bytes += static_cast<char>(enciphered);
        previous = enciphered;
    }
    return bytes;
}

// A protected section of a netlist text as its maker writes it: the "$ENCRYPTED_START" line, the
// bytes of the plain text's protected form in hexadecimal digits (perLine digits a line), then the
// "$ENCRYPTED_END" line.
inline std::string ProtectedSection(const std::string& plain, size_t perLine = 64)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : ProtectedBytes(plain)) {
        hex += digits[static_cast<uint8_t>(c) >> 4];
        hex += digits[static_cast<uint8_t>(c) & 0xF];
    }
    std::string section = "$ENCRYPTED_START\n";
    for (size_t at = 0; at < hex.size(); at += perLine)
        section += hex.substr(at, perLine) + "\n";
    return section + "$ENCRYPTED_END\n";
}

// The hexadecimal lines of a section alone, without its two marker lines.
inline std::string SectionDigits(const std::string& section)
{
    const size_t first = section.find('\n') + 1;
    const size_t last = section.rfind("$ENCRYPTED_END");
    return section.substr(first, last - first);
}

} // namespace protected_text_writer
