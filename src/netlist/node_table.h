// The node table of a run: every node name the netlist front end meets, with its number, level and class, and an
// index from names to entries. Entry 0 is always the ground ("0", number 0, level 1), written with the first other
// entry. Names are scoped by their level (level 1 and global names plain) and upper-cased; a call's names are kept in
// pieces (CNodeEntry). CThread::AddNode (netlist/run_object.h) is the one writer.
#pragma once
#include "support/short_text.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A call's name keeps its own part and its level's scope text (a CScopeBlock the table holds): scopeLength characters.
struct CNodeEntry {
    CShortText text;   // the whole name, or the part behind the scope's '.' (most stand in the entry)
    int32_t number = 0, level = 0;
    int32_t nodeClass = -1;   // -1 until classified: 0 analog, 1 digital
    uint32_t scopeLength = 0;
    const struct CScopeBlock* scope = nullptr;   // null: text is the whole name

    std::string Name() const;   // the name written out (upper-cased as entered)
    size_t NameLength() const { return scope ? scopeLength + 1 + text.size() : text.size(); }
    bool NameEmpty() const { return NameLength() == 0; }
    char FirstChar() const;                     // of the name ('\0' for none), as Name() writes it
    bool NameIs(std::string_view name) const;   // whether the name is the text (any case)
    // The name to read: the entry's own text for a whole name, else written out into spare.
    std::string_view NameText(std::string& spare) const { return scope ? std::string_view(spare = Name()) : text.view(); }
    void SetName(std::string_view whole) { text = whole, scope = nullptr, scopeLength = 0; }
};

struct CScopedNodeName;   // a name in its pieces (netlist/level_names.h)
struct CElementPin;
// Entries in blocks that never move: those below size() are made; capacity() is the room asked for (no memory).
class CNodeEntries {
public:
    static constexpr size_t kBlockShift = 12, kBlockSize = size_t{1} << kBlockShift;
    CNodeEntries() = default;
    CNodeEntries(const CNodeEntries& other);
    CNodeEntries& operator=(const CNodeEntries& other);
    ~CNodeEntries() { clear(); }
    CNodeEntry& operator[](size_t index) { return blocks_[index >> kBlockShift][index & (kBlockSize - 1)]; }
    const CNodeEntry& operator[](size_t index) const { return blocks_[index >> kBlockShift][index & (kBlockSize - 1)]; }
    size_t size() const { return size_; }
    size_t capacity() const { return room_; }
    void reserve(size_t count) { room_ = count > room_ ? count : room_; }
    void resize(size_t count);   // std::bad_alloc: the entries in use unchanged
    void clear();
private:
    std::vector<CNodeEntry*> blocks_;   // room of kBlockSize entries each
    size_t size_ = 0, room_ = 0;
};
class CNodeTable {
public:
    CNodeTable();
    CNodeTable(const CNodeTable& other);
    CNodeTable& operator=(const CNodeTable& other);
    ~CNodeTable();
    // Entries 0 to count - 1 are in use (entries.size() may be larger only for a table filled by hand).
    CNodeEntries entries;
    int32_t count = 0;
    int32_t highestNumber = 0;   // the highest node number given so far
    int32_t grounded = 0;        // the name "0" was entered
    int32_t groundNameTold = 0;  // a text of unknown dialect was told that its node GND is no ground
    uint64_t reindexed = 0;      // names indexed again and clearings: a name's entry holds while it stays
    int32_t numbersMoved = 0;    // entries' numbers were rewritten (ties, classes) since Clear: pins' kept numbers are stale
    int32_t newNamesLevel = 0;   // a level whose names without '.' AddNode knows to be new (node_table.cpp)
    int32_t Capacity() const { return static_cast<int32_t>(entries.capacity()); }
    // The name of a pin's node: its entry's name (a pin bound to an entry keeps no copy), else its own.
    std::string PinName(const CElementPin& pin) const;
    std::string Name(int index) const;   // entry index's name written out; empty outside those in use
    // Keeps a level's scope text for the entries that name it (CNodeEntry::scope) until Clear.
    void KeepScopeText(const CScopeBlock* text);
    // Indexes entry index under its name (given in any case; read from the entry, never changed
    // once indexed); a name outside the alphabet is not indexed, one indexed again points at the newer.
    void IndexName(std::string_view name, int index);
    int FindName(const std::string& name) const;   // the entry indexed under the name (any case); -1: none
    int FindName(const CScopedNodeName& name) const;
    // Indexes entry index under its own name (in its pieces); a name outside the alphabet is not indexed. Absent: a name
    // just not found; New: one known to be new (node_table.cpp).
    void IndexEntry(int index, const CScopedNodeName& name);
    void IndexAbsentEntry(int index, const CScopedNodeName& name);
    void IndexNewEntry(int index, const CScopedNodeName& name);
    // Whether no name was made of a call's scope and a name without '.' (node_table.cpp; std::bad_alloc), until EndNewNames.
    bool NewCallScope(int parentLevel, const CScopeBlock* parentBlock, std::string_view parentScope, int level, const CScopeBlock* block, std::string_view scope, size_t prefixHash);
    void EndNewNames();
    bool TracksPinsOf(int level, const CScopeBlock* block) const;   // pins of a call NewCallScope proved new by the record made for block
    size_t PendingCount() const;                   // the new names not yet in the index
    // Makes entries up to index exist, the room growing in steps (GrowthStep); false: out of memory.
    bool Reserve(int index, int firstStep);
    void Clear();
    // Names made unique by a suffix (NAME_1, NAME_2 ...): the first number not known to be taken for the
    // base (any case); every number below next is taken (entries are never removed, so it stays taken).
    int FirstUntriedSuffix(const std::string& base) const;
    void NoteSuffixesTaken(const std::string& base, int next);
    static int GrowthStep(int capacity, int firstStep);   // the step by which a table of that capacity grows
    static bool InAlphabet(const std::string& name);      // the printable characters other than the blank

private:
    struct CNameIndex;   // in node_table.cpp: the run object's includers need no <unordered_map>; never null
    std::unique_ptr<CNameIndex> index_;
    std::vector<const CScopeBlock*> scopeTexts_;   // the texts entries' scopes read, a reference each
};
