/*
 * Keeps a short history in three parallel arrays, where one slot number stands for a name, its
 * companion and its value. Adding an entry moves the slots before it back by one and hands over
 * the text pointers without copying them, so each text keeps a single owner. Saving writes the
 * length and then numbered keys; loading takes the keys in whatever order they come and lengthens
 * the list when a number calls for it. The maximum caps the length throughout.
 */
#include "support/recent_list.h"

#include "support/owned_string.h"
#include "support/section_file.h"
#include "support/value_text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kRecentFilesCount = 30;
constexpr int kKeySize = 150;

// A null prefix matches nothing and leaves length unset; otherwise the caller uses length to find
// the number behind the prefix.
bool StartsWith(const char* key, const char* prefix, size_t* length)
{
    if (!prefix)
        return false;
    *length = std::strlen(prefix);
    return strncasecmp(key, prefix, *length) == 0;
}

} // namespace

CRecentList::CRecentList(int initialCount, const char* keyPrefixText, int maximumCount,
                         const char* companionPrefixText, int companionText)
    : maximum(maximumCount < 0 ? 0 : (maximumCount > kCapacity ? kCapacity : maximumCount)),
      keyPrefix(keyPrefixText), companionPrefix(companionPrefixText), companionIsText(companionText)
{
    // Relies on maximum being set already and count still being 0.
    SetCount(initialCount);
}

CRecentList::~CRecentList()
{
    FreeAll();
}

void CRecentList::FreeSlot(int slot)
{
    str_free(&names[slot]);
    str_free(&companions[slot]);
    values[slot] = 0;
}

void CRecentList::SetCount(int n)
{
    // Capping comes first, so asking for 80 in a full list of 50 counts as no change.
    if (n > maximum)
        n = maximum;
    if (n <= 0 || n == count)
        return;
    for (int slot = n; slot < count; ++slot)
        FreeSlot(slot);
    count = n;
}

void CRecentList::Add(const char* name, int32_t value, const char* companion)
{
    // A list of length 0 keeps nothing: slot 0 is not one of its slots.
    if (count <= 0)
        return;
    // Without a match the last slot is the one given up.
    int k = count - 1;
    for (int slot = 0; slot < count; ++slot) {
        // An unused slot compares as an empty text, so a null or empty name takes the first such
        // slot.
        if (!names[slot])
            names[slot] = EmptyString;
        if (strcasecmp(names[slot], name ? name : "") == 0) {
            k = slot;
            break;
        }
    }
    FreeSlot(k);
    // Goes from k down so that each slot is copied before it is overwritten. Adding "b" to A, B, C
    // finds k = 1 and gives b, A, C.
    for (int slot = k; slot > 0; --slot) {
        names[slot] = names[slot - 1];
        companions[slot] = companions[slot - 1];
        values[slot] = values[slot - 1];
    }
    // The old pointers now belong to slot 1, or were freed when k is 0, so slot 0 must let go of
    // them before it gets new texts.
    names[0] = nullptr;
    companions[0] = nullptr;
    values[0] = value;
    if (name)
        str_pcpy(&names[0], name);
    if (companion)
        str_pcpy(&companions[0], companion);
}

void CRecentList::FreeAll()
{
    for (int slot = 0; slot < count; ++slot) {
        str_free(&names[slot]);
        str_free(&companions[slot]);
    }
}

// Afterwards Add keeps nothing until SetCount gives a length, and with no key prefix the list is
// neither saved nor matched to keys.
void CRecentList::Clear()
{
    FreeAll();
    count = 0;
    keyPrefix = nullptr;
    companionPrefix = nullptr;
}

int CRecentList::SlotOfNumber(const char* numberText)
{
    // Widened so that subtracting 1 from the smallest int cannot overflow.
    const long long slot = static_cast<long long>(LeadingInt(numberText)) - 1;
    if (slot < 0)
        return -1;
    // Number 12 is slot 11 and raises a shorter list to 12. With a maximum of 50, number 60 raises
    // it to 50 and still yields -1.
    if (slot >= count)
        SetCount(slot < maximum ? static_cast<int>(slot) + 1 : maximum);
    return slot < count ? static_cast<int>(slot) : -1;
}

int CRecentList::ReadKey(const char* key, const char* value)
{
    size_t length = 0;
    if (!StartsWith(key, keyPrefix, &length))
        return 0;
    const int slot = SlotOfNumber(key + length);
    if (slot >= 0)
        str_pcpy(&names[slot], value);
    // A matching prefix claims the key even when its number gives no slot.
    return 1;
}

void CRecentList::ReadLine(const char* key, const char* value)
{
    if (std::strcmp(key, "MAX") == 0) {
        SetCount(LeadingInt(value));
        return;
    }
    // The name prefix is tried first, so a companion prefix must not begin with it.
    if (ReadKey(key, value))
        return;
    size_t length = 0;
    if (!StartsWith(key, companionPrefix, &length))
        return;
    const int slot = SlotOfNumber(key + length);
    if (slot < 0)
        return;
    if (companionIsText)
        str_pcpy(&companions[slot], value);
    else
        values[slot] = static_cast<unsigned char>(value[0]);
}

int CRecentList::Serialize(CSectionFile* file, int prefixed)
{
    if (file->mode == kStreamWrite) {
        if (!keyPrefix)
            return file->status;
        char key[kKeySize];
        if (prefixed)
            std::snprintf(key, sizeof key, "%sMax", keyPrefix);
        file->WriteInt(prefixed ? key : "Max", count);
        for (int slot = 0; slot < count; ++slot) {
            // Empty slots are left out but the numbers are not closed up: names in the first and
            // third slot become FILE_1 and FILE_3.
            if (!names[slot] || !names[slot][0])
                continue;
            std::snprintf(key, sizeof key, "%s%d", keyPrefix, slot + 1);
            file->WriteKey(key, names[slot], 0);
            if (!companionPrefix)
                continue;
            std::snprintf(key, sizeof key, "%s%d", companionPrefix, slot + 1);
            if (companionIsText) {
                if (companions[slot] && companions[slot][0])
                    file->WriteKey(key, companions[slot], 0);
            } else if (const char letter = static_cast<char>(values[slot])) {
                const char text[2] = {letter, 0};
                file->WriteKey(key, text, 0);
            }
        }
        return file->status;
    }
    // Names of any length are read whole; only the key is kept short.
    std::vector<char> value;
    while (file->IsKeyLine()) {
        char key[kKeySize];
        // The value is part of the line, so a buffer of the line's length plus the zero is large
        // enough.
        value.resize(std::strlen(file->curLine) + 1);
        ParseKeyValue(file->curLine, key, sizeof key, value.data(), static_cast<int>(value.size()));
        ReadLine(key, value.data());
    }
    return file->status;
}

CRecentList& RecentFiles()
{
    // Made on the first call and shared by all callers.
    static CRecentList files(kRecentFilesCount, "FILE_");
    return files;
}
