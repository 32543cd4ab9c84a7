// Upper-casing, hashing and comparing node and scope names eight characters at a time. The names of
// a deep hierarchy are as long as it is deep, and the node table hashes and compares them whole; the
// folding is that of ToUpperMap (support/char_class.h): a to z become A to Z, every other byte stays.
#pragma once
#include "support/char_class.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace namefold {

// The eight bytes of a word with a to z upper-cased.
inline uint64_t FoldWord(uint64_t word)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t low = word & ~kHigh;                       // each byte below 0x80: no carry between bytes
    const uint64_t atLeastA = low + kOnes * (0x80 - 'a');     // high bit: byte >= 'a'
    const uint64_t aboveZ = low + kOnes * (0x80 - 'z' - 1);   // high bit: byte > 'z'
    const uint64_t lower = atLeastA & ~aboveZ & ~word & kHigh;
    return word - (lower >> 2);                               // 0x80 >> 2 is the case bit 0x20
}

inline uint64_t LoadWord(const char* at)
{
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Upper-cases the n characters at text in place.
inline void FoldUpper(char* text, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t folded = FoldWord(LoadWord(text + i));
        std::memcpy(text + i, &folded, sizeof folded);
    }
    for (; i < n; ++i)
        text[i] = ToUpperMap(text[i]);
}

// A hash of the upper-cased text: equal for two names that differ only in case.
inline size_t UpperHash(const std::string& text)
{
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = 0x27D4EB2F165667C5ull ^ (text.size() * kMultiplier);
    const char* at = text.data();
    size_t n = text.size();
    for (; n >= 8; at += 8, n -= 8) {
        hash = (hash ^ FoldWord(LoadWord(at))) * kMultiplier;
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    for (size_t i = 0; i < n; ++i)
        tail |= static_cast<uint64_t>(static_cast<unsigned char>(ToUpperMap(at[i]))) << (8 * i);
    hash = (hash ^ tail) * kMultiplier;
    hash ^= hash >> 32;
    return static_cast<size_t>(hash);
}

// The two names are equal when upper-cased.
inline bool SameUpper(const std::string& a, const std::string& b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    if (std::memcmp(a.data(), b.data(), n) == 0)
        return true;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (FoldWord(LoadWord(a.data() + i)) != FoldWord(LoadWord(b.data() + i)))
            return false;
    for (; i < n; ++i)
        if (ToUpperMap(a[i]) != ToUpperMap(b[i]))
            return false;
    return true;
}

// Every byte is printable and no blank: above ' ' and below 0x7F.
inline bool AllPrintable(const std::string& text)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const char* at = text.data();
    size_t n = text.size();
    for (; n >= 8; at += 8, n -= 8) {
        const uint64_t word = LoadWord(at);
        const uint64_t belowBang = (word - kOnes * 0x21) & ~word & kHigh;   // a byte below 0x21
        const uint64_t fromDel = ((word & ~kHigh) + kOnes) | word;           // a byte of 0x7F or more
        if (belowBang | (fromDel & kHigh))
            return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(at[i]);
        if (byte <= ' ' || byte >= 0x7F)
            return false;
    }
    return true;
}

} // namespace namefold
