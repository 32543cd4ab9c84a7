// The node table of a run: every node name the netlist front end meets, with its node number, the
// level the name belongs to and its class, and an index from names to entries.
//
// Entry 0 is always the ground ("0", number 0, level 1); it is written together with the first
// other entry. Names are scoped by their level (level 1 and global names plain) and upper-cased; a
// name of a long scope is kept in its pieces (CNodeEntry). CThread::AddNode (netlist/run_object.h)
// is the one writer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A name inside a call keeps its own part and its level's scope text (CScopeBlock, which the table
// holds while it holds the entry): the text's first scopeLength characters, upper-cased where the
// name is written out. The circuit's own names and global names are whole.
struct CNodeEntry {
    std::string text;   // the whole name, or the part behind the scope's '.'
    int32_t number = 0;
    int32_t level = 0;
    int32_t nodeClass = -1;   // -1 until classified: 0 analog, 1 digital
    uint32_t scopeLength = 0;
    const struct CScopeBlock* scope = nullptr;   // null: text is the whole name

    // The name written out (upper-cased as entered).
    std::string Name() const;
    size_t NameLength() const { return scope ? scopeLength + 1 + text.size() : text.size(); }
    bool NameEmpty() const { return NameLength() == 0; }
    // The first character of the name ('\0' for none), as Name() writes it.
    char FirstChar() const;
    // Whether the name is the text (any case).
    bool NameIs(std::string_view name) const;
    // The name to read: the entry's own text for a whole name, else written out into spare.
    const std::string& NameText(std::string& spare) const { return scope ? (spare = Name()) : text; }
    void SetName(std::string whole) { text = std::move(whole), scope = nullptr, scopeLength = 0; }
};

// A name of a level as the node table looks it up, in its pieces: the level's scope (none for the
// circuit's own names and global ones), '.', the name; hash and alphabet test of the whole.
struct CScopedNodeName {
    const char* scope = nullptr;   // null: the name alone
    size_t scopeLength = 0;
    const char* name = "";
    size_t nameLength = 0;
    size_t hash = 0;               // namefold::UpperHash of the whole
    bool printable = true;         // the whole is in the node-name alphabet
    bool hasPrefix = false;        // the whole holds a '.'
    size_t prefixHash = 0;         // namefold::UpperHash of the whole up to its last '.', that '.' included
    size_t Length() const { return (scope ? scopeLength + 1 : 0) + nameLength; }
};

struct CElementPin;

// The entries of a node table, in blocks that never move once made: a table of millions of names
// grows without copying what it holds (a hierarchy's pins are most of it), and an entry's address
// holds while the table lives. Entries 0 to size() - 1 are made; capacity() is the room the table
// has asked for, which takes no memory until entries are made in it.
class CNodeEntries {
public:
    static constexpr size_t kBlockShift = 12;
    static constexpr size_t kBlockSize = size_t{1} << kBlockShift;

    template <class Entry>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CNodeEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = Entry*;
        using reference = Entry&;
        Iterator() = default;
        Iterator(CNodeEntry* const* blocks, size_t at) : blocks_(blocks), at_(at) {}
        reference operator*() const { return blocks_[at_ >> kBlockShift][at_ & (kBlockSize - 1)]; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() { return ++at_, *this; }
        Iterator operator++(int) { Iterator before = *this; ++at_; return before; }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        CNodeEntry* const* blocks_ = nullptr;
        size_t at_ = 0;
    };

    CNodeEntries() = default;
    CNodeEntries(const CNodeEntries& other);
    CNodeEntries& operator=(const CNodeEntries& other);
    ~CNodeEntries();

    CNodeEntry& operator[](size_t index) { return blocks_[index >> kBlockShift][index & (kBlockSize - 1)]; }
    const CNodeEntry& operator[](size_t index) const { return blocks_[index >> kBlockShift][index & (kBlockSize - 1)]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return room_; }
    // Asks for room for count entries (never less than the room there is).
    void reserve(size_t count) { room_ = count > room_ ? count : room_; }
    // Makes entries up to count (new ones empty) or lets those beyond it go. std::bad_alloc: the
    // entries in use are unchanged.
    void resize(size_t count);
    void assign(size_t count, const CNodeEntry& value);
    void push_back(const CNodeEntry& value);
    void clear();
    // The blocks made, each of kBlockSize entries' room.
    size_t BlockCount() const { return blocks_.size(); }

