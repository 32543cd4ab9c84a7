/*
 * Recognises, writes and reads protected texts, and turns protected netlist sections into a masked
 * form. Encoder and decoder share one running key, which depends on a byte's place and the
 * enciphered byte before it, so both go through the text strictly from the start. The decoder
 * checks header, length and check word before it replaces the caller's text. DecryptSection
 * gathers hexadecimal digits into bytes, has them decoded, unifies the line ends and then splits
 * the result into pending text and mask, using the same running key for the mask.
 */
#include "support/protected_text.h"

#include "support/file_header.h"
#include "support/small_conversions.h"
#include "support/status_codes.h"

#include <cctype>
#include <cstring>
#include <strings.h>

int IsEncryptedFile(std::FILE* stream)
{
    if (!stream)
        return 0;
    // Remembered because the test reads from the start of the file; a position that could not be
    // had is -1 and is not restored.
    const long position = std::ftell(stream);
    unsigned char header[24] = {};
    int result = 0;
    // A file shorter than 24 bytes gives 0. The lengths 4 and 7 include the zero after each text,
    // and the version between them is not looked at.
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
        // Without the cast a signed char above 0x7F would spread its sign into the upper 24 bits
        // and change the check word.
        hash ^= static_cast<uint8_t>(bytes[i]);
        hash *= 16777619u;
    }
    return hash;
}

// The arithmetic wraps modulo 2^32. Its constants and shifts are part of the file format: changing
// one makes existing protected files undecodable.
uint8_t ProtectedTextKey(size_t i, uint8_t previous)
{
    uint32_t state = static_cast<uint32_t>(i) * 2654435761u ^ 0x5A17C3E9u;
    state ^= state >> 15;
    state *= 0x2C1B3C6Du;
    state ^= state >> 12;
    return static_cast<uint8_t>((state >> 8) ^ (previous * 31u + 7u));
}

namespace {

// Starts with the highest byte, so 00 00 01 00 gives 0x10000. The caller makes sure that four
// bytes exist from at on.
uint32_t LittleEndianWord(const std::string& bytes, size_t at)
{
    uint32_t word = 0;
    for (int k = 3; k >= 0; --k)
        word = word << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(k)]);
    return word;
}

} // namespace

namespace {

uint8_t KeyTextByte(const std::string& key, size_t i)
{
    // With the key "abc", byte 4 takes 'b' (4 % 3 = 1). The test for an empty key also prevents a
    // modulo by zero.
    return key.empty() ? 0 : static_cast<uint8_t>(key[i % key.size()]);
}

void AppendWord(std::string& bytes, uint32_t word)
{
    for (int k = 0; k < 4; ++k)
        bytes += static_cast<char>((word >> (8 * k)) & 0xFFu);
}

} // namespace

std::string EncodeProtectedText(const std::string& plain, const std::string& key)
{
    // The length is given so that the zero byte after the tag is included.
    std::string bytes("CRP\0", 4);
    AppendWord(bytes, kProtectedTextVersion);
    // Padding the name to 16 bytes gives a lead of 4 + 4 + 16 + 4 + 4 = 32 bytes, which is
    // kProtectedTextLead.
    std::string name(16, '\0');
    name.replace(0, std::strlen(kProgramName), kProgramName);
    bytes += name;
    AppendWord(bytes, static_cast<uint32_t>(plain.size()));
    AppendWord(bytes, ProtectedTextCheck(plain.data(), plain.size()));
    uint8_t previous = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const auto enciphered = static_cast<uint8_t>(static_cast<uint8_t>(plain[i]) + ProtectedTextKey(i, previous) +
                                                     KeyTextByte(key, i));
        bytes += static_cast<char>(enciphered);
        // The enciphered byte is carried on, not the plain one, because the decoder has it at hand
        // before deciphering.
        previous = enciphered;
    }
    return bytes;
}

// Exclusive or with a key that depends on the place alone, so a second pass restores the text. The
// result has the same length and may hold zero bytes, so it must be kept with its length.
std::string ScrambleProtectionKey(const std::string& key)
{
    std::string value = key;
    for (size_t i = 0; i < value.size(); ++i)
        value[i] = static_cast<char>(static_cast<uint8_t>(value[i]) ^ ProtectedTextKey(i, 0xA5));
    return value;
}

std::string DescrambleProtectionKey(const std::string& value)
{
    return ScrambleProtectionKey(value);
}

