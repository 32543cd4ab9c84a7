#include "support/token_table.h"
#include "support/kept_tokens.h"

#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr uint32_t kFirstSlots = 10;      // slots that Prepare and Tokenize always give a buffer
constexpr uint32_t kSlotStep = 100;       // the slot array grows by this many
constexpr uint32_t kSpareSlots = 10;      // free slots kept after the token being read
constexpr uint32_t kLargeBuffer = 100;    // Reset trims buffers above this size

bool IsImportWord(const char* p, size_t length)
{
    static constexpr char kImport[] = "IMPORT";
    if (length != sizeof kImport - 1)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (ToUpperMap(p[i]) != kImport[i])
            return false;
    return true;
}

// Replaces a slot's buffer by a new one of size bytes; false when out of memory (the slot is then empty).
bool NewBuffer(CToken& slot, size_t size)
{
    delete[] slot.text;
    slot.text = new (std::nothrow) char[size];
    slot.capacity = slot.text ? static_cast<uint32_t>(size) : 0;
    return slot.text != nullptr;
}

// Copies size bytes (a token with its terminator, mostly a few bytes): a short one in two moves
// of a fixed size that overlap, within the size.
void CopyShort(char* to, const char* from, size_t size)
{
    const auto move = [&](size_t at, auto word) {
        std::memcpy(&word, from + at, sizeof word);
        std::memcpy(to + at, &word, sizeof word);
    };
    if (size > 16) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        move(0, uint64_t{});
        move(size - 8, uint64_t{});
    } else if (size >= 4) {
        move(0, uint32_t{});
        move(size - 4, uint32_t{});
    } else if (size >= 2) {
        move(0, uint16_t{});
        move(size - 2, uint16_t{});
    } else if (size == 1) {
        *to = *from;
    }
}

} // namespace

char* CToken::Set(const char* source)
{
    const size_t size = std::strlen(source) + 1;
    if (size > capacity && !NewBuffer(*this, size))
        return nullptr;
    std::memcpy(text, source, size);
    return text;
}

char* CToken::SetN(const char* source, int n)
{
    if (!source) {
        source = "";
        n = 0;
    }
    if (n < 0)
        n = 1;
    // Never read past the end of the source, whatever n says.
    const size_t length = strnlen(source, static_cast<size_t>(n));
    if (length + 1 > capacity && !NewBuffer(*this, length + 1))
        return nullptr;
    std::memcpy(text, source, length);
    text[length] = 0;
    return text;
}

char* CGrowText::Append(const char* more)
{
    const size_t oldLength = text ? std::strlen(text) : 0;
    const size_t addLength = more ? std::strlen(more) : 0;
    char* grown = new (std::nothrow) char[oldLength + addLength + 1];
    if (grown) {
        if (oldLength)
            std::memcpy(grown, text, oldLength);
        if (addLength)
            std::memcpy(grown + oldLength, more, addLength);
        grown[oldLength + addLength] = 0;
    }
    delete[] text;
    text = grown;
    capacity = grown ? static_cast<uint32_t>(oldLength + addLength + 1) : 0;
    return text;
}

int CTokenTable::Reserve(uint32_t n)
{
    if (n <= count)
        return kStatusOk;
    auto* grown = static_cast<CToken*>(MyRealloc(slots, n * sizeof(CToken)));
    if (!grown)
        return kStatusOutOfMemory;
    for (uint32_t i = count; i < n; ++i)
        grown[i] = CToken{};
    slots = grown;
    count = n;
    return kStatusOk;
}

int CTokenTable::ClearFirstSlots()
{
    for (uint32_t i = 0; i < kFirstSlots && i < count; ++i) {
        if (!slots[i].text && !NewBuffer(slots[i], 1))
            return kStatusOutOfMemory;
        slots[i].text[0] = 0;
    }
    return kStatusOk;
}

int CTokenTable::Prepare()
{
    if (const int status = Reserve(kSlotStep))
        return status;
    return ClearFirstSlots();
}

void CTokenTable::Reset()
{
    for (uint32_t i = 0; i < count && slots[i].text; ++i) {
        if (slots[i].capacity > kLargeBuffer && NewBuffer(slots[i], 1))
            slots[i].text[0] = 0;
    }
}

void CTokenTable::Free()
{
    for (uint32_t i = 0; i < count; ++i)
        delete[] slots[i].text;
    // The slot array comes from the checked allocator, whose blocks are plain heap blocks.
    MyFree(slots);
    slots = nullptr;
    count = 0;
}

int CTokenTable::InsertToken(uint32_t index, const char* text)
{
    uint32_t end = 0;
    while (end < count && !slots[end].IsEmpty())
        ++end;
    if (const int status = Reserve(end + 3))
        return status;
    index = std::min(index, end);
    // The slot past the ending one is reused for the new token, so no buffer is lost.
    const CToken spare = slots[end + 1];
    std::copy_backward(slots + index, slots + end + 1, slots + end + 2);
    slots[index] = spare;
    slots[index].afterBlank = false;
    return slots[index].Set(text) ? kStatusOk : kStatusOutOfMemory;
}

char* CTokenTable::SetToken(uint32_t i, const char* text, int n)
{
    return i < count ? slots[i].SetN(text, n) : nullptr;
}

int CTokenTable::Split(const char* text, int wordMode)
{
    if (const int status = Prepare())
        return status;
    return Tokenize(text, wordMode ? kTokenWords : 0);
}

CKeptTokens CTokenTable::Keep(const char* source) const
{
    CKeptTokens kept;
    kept.source = source ? source : "";
    for (uint32_t i = 0; i < count && !slots[i].IsEmpty(); ++i) {
        kept.starts.push_back(static_cast<uint32_t>(kept.chars.size()));
        kept.chars.append(slots[i].text);
        kept.chars.push_back('\0');
        kept.afterBlank.push_back(slots[i].afterBlank ? 1 : 0);
    }
    return kept;
}

