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

} // namespace protected_text_writer
