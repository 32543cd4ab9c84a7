// The levels of an expanded netlist. Level 0 is the global scope "'GLOBAL'", level 1 the circuit
// itself, and every further level the content of one macro or subcircuit instance. Names of a level of
// 2 or more carry the level's scope: the part names of the enclosing instances joined by '.', so node
// IN inside X3 nested in X1 is X1.X3.IN. The table itself lives in the run object
// (CThread::levelTable, netlist/run_object.h), with the routines that build it and scope names.
#pragma once
#include "netlist/name_fold.h"
#include "support/compact_text.h"
#include "support/char_class.h"
#include "support/compact_value.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>   // and std::string_view
#include <utility>
#include <vector>

class CCirObject;
class CThread;

// What a level holds: schematic content of a macro, or netlist text of a subcircuit.
constexpr int kLevelKindMacro = 22;
constexpr int kLevelKindSubckt = 49;

// The scope of level 0.
inline constexpr const char kGlobalScope[] = "'GLOBAL'";

// The message of a macro or subcircuit that contains an instance of itself.
constexpr int kMsgRecursiveMacro = 10878;

// A scope's text (level_table.cpp), held by reference: a count, then a short scope's characters or a long scope's string.
struct CScopeBlock { mutable uint32_t references = 1; bool grows = false; uint16_t cutAt = 0; };   // cutAt: CLevelTable::scopeChunk
const char* ScopeChars(const CScopeBlock* block);   // the characters as they stand now
void ShareScopeText(const CScopeBlock* held, const CScopeBlock* released);   // the text goes with its last reference
class CLevelScope {   // a level's scope, read to its length, its text shared by copies (16 bytes)
public:
    CLevelScope() = default;
    template <typename Text> CLevelScope(const Text& text) { Assign(std::string_view(text)); }   // any text
    CLevelScope(const CLevelScope& other) noexcept : block_(other.block_), length_(other.length_), grows_(other.grows_) { ShareScopeText(block_, nullptr); }
    CLevelScope& operator=(const CLevelScope& other) noexcept;
    ~CLevelScope() { ShareScopeText(nullptr, block_); }
    std::string_view view() const { return std::string_view(grows_ ? ScopeChars(block_) : block_ ? reinterpret_cast<const char*>(block_ + 1) : "", length_); }
    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    std::string str() const { return std::string(view()); }
    void Assign(std::string_view text, struct CCutChunk** cutter = nullptr);   // a short text cut from the cutter's chunks
    void Extend(const CLevelScope& outer, std::string_view part, CCutChunk** cutter = nullptr);   // outer '.' part, or part alone
    bool SharesTextWith(const CLevelScope& other) const { return grows_ && block_ == other.block_; }
    const CScopeBlock* Block() const { return block_; }   // null for an empty scope
    friend bool operator==(const CLevelScope& scope, std::string_view text) { return scope.view() == text; }
private:
    void Own(CCutChunk** cutter, std::string_view first, std::string_view second = {}, std::string_view third = {});
    void Take(CScopeBlock* block, size_t length, bool grows);
    CScopeBlock* block_ = nullptr;
    uint32_t length_ = 0;
    bool grows_ = false;
};

// A level's name, its text shared by copies (8 bytes): the levels of one subcircuit take one text.
class CLevelName {
public:
    CLevelName() = default;
    CLevelName(const CLevelName& other) noexcept : text_(other.text_) { Share(text_, nullptr); }
    CLevelName& operator=(const CLevelName& other) noexcept { Share(other.text_, text_), text_ = other.text_; return *this; }
    CLevelName& operator=(std::string_view text);   // a text of its own (std::bad_alloc: unchanged)
    ~CLevelName() { Share(nullptr, text_); }
    const std::string& str() const { return text_ ? *text_ : Empty(); }   // one string for the copies
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return !text_; }
    friend bool operator==(const CLevelName& name, std::string_view text) { return name.str() == text; }
private:
    static const std::string& Empty();
    static void Share(const std::string* held, const std::string* released);   // the text goes with its last copy
    const std::string* text_ = nullptr;
};

// The pin map of a level: for each pin of its call, the index of the definition's pin bound to it.
// The pins of a call of up to kFew pins (every call of most hierarchies) are held in the record
// itself, so that a hierarchy's calls take no block of their own for them; a call of more pins has
// a block of its own.
class CLevelPinMap {
public:
    static constexpr size_t kFew = 4;
    CLevelPinMap() = default;
    CLevelPinMap(const CLevelPinMap& other);
    CLevelPinMap(CLevelPinMap&& other) noexcept;
    CLevelPinMap& operator=(const CLevelPinMap& other);
    CLevelPinMap& operator=(CLevelPinMap&& other) noexcept;
    ~CLevelPinMap() { Release(); }
    // count entries of value (std::bad_alloc for a block of many pins, the map then unchanged).
    void assign(size_t count, int32_t value);
    size_t size() const { return count_; }
    int32_t& operator[](size_t pin) { return Data()[pin]; }
    int32_t operator[](size_t pin) const { return Data()[pin]; }

private:
    int32_t* Data() { return count_ > kFew ? many_ : few_; }
    const int32_t* Data() const { return count_ > kFew ? many_ : few_; }
    void Release();
    union {
        int32_t few_[kFew] = {};   // count_ <= kFew
        int32_t* many_;            // count_ > kFew: a block of count_ entries
    };
    uint32_t count_ = 0;
};