int DecodeProtectedText(std::FILE* /*stream*/, std::string& text, std::string& byProduct, const std::string& key)
{
    const size_t lead = kProtectedTextLead;
    // The size is tested first: the later conditions read fixed places in the header and rely on
    // it being there.
    if (text.size() < lead || text.compare(0, 4, std::string("CRP\0", 4)) != 0 ||
        text.compare(8, std::strlen(kProgramName), kProgramName) != 0 || LittleEndianWord(text, 4) != kProtectedTextVersion)
        return kStatusProtectedFile;
    const uint32_t length = LittleEndianWord(text, 24);
    const uint32_t check = LittleEndianWord(text, 28);
    // An exact match is required, so both a cut file and one with bytes added are refused, and the
    // loop below stays inside text.
    if (length != text.size() - lead)
        return kStatusProtectedFile;
    std::string plain(length, '\0');
    uint8_t previous = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto enciphered = static_cast<uint8_t>(text[lead + i]);
        // The cast undoes the wrap of the addition: 0x41 plus key 0xF0 is stored as 0x31, and 0x31
        // minus 0xF0 gives 0x41 again.
        plain[i] = static_cast<char>(static_cast<uint8_t>(enciphered - ProtectedTextKey(i, previous) - KeyTextByte(key, i)));
        previous = enciphered;
    }
    // A wrong key text shows up here, since the header itself is not enciphered.
    if (ProtectedTextCheck(plain.data(), plain.size()) != check)
        return kStatusProtectedFile;
    // Must be taken before text is replaced, as it comes from the header.
    byProduct = text.substr(24, 8);
    text = std::move(plain);
    return kStatusOk;
}

namespace {

// The lines a conditional block reads whole (the first word is the keyword, or the keyword and a
// character that cannot continue it, as in ".IF(A>1)"): their conditions stay readable to the reader.
bool IsBlockLine(const std::string& word)
{
    for (const char* keyword : {".IF", ".ELIF", ".ELSE", ".ENDIF"}) {
        const size_t length = std::strlen(keyword);
        if (word.size() < length || strncasecmp(word.c_str(), keyword, length) != 0)
            continue;
        // ".IF(A>1)" is accepted because '(' cannot continue a word, while ".IFX" is not.
        const char next = word.size() > length ? word[length] : 0;
        if (next == 0 || !(std::isalnum(static_cast<unsigned char>(next)) || next == '_'))
            return true;
    }
    return false;
}

bool IsWordEnd(char c) { return c == ' ' || c == '\t' || c == '\n'; }

} // namespace

int DecryptSection(const std::string& section, std::string& pending, std::string& mask)
{
    pending.clear();
    mask.clear();
    std::string bytes;
    bytes.reserve(section.size() / 2);
    // -1 means that no first digit is waiting. It survives white space, so the two digits of a
    // byte may stand on different lines; a digit still waiting at the end is a cut byte.
    int high = -1;
    for (const char c : section) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return kStatusProtectedFile;
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high << 4 | digit);
            high = -1;
        }
    }
    std::string byProduct;
    // No key text is passed, so a section is deciphered with the running key alone. On success
    // bytes holds the plain text.
    if (high >= 0 || DecodeProtectedText(nullptr, bytes, byProduct) != kStatusOk)
        return kStatusProtectedFile;
    if (bytes.find('\0') != std::string::npos)
        return kStatusProtectedFile;

    // The plain text with LF line ends (a CR LF pair or a lone CR ends a line), ending in a line end.
    std::string plain;
    plain.reserve(bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            plain += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            plain += bytes[i];
        }
    }
    // Guarantees that the search for a line end below always finds one.
    if (!plain.empty() && plain.back() != '\n')
        plain += '\n';

    pending.assign(plain.size(), '\0');
    mask.assign(plain.size(), '\0');
    uint8_t previous = 0;
    size_t at = 0;
    while (at < plain.size()) {
        const size_t end = plain.find('\n', at);
        size_t first = at;
        while (first < end && (plain[first] == ' ' || plain[first] == '\t'))
            ++first;
        size_t wordEnd = first;
        while (wordEnd < end && !IsWordEnd(plain[wordEnd]))
            ++wordEnd;
        const bool wholeLine = IsBlockLine(plain.substr(first, wordEnd - first));
        for (size_t i = at; i <= end; ++i) {
            const auto c = static_cast<uint8_t>(plain[i]);
            uint8_t key = 0;
            // Setting the key's top bit takes a plain character below 0x80 to 0x80 or above, so it
            // can never look like a zero, blank or line end: 'A' (0x41) with key 0x93 gives 0xD2.
            // Characters already at 0x80 or above would lose that bit and are left unmasked.
            if (!wholeLine && i >= wordEnd && c < 0x80 && !IsWordEnd(static_cast<char>(c)))
                key = static_cast<uint8_t>(ProtectedTextKey(i, previous) | 0x80u);
            const auto masked = static_cast<uint8_t>(c ^ key);
            pending[i] = static_cast<char>(masked);
            mask[i] = static_cast<char>(key);
            // Follows unmasked characters too, and neither it nor the place restarts at a new
            // line.
            previous = masked;
        }
        at = end + 1;
    }
    return kStatusOk;
}
