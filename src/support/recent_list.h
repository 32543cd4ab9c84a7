// Most-recent lists: short histories of names, most recent first (recently used files, search and
// replace texts, placed components, the folders, texts and file types of Find in Files). An entry is
// a name, an optional companion (a text, or one character kept in the value) and a value. A saved
// list lives in a section of the settings file as numbered keys ("FILE_1", "FILE_2" ...) with its
// length under "Max".
#pragma once
#include <cstdint>

class CSectionFile;

class CRecentList {
public:
    static constexpr int kCapacity = 50;

    // keyPrefix and companionPrefix are static texts (not copied); a null key prefix is a list that
    // is never saved, a null companion prefix a list without companions.
    CRecentList(int initialCount, const char* keyPrefix, int maximum = kCapacity,
                const char* companionPrefix = nullptr, int companionIsText = 0);
    ~CRecentList();
    CRecentList(const CRecentList&) = delete;
    CRecentList& operator=(const CRecentList&) = delete;

    // The list's length, capped at the maximum; a shorter length frees the slots it drops, a
    // length of 0 or less, or equal to the current one, changes nothing.
    void SetCount(int n);
    // Puts the entry first. A name already in the list (without regard to case) moves to the front
    // with its new spelling; a new name pushes out the last slot.
    void Add(const char* name, int32_t value, const char* companion);
    // Frees the names and companion texts of the slots in use (count and values stay).
    void FreeAll();
    // FreeAll, length 0 and no key prefixes.
    void Clear();
    // Writes the list into the current section ("Max", or "<prefix>Max" when prefixed, and one key
    // per non-empty slot) or reads its key lines; the section file's status.
    int Serialize(CSectionFile* file, int prefixed);
    // For a section that holds several lists: when the key begins with the key prefix, stores the
    // value as that slot's name and returns 1; otherwise 0.
    int ReadKey(const char* key, const char* value);

    int count = 0;
    int maximum = kCapacity;
    char* names[kCapacity] = {};
    char* companions[kCapacity] = {};
    int32_t values[kCapacity] = {};
    const char* keyPrefix = nullptr;
    const char* companionPrefix = nullptr;
    int companionIsText = 0;

private:
    // The slot of a key's number (1 for slot 0), raising the count to reach it; -1 when there is
    // none or it lies beyond the maximum.
    int SlotOfNumber(const char* numberText);
    void FreeSlot(int slot);
    void ReadLine(const char* key, const char* value);
};

// The program's recently used files ("FILE_", 30 entries at start).
CRecentList& RecentFiles();