// What few levels hold, apart from the record (CNetLevel::rare): made for a level that needs it,
// so that the level of a plain subcircuit call carries none of it.
struct CNetLevelRare {
    std::shared_ptr<const std::string> keptText;   // the subcircuit reader's text for the level, shared
    std::string password;                          // a protected macro file's (scrambled); app/circuit_levels.h asks it
    std::vector<std::string> localSubcircuits;     // definitions inside the level's definition
};

// Where a subcircuit level's definition was read: one record for the calls that read it alike (CLevelTable).
struct CLevelDefinition {
    int32_t searchedFile = -1;           // the file index its search started from (-1: none)
    int32_t definitionStart = 0, definitionEnd = 0;   // source positions: where its text begins, after .ENDS minus 1
    int32_t subcktLine = 0, nestingCount = 0;         // the .SUBCKT statement's line number and nesting depth
    std::shared_ptr<const struct CHeldDefinition> held;   // its held text, if any (held_texts.h)
    bool operator==(const CLevelDefinition&) const = default;   // the held texts by their record
};

// One level. Records are plain values; the table keeps each where it was made (CLevelTable below),
// so that a hierarchy of many levels grows it without moving the records already made.
struct CNetLevel {
    int32_t sourceFile = 0;              // index in the source-file table (SourceFileIndex)
    mutable int32_t scopeKeyLength = -1;   // the scope's length that scopeHash is of; -1: none
    CLevelName name;                     // circuit title, macro base name or subcircuit name
    CLevelScope scope;                   // "'GLOBAL'" for level 0, empty for level 1
    CCirObject* instance = nullptr;      // the macro or subcircuit element; null for levels 0 and 1
    CThread* contentRun = nullptr;       // the run whose circuit holds the content; null for level 0
    CLevelPinMap pinMap;                 // one entry per pin of the instance
    const CLevelDefinition* definition = nullptr;   // a subcircuit level's, once read (the table's)
    const CLevelDefinition& Definition() const;   // an empty record while there is none
    mutable uint64_t scopeHash[2] = {};   // the node table's hasher after the scope (ScopedNodeName): Hash(), Pending()
    uint64_t pinEntriesStamp = 0;        // CNodeTable::reindexed while pinEntries stay
    int32_t page = 0;                    // page of the content's section that holds the text
    int32_t runSection = 0;              // section of the content's circuit that the level uses
    int32_t pinEntries[4] = {};          // the first pins' entries of its .SUBCKT line (pinEntryCount)
    int32_t chainDepth = -1, chainJump = -1;   // the recursion check's chain: levels out to its end, a jump (-1: not yet)
    // Its kind (kLevelKindMacro or kLevelKindSubckt; 0 fresh); pin entries noted; the call left OPTIONAL: pins open (1),
    // none (0), -1 unbound; protected text (both set); libraries done; a macro's pages hold .IF blocks; an interface instance.
    int8_t kind = 0, pinEntryCount = 0, optionalPinsOpen = -1, protectedMarks[2] = {};
    bool librariesDone : 1 = false, conditionalPages : 1 = false, interfaceInstance : 1 = false;   // the last: SyncLevelNames
    mutable bool scopePrintable : 1 = false;   // the scope's characters are all printable (scopeHash)
    uint16_t partNumber = 0;   // the scope's last part behind its instance's level's (SetLevelScope; 0: not known)

    CCompactValue<CNetLevelRare> rare;   // none for a plain subcircuit call
};

// A run's level records, kept at their addresses as the table grows: kBlock at a time (a level per call).
class CLevelTable {
public:
    ~CLevelTable() { clear(); }
    CCutChunk* scopeChunk = nullptr;   // the chunk the levels' short scope texts are cut from (clear lets go of it)
    static constexpr size_t kBlock = 32;
    CNetLevel& operator[](size_t level) { return blocks_[level / kBlock][level % kBlock]; }
    const CNetLevel& operator[](size_t level) const { return blocks_[level / kBlock][level % kBlock]; }
    size_t size() const { return size_; }
    // Grows with empty records or empties those past count (std::bad_alloc, the records unchanged).
    void resize(size_t count);
    void clear();   // drops every record and the room for them
    // Keeps a record for the level and those above, until the table shrinks below it (std::bad_alloc: none).
    const CLevelDefinition* KeepDefinition(CLevelDefinition definition, size_t level);
    const CLevelDefinition* LastDefinition() const { return definitions_.empty() ? nullptr : definitions_.back().second.get(); }

private:
    std::vector<std::unique_ptr<CNetLevel[]>> blocks_;
    std::vector<std::pair<size_t, std::unique_ptr<const CLevelDefinition>>> definitions_;   // by the level kept for
    size_t size_ = 0;
};

// The scope of the level as name patterns and menus show it (empty for level 1 and outside the table).
std::string_view LevelScope(const CThread& run, int level);
// True when name begins with scope (any case) followed by '.': X1.R is inside scope X1, X12.R is not.
bool IsInScope(const char* name, std::string_view scope);
