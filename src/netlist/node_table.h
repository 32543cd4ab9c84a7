// The node table of a run: every node name the netlist front end meets, with its node number, the
// level the name belongs to and its class, and an index from names to entries.
//
// Entry 0 is always the ground ("0", number 0, level 1); it is written together with the first
// other entry. Names are stored scoped by their level (level 1 and global names plain) and
// upper-cased. CThread::AddNode (netlist/run_object.h) is the one writer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CNodeEntry {
    std::string name;
    int32_t number = 0;
    int32_t level = 0;
    int32_t nodeClass = -1;   // -1 until classified: 0 analog, 1 digital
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

    // Entries 0 to count - 1 are in use; entries.size() is the capacity.
    std::vector<CNodeEntry> entries;
    int32_t count = 0;
    int32_t highestNumber = 0;   // the highest node number given so far
    int32_t grounded = 0;        // the name "0" was entered
    int32_t groundNameTold = 0;  // a text of unknown dialect was told that its node GND is no ground
    uint64_t reindexed = 0;      // names indexed again and clearings: a name's entry holds while it stays

    int32_t Capacity() const { return static_cast<int32_t>(entries.size()); }
    // The name of a pin's node: its entry's name (a pin bound to an entry keeps no copy), else its own.
    std::string PinName(const CElementPin& pin) const;
    // Indexes entry index under its name (given in any case; read from the entry, never changed
    // once indexed); a name outside the alphabet is not indexed, one indexed again points at the newer.
    void IndexName(const std::string& name, int index);
    // The entry indexed under the name (any case); -1 when none.
    int FindName(const std::string& name) const;
    int FindName(const CScopedNodeName& name) const;
    // Indexes entry index under its own name of known hash; a name outside the alphabet is not indexed.
    void IndexEntry(int index, size_t hash, bool printable);
    void IndexAbsentEntry(int index, size_t hash, bool printable);   // the same, for a name just not found
    // Grows the capacity so that entry index exists, in steps that widen with the size (firstStep when
    // there is none yet); false when memory runs out (nothing changes).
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
};
