// Upper-casing, hashing and comparing node and scope names eight characters at a time. The names of
// a deep hierarchy are as long as it is deep, and the node table hashes and compares them whole; the
// folding is that of ToUpperMap (support/char_class.h): a to z become A to Z, every other byte stays.
#pragma once
#include "support/char_class.h"

#include <bit>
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

// The eight bytes at the text as one word, the first in the lowest byte on every machine, so that
// the bytes of a word fed whole and of one fed byte by byte make the same word.
inline uint64_t LoadLittleWord(const char* at)
{
    uint64_t word = LoadWord(at);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// A hash of an upper-cased text fed in pieces: the hash of a scoped name goes on from the state kept
// after its scope, so that a scope as long as a deep hierarchy is not hashed again for each of its
// names. Words are taken at the positions 0, 8, 16 ... of the whole text, however it is cut.
class CUpperHasher {
public:
    void Feed(const char* text, size_t n)
    {
        for (; n > 0 && length_ % 8 != 0; ++text, --n)
            Take(static_cast<unsigned char>(ToUpperMap(*text)));
        for (; n >= 8; text += 8, n -= 8, length_ += 8)
            Mix(FoldWord(LoadLittleWord(text)));
        for (; n > 0; ++text, --n)
            Take(static_cast<unsigned char>(ToUpperMap(*text)));
    }
    // A hasher is kept as its two words beside the count of bytes fed (a text's length) and resumed.
    static CUpperHasher Resumed(uint64_t hash, uint64_t pending, size_t n) { CUpperHasher h; h.hash_ = hash, h.pending_ = pending, h.length_ = n; return h; }
    uint64_t Hash() const { return hash_; }
    uint64_t Pending() const { return pending_; }
    size_t Finish() const
    {
        constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
        uint64_t hash = (hash_ ^ pending_) * kMultiplier;
        hash ^= hash >> 32;
        hash = (hash ^ (length_ * 0xC2B2AE3D27D4EB4Full)) * kMultiplier;
        hash ^= hash >> 29;
        return static_cast<size_t>(hash);
    }

private:
    void Mix(uint64_t word)
    {
        hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
    void Take(unsigned char byte)
    {
        pending_ |= static_cast<uint64_t>(byte) << (8 * (length_ % 8));
        if (++length_ % 8 == 0)
            Mix(pending_), pending_ = 0;
    }

    uint64_t hash_ = 0x27D4EB2F165667C5ull;
    uint64_t pending_ = 0;       // the length_ % 8 bytes after the last whole word, the first lowest
    uint64_t length_ = 0;
};

// A hash of the upper-cased text: equal for two names that differ only in case.
inline size_t UpperHash(const char* text, size_t n)
{
    CUpperHasher hasher;
    hasher.Feed(text, n);
    return hasher.Finish();
}
inline size_t UpperHash(const std::string& text) { return UpperHash(text.data(), text.size()); }

// The n characters at a and at b are equal when upper-cased.
inline bool SameUpper(const char* a, const char* b, size_t n)
{
    if (std::memcmp(a, b, n) == 0)
        return true;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (FoldWord(LoadWord(a + i)) != FoldWord(LoadWord(b + i)))
            return false;
    for (; i < n; ++i)
        if (ToUpperMap(a[i]) != ToUpperMap(b[i]))
            return false;
    return true;
}

// The two names are equal when upper-cased.
inline bool SameUpper(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && SameUpper(a.data(), b.data(), a.size());
}

// Every byte is printable and no blank: above ' ' and below 0x7F.
inline bool AllPrintable(const char* text, size_t n)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const char* at = text;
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

inline bool AllPrintable(const std::string& text) { return AllPrintable(text.data(), text.size()); }

} // namespace namefold
