// Name tables: a string array that holds each name once (without regard to case), and an array of
// named byte buffers. Both remember the last name looked up, so that repeating it costs no search.
#pragma once
#include "support/byte_buf.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CNameArray {
public:
    CNameArray() = default;
    ~CNameArray() = default;

    // Index of the first name equal to name without regard to case, -1 when none.
    int Find(const std::string& name) const;
    // Appends a non-empty name that is not there yet; true when it did.
    bool Add(const char* name);
    bool Add(const std::string& name) { return Add(name.c_str()); }
    // Replaces the contents by the names of other, in order, without empty names or duplicates.
    void Merge(const std::vector<std::string>& other);
    void Merge(const CNameArray& other) { Merge(std::vector<std::string>(other.names_)); }

    int Size() const { return static_cast<int>(names_.size()); }
    const std::string& operator[](int i) const { return names_[static_cast<size_t>(i)]; }
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
    // Upper-cased name -> index, so that finding a name costs no walk over the array.
    std::unordered_map<std::string, int> index_;
    std::string lastName_;
    int lastIndex_ = -1;
};

struct CNamedBuf {
    CNamedBuf() = default;
    explicit CNamedBuf(std::string n) : name(std::move(n)) {}

    std::string name;
    CByteBuf bytes;
    int32_t value = 0;
};

class CNamedBufArray {
public:
    // Index of the entry named name without regard to case, -1 when none.
    int Find(const std::string& name) const;
    // Index of the entry named name, appending an entry (empty buffer, value 0) when missing;
    // -1 for a null name.
    int FindOrAdd(const char* name);
    // Index of the appended copy of entry.
    int Add(const CNamedBuf& entry);
    // Resizes to count entries; a grow step of -1 keeps the current step, and a step of 0 grows by
    // an eighth of the size, from 4 to 1024 entries at a time.
    void SetSize(int count, int growStep = -1);

    int Size() const { return static_cast<int>(entries.size()); }
    CNamedBuf& operator[](int i) { return entries[static_cast<size_t>(i)]; }
    const CNamedBuf& operator[](int i) const { return entries[static_cast<size_t>(i)]; }

    std::vector<CNamedBuf> entries;

private:
    void MakeRoomForOne();

    std::string lastName_;
    int lastIndex_ = -1;
    int growStep_ = 0;
};