int CTokenTable::Restore(const CKeptTokens& kept)
{
    const uint32_t n = static_cast<uint32_t>(kept.starts.size());
    // The slots Tokenize would have made for as many tokens.
    if (count == 0) {
        if (const int status = Prepare())
            return status;
    }
    while (n > 0 && count < n + kSpareSlots) {
        if (const int status = Reserve(count + kSlotStep))
            return status;
    }
    // Each token with its terminator, at the size its text is known to have. The table's fields are
    // read once: the characters written could otherwise be any of them.
    CToken* const table = slots;
    const char* const chars = kept.chars.data();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t start = kept.starts[i];
        const uint32_t size = (i + 1 < n ? kept.starts[i + 1] : static_cast<uint32_t>(kept.chars.size())) - start;
        CToken& slot = table[i];
        if (size > slot.capacity && !NewBuffer(slot, size))
            return kStatusOutOfMemory;
        CopyShort(slot.text, chars + start, size);
        slot.afterBlank = kept.afterBlank[i] != 0;
    }
    // The ending slot and the rest of the first ten hold the empty text, as after Tokenize.
    const uint32_t emptyEnd = std::min(std::max(n + 1, kFirstSlots), count);
    for (uint32_t i = n; i < emptyEnd; ++i) {
        if (!table[i].text && !NewBuffer(table[i], 1))
            return kStatusOutOfMemory;
        table[i].text[0] = 0;
    }
    table[n].afterBlank = false;
    return kStatusOk;
}

int CTokenTable::Emit(uint32_t& index, const char* text, int length)
{
    if (!slots[index].SetN(text, length))
        return kStatusOutOfMemory;
    ++index;
    return kStatusOk;
}

int CTokenTable::Tokenize(const char* text, int options)
{
    if (count == 0) {
        if (const int status = Prepare())
            return status;
    }
    if (const int status = ClearFirstSlots())
        return status;
    const bool netlistMode = (options & kTokenNetlist) != 0;
    const bool wordMode = (options & kTokenWords) != 0;
    uint32_t i = 0;
    bool afterImport = false;
    const char* p = text;
    const char* previousEnd = text;   // where the token before ended
    auto emit = [&](const char* start, const char* end) {
        slots[i].afterBlank = i > 0 && start != previousEnd;
        previousEnd = end;
        return Emit(i, start, static_cast<int>(end - start));
    };

    if (*text != '*') {
        while (*p) {
            if (netlistMode && (AdvanceSpace(&p, 1), !*p))
                break;
            if (*p == ';')
                break;
            // Room for this token, the few that the import rule may add, and the ending slot.
            if (count < i + kSpareSlots + 1) {
                if (const int status = Reserve(std::max(count, i) + kSlotStep))
                    return status;
            }
            const char c = *p;
            if (afterImport) {
                // Keeps both arguments of IMPORT(file, expression) whole, whatever the file name holds.
                afterImport = false;
                while (HasClass(*p, CC_SPACE))
                    ++p;
                if (*p != '(')
                    continue;
                if (const int status = emit(p, p + 1))
                    return status;
                ++p;
                const char* comma = std::strchr(p, ',');
                if (!comma)
                    continue;
                const char* expression = comma + 1;
                const char* close = expression;
                for (int depth = 1; *close; ++close) {
                    if (*close == '(')
                        ++depth;
                    else if (*close == ')' && --depth == 0)
                        break;
                }
                for (const auto& [start, end] : {std::pair{p, comma}, std::pair{comma, expression},
                                                 std::pair{expression, close}}) {
                    if (const int status = emit(start, end))
                        return status;
                }
                p = close;
                if (*p == ')') {
                    if (const int status = emit(p, p + 1))
                        return status;
                    ++p;
                }
                continue;
            }
            const char* q = p;
            if ((wordMode && HasClass(c, CC_WORDDOT)) || c == '\'' || c == '#' || c == '?') {
                if (*q == '\'')
                    ++q;
                while (HasClass(*q, CC_WORDDOT) || *q == '#' || *q == '?' || *q == ':') {
                    if (*q++ == ':')
                        break;
                }
                afterImport = IsImportWord(p, static_cast<size_t>(q - p));
            } else if (HasClass(c, CC_DIGIT | CC_DOT)) {
                while (HasClass(*q, CC_DIGIT | CC_DOT))
                    ++q;
                if (*q == 'E' || *q == 'e') {
                    ++q;
                    if (*q == '+' || *q == '-')
                        ++q;
                    while (HasClass(*q, CC_DIGIT))
                        ++q;
                }
                while (HasClass(*q, CC_IDENT) || *q == '$' || *q == '%')
                    ++q;
            } else if (HasClass(c, CC_IDSTART) || c == '$') {
                while (HasClass(*q, CC_IDENT | CC_DOT) || *q == ':' || *q == '$')
                    ++q;
                afterImport = IsImportWord(p, static_cast<size_t>(q - p));
            } else if (c == '"') {
                const char* close = std::strchr(p + 1, '"');
                q = close ? close + 1 : p + std::strlen(p);
            } else if (HasClass(c, CC_SPACE)) {
                if (netlistMode)
                    AdvanceSpace(&p, 1);
                else
                    ++p;
                continue;
            } else {
                q = p + (c == '*' && p[1] == '*' ? 2 : 1);
            }
            if (const int status = emit(p, q))
                return status;
            p = q;
        }
    }
    slots[i].afterBlank = false;
    return slots[i].Set("") ? kStatusOk : kStatusOutOfMemory;
}
