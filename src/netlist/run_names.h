// The names a run offers to name patterns (R@ for every element whose name begins with R, OUT@@ for
// every node whose name begins with OUT): its elements in netlist order, its node table with the
// analog and digital node numbers, its sections and its circuit levels. Only the fields that decide
// whether a name is listed are kept here; the netlist builds the rest of its records around them.
#pragma once
#include "support/compact_text.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kElementExcludedFromRun = 0x200;  // bit of CRunElement::excludeFlags

// Element kind and sub-kind of a subcircuit call whose listing depends on the section it calls.
constexpr int kElementKindCall = 1;
constexpr int kElementSubKindSectionCall = 4;

// An element's name is kept without the scope of its level (X1.X2.R1 is R1 at the level of X1.X2):
// a deep hierarchy's names are as long as it is deep. RunElementName (level_names.h) writes it whole.
struct CRunElement {
    std::string name;        // the element's own name, upper-cased
    bool hasName = true;
    bool disabled = false;
    uint32_t excludeFlags = 0;   // kElementExcludedFromRun or 0
    int section = 0;         // section the element belongs to
    int kind = 0;            // 0 or kElementKindCall
    int subKind = 0;         // 0 or kElementSubKindSectionCall
    int calledSection = -1;  // for a section call: the section it calls
    bool generated = false;  // made by the netlister, not written by the user
    int level = 1;           // the level whose scope the name takes (1: the circuit's own, none)
};

// The elements name patterns list, in netlist order. A large netlist lists as many elements as it
// has: an entry keeps its fields in a few words and its name in one text that the table's names
// share, not a string of its own. An entry reads back as the CRunElement that was added.
class CRunElementTable {
public:
    class const_iterator {
    public:
        const_iterator(const CRunElementTable* table, size_t index) : table_(table), index_(index) {}
        CRunElement operator*() const { return (*table_)[index_]; }
        const_iterator& operator++() { return ++index_, *this; }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const CRunElementTable* table_;
        size_t index_;
    };

    // Forgets every entry and gives back the table's memory.
    void clear();
    // Room for count entries without moving the table as it grows.
    void reserve(size_t count) { entries_.reserve(count); }
    void push_back(const CRunElement& element) { Add(element, element.name, false); }
    // The element named apart (its name field not read) and upper-cased: no copy of a part's name.
    void AddUpperCased(const CRunElement& element, std::string_view name) { Add(element, name, true); }
    // Gives back the room that neither the entries nor their names use.
    void shrink_to_fit();
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    CRunElement operator[](size_t index) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, entries_.size()}; }

private:
    // 20 bytes: the kinds are below 256, and the one exclusion flag there is (kElementExcludedFromRun)
    // is a bit beside the others.
    struct Entry {
        uint32_t nameOffset = 0;   // where the name starts in names_ (each ends with a zero byte)
        int32_t section = 0;
        int32_t calledSection = -1;
        int32_t level = 1;
        uint8_t kind = 0;
        uint8_t subKind = 0;
        uint8_t bits = 0;          // kHasName, kDisabled, kGenerated, kExcluded
    };
    static constexpr uint8_t kHasName = 1, kDisabled = 2, kGenerated = 4, kExcluded = 8;
    void Add(const CRunElement& element, std::string_view name, bool upperCase);
    std::vector<Entry> entries_;
    std::string names_;
};

// A node's first name, or a further name of the circuit's level (CThread::SyncNodeNameTables): a
// further name inside a macro or subcircuit level (an instance's pin, X1.A) has no entry, as the
// expressions take a node's first name; the node table has it.
struct CRunNode {
    CCompactText name;
    int section = 0;
    int level = 0;  // circuit level whose scope prefix the name carries
};

struct CRunSection {
    bool hidden = false;
    bool active = true;
    bool excluded = false;
};

struct CRunNameTables {
    CRunElementTable elements;  // netlist order
    std::vector<CRunNode> nodeTable;
    // Node number i (from 1) of each kind is entry i - 1: its index in nodeTable, or -1.
    std::vector<int> analogNodes;
    std::vector<int> digitalNodes;
    std::vector<CRunSection> sections;

    // Index in nodeTable of node number (from 1) of kind 0 (analog) or 1 (digital); -1 when none.
    int FindNodeIndex(int number, int kind) const;
    // A section index outside the table counts as a visible, active section.
    bool IsSectionHidden(int section) const;
    // The element is simulated and named, and the user can refer to it.
    bool TakesPartInRun(const CRunElement& element) const;
};

// 0 when candidate begins, without regard to case, with the text of pattern before its first '@'
// (the whole pattern when it has none); non-zero otherwise.
int CompareNameAt(const char* pattern, const char* candidate);