    Iterator<CNodeEntry> begin() { return {blocks_.data(), 0}; }
    Iterator<CNodeEntry> end() { return {blocks_.data(), size_}; }
    Iterator<const CNodeEntry> begin() const { return {blocks_.data(), 0}; }
    Iterator<const CNodeEntry> end() const { return {blocks_.data(), size_}; }

private:
    std::vector<CNodeEntry*> blocks_;   // raw room of kBlockSize entries each; entries made below size_
    size_t size_ = 0;
    size_t room_ = 0;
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
    // While a call's .SUBCKT pins are entered (CThread::BindSubcktHeader): the call's level, when no
    // indexed name was made of the level's scope and a name without '.' (MayHoldPrefix) and the
    // pins are known to differ from each other; 0 otherwise. CThread::AddNode then neither looks such
    // a name up nor compares it with the names indexed: it indexes it as new (IndexNewEntry).
    int32_t newNamesLevel = 0;

    int32_t Capacity() const { return static_cast<int32_t>(entries.capacity()); }
    // The name of a pin's node: its entry's name (a pin bound to an entry keeps no copy), else its own.
    std::string PinName(const CElementPin& pin) const;
    // The name of entry index written out; empty outside the entries in use.
    std::string Name(int index) const;
    // Keeps a level's scope text for the entries that name it (CNodeEntry::scope); the texts go
    // with the entries (Clear).
    void KeepScopeText(const CScopeBlock* text);
    // Indexes entry index under its name (given in any case; read from the entry, never changed
    // once indexed); a name outside the alphabet is not indexed, one indexed again points at the newer.
    void IndexName(const std::string& name, int index);
    // The entry indexed under the name (any case); -1 when none.
    int FindName(const std::string& name) const;
    int FindName(const CScopedNodeName& name) const;
    // Indexes entry index under its own name (name: the same name in its pieces); a name outside the
    // alphabet is not indexed.
    void IndexEntry(int index, const CScopedNodeName& name);
    void IndexAbsentEntry(int index, const CScopedNodeName& name);   // the same, for a name just not found
    // The same for a name with a '.' that the index is known not to hold, so that no look-up could
    // find it yet: it is taken into the index, in bulk with the others noted so, by the next look-up
    // or indexing of a name with a '.' (one without cannot be any of them), and every answer is as if
    // it had been indexed at once.
    void IndexNewEntry(int index, const CScopedNodeName& name);
    // Whether an indexed name may begin with the prefix of that hash (namefold::UpperHash of a text
    // ending in '.') and hold no further '.': false proves that the index holds no name made of the
    // prefix and a name without '.'. A name's part up to its last '.' is noted as it is indexed.
    bool MayHoldPrefix(size_t prefixHash) const;
    // The names noted by IndexNewEntry and not yet in the index.
    size_t PendingCount() const;
    // Makes entry index (and those before it) exist, growing the room in steps that widen with the
    // size (firstStep when there is none yet); false when memory runs out (nothing changes).
    bool Reserve(int index, int firstStep);
    void Clear();
    // Names made unique by a numeric suffix (NAME_1, NAME_2 ...): the first number not yet known to be
    // taken for the base name (any case), and the note that every number below next is taken. Entries
    // are never removed, so a number once taken stays taken and a search need not start again at 1.
    int FirstUntriedSuffix(const std::string& base) const;
    void NoteSuffixesTaken(const std::string& base, int next);

    // The step by which a table of that capacity grows.
    static int GrowthStep(int capacity, int firstStep);
    // The node-name alphabet: the printable characters other than the blank.
    static bool InAlphabet(const std::string& name);

private:
    // Defined in node_table.cpp: the run object's includers need no <unordered_map>. Never null.
    struct CNameIndex;
    std::unique_ptr<CNameIndex> index_;
    std::vector<const CScopeBlock*> scopeTexts_;   // the texts entries' scopes read, a reference each
};
