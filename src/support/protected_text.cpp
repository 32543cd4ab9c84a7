#include "support/protected_text.h"

#include "support/file_header.h"
#include "support/status_codes.h"

#include <cstring>

int IsEncryptedFile(std::FILE* stream)
{
    if (!stream)
        return 0;
    const long position = std::ftell(stream);
    unsigned char header[24] = {};
    int result = 0;
    if (std::fseek(stream, 0, SEEK_SET) == 0 && std::fread(header, 1, sizeof header, stream) == sizeof header)
        result = std::memcmp(header, "CRP", 4) == 0 && std::memcmp(header + 8, "Ondrix", 7) == 0;
    if (position >= 0)
        std::fseek(stream, position, SEEK_SET);
    return result;
}

uint32_t ProtectedTextCheck(const char* bytes, size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<uint8_t>(bytes[i]);
        hash *= 16777619u;
    }
    return hash;
}

uint8_t ProtectedTextKey(size_t i, uint8_t previous)
{
    uint32_t state = static_cast<uint32_t>(i) * 2654435761u ^ 0x5A17C3E9u;
    state ^= state >> 15;
    state *= 0x2C1B3C6Du;
    state ^= state >> 12;
    return static_cast<uint8_t>((state >> 8) ^ (previous * 31u + 7u));
}

namespace {

uint32_t LittleEndianWord(const std::string& bytes, size_t at)
{
    uint32_t word = 0;
    for (int k = 3; k >= 0; --k)
        word = word << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(k)]);
    return word;
}

} // namespace

int DecodeProtectedText(std::FILE* /*stream*/, std::string& text, std::string& byProduct)
{
    const size_t lead = kProtectedTextLead;
    if (text.size() < lead || text.compare(0, 4, std::string("CRP\0", 4)) != 0 ||
        text.compare(8, std::strlen(kProgramName), kProgramName) != 0 || LittleEndianWord(text, 4) != kProtectedTextVersion)
        return kStatusProtectedFile;
    const uint32_t length = LittleEndianWord(text, 24);
    const uint32_t check = LittleEndianWord(text, 28);
    if (length != text.size() - lead)
        return kStatusProtectedFile;
    std::string plain(length, '\0');
    uint8_t previous = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto enciphered = static_cast<uint8_t>(text[lead + i]);
        plain[i] = static_cast<char>(static_cast<uint8_t>(enciphered - ProtectedTextKey(i, previous)));
        previous = enciphered;
    }
    if (ProtectedTextCheck(plain.data(), plain.size()) != check)
        return kStatusProtectedFile;
    byProduct = text.substr(24, 8);
    text = std::move(plain);
    return kStatusOk;
}
