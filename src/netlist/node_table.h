// The node table of a run: every node name the netlist front end meets, with its node number, the
// level the name belongs to and its class, and an index from names to entries.
//
// Entry 0 is always the ground ("0", number 0, level 1); it is written together with the first
// other entry. Names are scoped by their level (level 1 and global names plain) and upper-cased; a
// name of a long scope is kept in its pieces (CNodeEntry). CThread::AddNode (netlist/run_object.h)
// is the one writer.
#pragma once
#include <cstdint>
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
    size_t Length() const { return (scope ? scopeLength + 1 : 0) + nameLength; }
};

struct CElementPin;

class CNodeTable {
public:
    CNodeTable();
    CNodeTable(const CNodeTable& other);
    CNodeTable& operator=(const CNodeTable& other);
    ~CNodeTable();

    // Entries 0 to count - 1 are in use (entries.size() may be larger only for a table filled by hand).
    std::vector<CNodeEntry> entries;
    int32_t count = 0;
    int32_t highestNumber = 0;   // the highest node number given so far
    int32_t grounded = 0;        // the name "0" was entered
    int32_t groundNameTold = 0;  // a text of unknown dialect was told that its node GND is no ground
    uint64_t reindexed = 0;      // names indexed again and clearings: a name's entry holds while it stays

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
    // Indexes entry index under its own name of known hash; a name outside the alphabet is not indexed.
    void IndexEntry(int index, size_t hash, bool printable);
    void IndexAbsentEntry(int index, size_t hash, bool printable);   // the same, for a name just not found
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
