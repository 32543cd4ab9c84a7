#include "netlist/level_table.h"
#include "cirdata/circuit_records.h"
#include "netlist/protected_call.h"
#include "netlist/level_names.h"
#include "netlist/level_origin.h"
#include "netlist/name_fold.h"

#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/allocation.h"
#include "support/char_class.h"
#include "support/cut_chunks.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <strings.h>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace {

// Writes the scoped name into out (which has room for it): the prefix, '.', the name; upper-cased
// unless keepCase.
void WriteScoped(char* out, std::string_view prefix, bool withPrefix, const char* name, bool keepCase)
{
    char* at = out;
    if (withPrefix) {
        std::memcpy(at, prefix.data(), prefix.size());
        at += prefix.size();
        *at++ = '.';
    }
    const size_t length = std::strlen(name);
    std::memcpy(at, name, length + 1);
    if (!keepCase)
        namefold::FoldUpper(out, static_cast<size_t>(at - out) + length);
}

// An instance the analog/digital interface code inserted: an element of origin kind 7 (its type
// compared, not searched for among its bases).
bool IsInterfaceInstance(const CCirObject* instance)
{
    return instance && typeid(*instance) == typeid(CCirRecord) && static_cast<const CCirRecord*>(instance)->origin.kind == 7;
}

// A circuit without a file (or without an origin) names no source file.
int SourceIndexOf(const std::string& path) { return path.empty() ? -1 : SourceFileIndex(path.c_str()); }

// The node table's hasher of the level's names as it stands after the scope and its '.' (the
// level's scopeHash known for its scope as it stands).
namefold::CUpperHasher ScopeHasher(const CNetLevel& level)
{
    namefold::CUpperHasher hasher = namefold::CUpperHasher::Resumed(level.scopeHash[0], level.scopeHash[1], level.scope.size());
    hasher.Feed(".", 1);
    return hasher;
}

} // namespace

struct CThread::CLevelRepeats {
    using CTable = std::unordered_map<std::string, std::vector<int32_t>>;
    CTable depths;   // by upper-case subcircuit name
    // The depths of the macro levels (the circuit's own among them) of each source file and section.
    std::unordered_map<int64_t, std::vector<int32_t>> macroDepths;
    // The subcircuit levels of each upper-case name, in the order they were opened (rising levels).
    CTable levelsByName;
    std::vector<int> pending;   // the levels FillChain or ChainJumps has still to fill, kept for the next check

    // The entry of the name (any case) in the table, made when missing. The entry asked for last is
    // kept with its name: a hierarchy opens the calls of one name one after another, so most calls
    // find theirs without its key written out and hashed (std::bad_alloc when memory runs out).
    struct CLastEntry {
        const CTable* table = nullptr;
        std::string key;
        std::vector<int32_t>* entry = nullptr;
    };
    CLastEntry lastDepths, lastLevels;
    std::vector<int32_t>& Entry(CTable& table, CLastEntry& last, const std::string& name);
    // Forgets what was kept of the table (before it is cleared).
    static void Forget(CLastEntry& last) { last.entry = nullptr; }

    // The part names of the levels' scopes by their numbers (CNetLevel::partNumber), which the levels
    // hold while these are kept; the two asked for last are compared first (a hierarchy's calls of
    // one definition take turns with a few names).
    using CPartNumbers = std::unordered_map<std::string, uint16_t>;
    CPartNumbers partNumbers;
    const CPartNumbers::value_type* recentParts[2] = {};
    size_t recentPartNext = 0;
    // The part's number, made when new (std::bad_alloc when memory runs out); 0 once every number is taken.
    uint16_t PartNumber(std::string_view part)
    {
        for (const CPartNumbers::value_type* recent : recentParts)
            if (recent && recent->first == part)
                return recent->second;
        return FindPartNumber(part);
    }
    uint16_t FindPartNumber(std::string_view part);   // the numbers not asked for last
};

uint16_t CThread::CLevelRepeats::FindPartNumber(std::string_view part)
{
    std::string key(part);
    auto found = partNumbers.find(key);
    if (found == partNumbers.end()) {
        if (partNumbers.size() >= UINT16_MAX)
            return 0;
        found = partNumbers.emplace(std::move(key), static_cast<uint16_t>(partNumbers.size() + 1)).first;
    }
    recentParts[recentPartNext] = &*found;
    recentPartNext = (recentPartNext + 1) % std::size(recentParts);
    return found->second;
}

// A level's scope is its outer level's scope, '.', and its instance's part name, so the scopes of a
// chain of nested calls are each the one before and a part more. A scope made inside a long outer
// scope (kShareFrom characters and more) writes its part behind the outer scope's text, where that
// text still ends with the outer scope (the first instance inside a level), and the two share the
// one text: the scopes of a chain of 10,000 calls take texts about as long as the chain is deep,
// not one such text per call. Assign and Extend throw std::bad_alloc when memory runs out (the
// scope unchanged).
constexpr size_t kShareFrom = 128;

// ---- Scope texts ----

namespace {

// A growing text's block: the count and its string.
struct CGrowingBlock : CScopeBlock {
    std::string text;
};

std::string& GrowingText(CScopeBlock* block) { return static_cast<CGrowingBlock*>(block)->text; }

// A long scope's text, which the scopes inside it may write behind (std::bad_alloc: none made).
CScopeBlock* NewGrowingText(std::string text)
{
    auto* block = new CGrowingBlock;
    block->grows = true;
    block->text = std::move(text);
    return block;
}

} // namespace

const char* ScopeChars(const CScopeBlock* block)
{
    if (!block)
        return "";
    return block->grows ? static_cast<const CGrowingBlock*>(block)->text.data() : reinterpret_cast<const char*>(block + 1);
}

// The counts are plain: a run object and its scopes live on one thread.
void ShareScopeText(const CScopeBlock* held, const CScopeBlock* released)
{
    if (held)
        ++held->references;
    if (!released || --released->references > 0)
        return;
    if (released->grows) {
        delete static_cast<const CGrowingBlock*>(released);
    } else if (released->cutAt) {
        auto* block = const_cast<char*>(reinterpret_cast<const char*>(released));
        ReleaseCut(reinterpret_cast<CCutChunk*>(block - released->cutAt * kCutAlignment), block, sizeof(CScopeBlock));
    } else {
        released->~CScopeBlock();
        ::operator delete(const_cast<CScopeBlock*>(released));
    }
}

CLevelScope& CLevelScope::operator=(const CLevelScope& other) noexcept
{
    ShareScopeText(other.block_, block_);   // held first: other may be this scope
    block_ = other.block_;
    length_ = other.length_;
    grows_ = other.grows_;
    return *this;
}

void CLevelScope::Take(CScopeBlock* block, size_t length, bool grows)
{
    ShareScopeText(nullptr, block_);
    block_ = block;
    length_ = static_cast<uint32_t>(length);
    grows_ = grows;
}

// The scope's own text: the pieces one after another, at their exact length; cut from the cutter's
// chunk when one is given (std::bad_alloc: unchanged).
void CLevelScope::Own(CCutChunk** cutter, std::string_view first, std::string_view second, std::string_view third)
{
    const size_t length = first.size() + second.size() + third.size();
    CScopeBlock* block = nullptr;
    if (length) {
        // The count and the characters in one block (no terminator: read to a length), written
        // first: a piece may be this scope's.
        const size_t bytes = sizeof(CScopeBlock) + length;
        static_assert(sizeof(CScopeBlock) + kShareFrom <= kLargestCut);   // every text Own makes
        if (cutter) {
            void* room = CutFromChunk(*cutter, bytes);
            if (!room)
                throw std::bad_alloc();
            const auto offset = static_cast<size_t>(static_cast<char*>(room) - reinterpret_cast<char*>(*cutter));
            block = new (room) CScopeBlock{1, false, static_cast<uint16_t>(offset / kCutAlignment)};
        } else {
            block = new (::operator new(bytes)) CScopeBlock{};
        }
        char* at = reinterpret_cast<char*>(block + 1);
        for (const std::string_view piece : {first, second, third})
            at = std::copy(piece.begin(), piece.end(), at);
    }
    Take(block, length, false);
}

void CLevelScope::Assign(std::string_view text, CCutChunk** cutter)
{
    if (text.size() < kShareFrom) {
        Own(cutter, text);
        return;
    }
    Take(NewGrowingText(std::string(text)), text.size(), true);
}

void CLevelScope::Extend(const CLevelScope& outer, std::string_view part, CCutChunk** cutter)
{
    if (outer.empty()) {
        Assign(part, cutter);
        return;
    }
    const size_t length = outer.size() + 1 + part.size();
    // Written behind a long outer scope where its text ends with it; the bytes up to its length never
    // change, so every scope sharing the text reads its own.
    if (&outer != this && outer.grows_ && GrowingText(outer.block_).size() == outer.length_) {
        std::string& text = GrowingText(outer.block_);
        text.push_back('.');
        text.append(part);
        ShareScopeText(outer.block_, nullptr);
        Take(outer.block_, length, true);
        return;
    }
    // A text of its exact length: one of its own for a short scope (every scope of a tree a few levels
    // deep: a 16-level tree whose scopes were shared texts took a half longer and 2 % more memory,
    // though fewer instructions), else one the scopes inside it share.
    if (length < kShareFrom) {
        Own(cutter, outer.view(), ".", part);   // written into a new text first: outer may be this scope
        return;
    }
    std::string text;
    text.reserve(length);
    text.append(outer.view());
    text.push_back('.');
    text.append(part);
    Take(NewGrowingText(std::move(text)), length, true);
}

// ---- Level names ----

namespace {

// A level name's text with the count of the names that hold it.
struct CNameBlock : std::string {
    explicit CNameBlock(std::string_view text) : std::string(text) {}
    uint32_t references = 1;
};

} // namespace

const std::string& CLevelName::Empty()
{
    static const std::string empty;
    return empty;
}

void CLevelName::Share(const std::string* held, const std::string* released)
{
    if (held)
        ++const_cast<CNameBlock*>(static_cast<const CNameBlock*>(held))->references;
    if (released && --const_cast<CNameBlock*>(static_cast<const CNameBlock*>(released))->references == 0)
        delete static_cast<const CNameBlock*>(released);
}

CLevelName& CLevelName::operator=(std::string_view text)
{
    const std::string* made = text.empty() ? nullptr : new CNameBlock(text);
    Share(nullptr, text_);
    text_ = made;
    return *this;
}

CLevelPinMap::CLevelPinMap(const CLevelPinMap& other)
{
    assign(other.count_, 0);
    std::copy(other.Data(), other.Data() + other.count_, Data());
}

CLevelPinMap::CLevelPinMap(CLevelPinMap&& other) noexcept
{
    *this = std::move(other);
}

CLevelPinMap& CLevelPinMap::operator=(const CLevelPinMap& other)
{
    if (this != &other) {
        CLevelPinMap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CLevelPinMap& CLevelPinMap::operator=(CLevelPinMap&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    if (other.count_ > kFew) {
        many_ = other.many_;
    } else {
        std::copy(other.few_, other.few_ + other.count_, few_);
    }
    count_ = other.count_;
    other.count_ = 0;
    return *this;
}

void CLevelPinMap::assign(size_t count, int32_t value)
{
    int32_t* block = count > kFew ? new int32_t[count] : nullptr;   // std::bad_alloc: unchanged
    Release();
    if (block)
        many_ = block;
    count_ = static_cast<uint32_t>(count);
    std::fill(Data(), Data() + count, value);
}

void CLevelPinMap::Release()
{
    if (count_ > kFew)
        delete[] many_;
    count_ = 0;
}

const CLevelDefinition& CNetLevel::Definition() const
{
    static const CLevelDefinition none;
    return definition ? *definition : none;
}

void CLevelTable::resize(size_t count)
{
    const size_t blocks = (count + kBlock - 1) / kBlock;
    while (blocks_.size() < blocks)
        blocks_.push_back(std::make_unique<CNetLevel[]>(kBlock));
    // The records past count are emptied, so that they are fresh when the table grows again, and
    // the definitions only they shared go with them.
    for (size_t level = count; level < size_; ++level)
        (*this)[level] = CNetLevel{};
    while (!definitions_.empty() && definitions_.back().first >= count)
        definitions_.pop_back();
    blocks_.resize(blocks);
    size_ = count;
}

void CLevelTable::clear()
{
    std::vector<std::unique_ptr<CNetLevel[]>>().swap(blocks_);
    decltype(definitions_)().swap(definitions_);
    size_ = 0;
    LetGoOfChunk(scopeChunk);   // its texts that others still hold keep it
}

const CLevelDefinition* CLevelTable::KeepDefinition(CLevelDefinition definition, size_t level)
{
    auto kept = std::make_unique<const CLevelDefinition>(std::move(definition));
    definitions_.emplace_back(level, std::move(kept));   // kept stays its own when the list cannot grow
    return definitions_.back().second.get();
}

bool IsInScope(const char* name, std::string_view scope)
{
    if (!name || scope.empty())
        return false;
    const size_t length = scope.size();
    return strncasecmp(name, scope.data(), length) == 0 && name[length] == '.';
}

// ---- CThread: the level table ----

int CThread::EnsureLevels(int highest)
{
    if (highest < 0)
        return 0;
    const size_t count = static_cast<size_t>(highest) + 1;
    const size_t kept = static_cast<size_t>(highestLevel + 1);
    try {
        // Records past the old highest level start empty, also those a shrunk table left behind
        // (the records resize adds are empty already).
        const size_t held = levelTable.size();
        levelTable.resize(count);
        if (count < kept && levelRepeats) {
            CLevelRepeats::Forget(levelRepeats->lastLevels);
            levelRepeats->levelsByName.clear();
        }
        for (size_t i = static_cast<size_t>(highestLevel + 1); i < std::min(count, held); ++i)
            levelTable[i] = CNetLevel{};
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    highestLevel = highest;
    // Only the new entries: a deep hierarchy adds its levels one by one.
    SyncLevelNames(std::min(kept, count));
    return 0;
}

int CThread::InitLevels()
{
    if (const int status = EnsureLevels(1))
        return status;
    levelRepeats.reset();
    for (size_t level = 0; level < levelTable.size(); ++level)
        levelTable[level].chainDepth = levelTable[level].chainJump = -1;
    const CLevelOrigin origin = GetLevelOrigin(*this);

    CNetLevel& global = levelTable[0];
    global.name = CLevelName();
    global.scope = kGlobalScope;
    global.scopeKeyLength = -1;
    global.sourceFile = SourceIndexOf(origin.includeFileName);
    global.contentRun = nullptr;
    global.kind = kLevelKindSubckt;
    global.runSection = 0;
    global.page = 0;

    CNetLevel& circuit = levelTable[1];
    const std::string& title = origin.documentTitle;
    circuit.name = title.substr(0, std::min<size_t>(title.find('.'), 259));
    circuit.scope = CLevelScope();
    circuit.scopeKeyLength = -1;
    circuit.sourceFile = SourceIndexOf(origin.documentPath);
    circuit.contentRun = this;
    circuit.kind = documentKind == 1 ? kLevelKindMacro : kLevelKindSubckt;
    circuit.runSection = origin.runSection;
    circuit.page = 0;
    SyncLevelNames();
    return 0;
}

int CThread::SetLevelScope(int level, const char* baseName, CCirObject* instance)
{
    CNetLevel* target = GetNetLevel(level);
    if (!target)
        return 0;
    target->instance = instance;
    target->scope = CLevelScope();
    target->scopeKeyLength = -1;
    target->partNumber = 0;
    const CNetLevel* outer = nullptr;
    const std::string part = instance ? instance->GetAttrValue(CirAttr(kAttrPart)) : std::string();
    if (instance) {
        // A chain's scopes would together grow with the square of its depth: the scope shares its
        // outer scope's text where it can (CLevelScope).
        outer = GetNetLevel(instance->GetLevel());
        if (outer == target)
            outer = nullptr;
        if (outer)
            target->scope.Extend(outer->scope, part, &levelTable.scopeChunk);
        else
            target->scope.Assign(part, &levelTable.scopeChunk);
        // The listing reads the part by its number, not from the scope's text (a hierarchy has a
        // scope a call, its parts a few names).
        try {
            if (!levelRepeats)
                levelRepeats = std::make_shared<CLevelRepeats>();
            target->partNumber = levelRepeats->PartNumber(part);
        } catch (const std::bad_alloc&) {
            target->partNumber = 0;
        }
    }
    std::string_view name = baseName ? baseName : "";
    // A printed-circuit-board netlist has no blanks in its names; the document is asked only for a
    // name that holds one (a level per call of a deep hierarchy).
    std::string boardName;
    if (name.find(' ') != std::string_view::npos && WritesBoardNetlist(*this)) {
        boardName = name;
        std::replace(boardName.begin(), boardName.end(), ' ', '_');
        name = boardName;
    }
    // The levels of one subcircuit follow one another (the calls of a hierarchy expand level after
    // level) and take the text of the level before.
    if (const CNetLevel* before = level > 0 ? GetNetLevel(level - 1) : nullptr; before && before->name == name)
        target->name = before->name;
    else
        target->name = name;
    SyncLevelNames(static_cast<size_t>(level), static_cast<size_t>(level) + 1);
    // The node table's hash of the scope goes on from the outer scope's, where that is known for
    // the outer scope as it stands: a chain's scopes are not hashed whole once each.
    if (outer && !outer->scope.empty() && outer->scopeKeyLength == static_cast<int32_t>(outer->scope.size())) {
        namefold::CUpperHasher hasher = ScopeHasher(*outer);
        hasher.Feed(part.data(), part.size());
        target->scopeHash[0] = hasher.Hash();
        target->scopeHash[1] = hasher.Pending();
        target->scopePrintable = outer->scopePrintable && namefold::AllPrintable(part.data(), part.size());
        target->scopeKeyLength = static_cast<int32_t>(target->scope.size());
    }
    return 0;
}

namespace {

std::string RepeatKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// Whether the two names have one key (the same letters in any case).
bool SameRepeatKey(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // Names of one case (every subcircuit level's, upper-cased as read) compare at once.
    if (std::memcmp(a.data(), b.data(), a.size()) == 0)
        return true;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The key of a macro level's content: its source file and section.
int64_t MacroKey(const CNetLevel& level)
{
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(level.sourceFile)) << 32 |
                                static_cast<uint32_t>(level.runSection));
}

// Whether the level outer (at index at) repeats the level added: of its kind, and for a macro of
// its source file and section, for a subcircuit (from level 2 up) of its name in any case.
bool RepeatsLevel(const CNetLevel& outer, int at, const CNetLevel& added)
{
    if (outer.kind != added.kind)
        return false;
    return added.kind == kLevelKindMacro ? at >= 1 && outer.sourceFile == added.sourceFile && outer.runSection == added.runSection
                                         : at >= 2 && SameRepeatKey(outer.name, added.name);
}

// The depths at which the levels that could repeat the level stand (entered when missing).
std::vector<int32_t>& DepthsOf(CThread::CLevelRepeats& repeats, const CNetLevel& level)
{
    return level.kind == kLevelKindMacro ? repeats.macroDepths[MacroKey(level)]
                                         : repeats.Entry(repeats.depths, repeats.lastDepths, level.name);
}

// The level that holds the level's instance, where it lies out from the level (as it does for every
// level whose chain was filled); -1 at a chain's end.
int ChainParent(const CThread& run, const CNetLevel& net)
{
    const int parent = net.instance ? net.instance->GetLevel() : -1;
    return parent >= 0 && run.GetNetLevel(parent) ? parent : -1;
}

// Fills the chain's depths of the level and of the levels out from it that lack them
// (their jumps are left for ChainJumps: most checks walk no chain). A subcircuit level of 2 or more,
// and a macro level of 1 or more, is entered in repeats at its depth. False when a chain does not
// lead outwards (an instance on its own level or deeper): the caller walks it as it stands.
bool FillChain(CThread& run, int level, CThread::CLevelRepeats& repeats, std::vector<int32_t>** ownDepths)
{
    *ownDepths = nullptr;
    std::vector<int>& pending = repeats.pending;
    pending.clear();
    int at = level;
    while (at >= 0) {
        CNetLevel* net = run.GetNetLevel(at);
        if (!net)
            return false;
        if (net->chainDepth >= 0)
            break;
        pending.push_back(at);
        if (net->instance && net->instance->GetLevel() >= at)
            return false;
        at = ChainParent(run, *net);
    }
    // at holds the parent of the outermost level entered (-1: none), and each level the parent of
    // the one entered before it.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        CNetLevel& net = *run.GetNetLevel(*it);
        net.chainDepth = at < 0 ? 0 : run.GetNetLevel(at)->chainDepth + 1;
        net.chainJump = -1;
        if ((*it >= 2 && net.kind == kLevelKindSubckt) || (*it >= 1 && net.kind == kLevelKindMacro)) {
            std::vector<int32_t>& depths = DepthsOf(repeats, net);
            if (std::find(depths.begin(), depths.end(), net.chainDepth) == depths.end())
                depths.push_back(net.chainDepth);
            if (*it == level)
                *ownDepths = &depths;
        }
        at = *it;
    }
    return true;
}

// Fills the jumps of the level (its chain filled) and of the levels out from it that lack theirs: a
// level's jump is its parent, or a level out from its parent's jump, so that a walk out to any depth
// takes steps about as many as the depth's binary digits. A level's jump is known only where the
// jumps of all the levels out from it are.
void ChainJumps(CThread& run, int level, std::vector<int>& pending)
{
    pending.clear();
    for (int at = level; at >= 0 && run.GetNetLevel(at)->chainJump < 0; at = ChainParent(run, *run.GetNetLevel(at)))
        pending.push_back(at);
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        CNetLevel& net = *run.GetNetLevel(*it);
        const int parentLevel = ChainParent(run, net);
        if (parentLevel < 0) {
            net.chainJump = *it;
            continue;
        }
        const CNetLevel& parent = *run.GetNetLevel(parentLevel);
        const CNetLevel& jump = *run.GetNetLevel(parent.chainJump);
        const CNetLevel& jump2 = *run.GetNetLevel(jump.chainJump);
        net.chainJump = parent.chainDepth - jump.chainDepth == jump.chainDepth - jump2.chainDepth ? jump.chainJump
                                                                                                  : parentLevel;
    }
}

// The level out from level (its chain and jumps filled) at that depth.
int ChainLevelAt(const CThread& run, int level, int depth)
{
    for (const CNetLevel* net = run.GetNetLevel(level); net->chainDepth > depth; net = run.GetNetLevel(level))
        level = run.GetNetLevel(net->chainJump)->chainDepth >= depth ? net->chainJump : ChainParent(run, *net);
    return level;
}

} // namespace

std::vector<int32_t>& CThread::CLevelRepeats::Entry(CTable& table, CLastEntry& last, const std::string& name)
{
    if (last.entry && last.table == &table && SameRepeatKey(last.key, name))
        return *last.entry;
    last.entry = nullptr;
    std::string key = RepeatKey(name);
    std::vector<int32_t>& entry = table[key];
    last.key = std::move(key);
    last.table = &table;
    last.entry = &entry;
    return entry;
}

const std::vector<int32_t>* NoteSubcktLevel(CThread& run, int level)
{
    const CNetLevel* entry = run.GetNetLevel(level);
    if (!entry)
        return nullptr;
    try {
        if (!run.levelRepeats)
            run.levelRepeats = std::make_shared<CThread::CLevelRepeats>();
        CThread::CLevelRepeats& repeats = *run.levelRepeats;
        std::vector<int32_t>& levels = repeats.Entry(repeats.levelsByName, repeats.lastLevels, entry->name);
        if (!levels.empty() && levels.back() >= level)
            levels.clear();   // a table that shrank and grew again: the older levels are gone
        levels.push_back(level);
        return &levels;
    } catch (const std::bad_alloc&) {
        // Without the entry the earlier instances are not found by name; their file is searched.
        return nullptr;
    }
}

const std::vector<int32_t>* SubcktLevelsNamed(const CThread& run, const std::string& name)
{
    if (!run.levelRepeats)
        return nullptr;
    const auto found = run.levelRepeats->levelsByName.find(RepeatKey(name));
    return found != run.levelRepeats->levelsByName.end() ? &found->second : nullptr;
}

int CThread::CheckMacroRecursion(int level)
{
    const CNetLevel* added = GetNetLevel(level);
    if (!added || !added->instance)
        return 0;
    // A level repeats when an enclosing level has its name (a subcircuit) or its source (a macro):
    // only the depths where such levels stand are looked at, so that a deep hierarchy is not walked
    // out from every level.
    if (added->kind == kLevelKindSubckt || added->kind == kLevelKindMacro) {
        try {
            if (!levelRepeats)
                levelRepeats = std::make_shared<CLevelRepeats>();
            std::vector<int32_t>* ownDepths = nullptr;
            if (FillChain(*this, level, *levelRepeats, &ownDepths)) {
                // Read after the chain is filled, which enters the levels out from this one too;
                // the level's own depth lies beyond its parent's and is passed over.
                const std::vector<int32_t>& depths = ownDepths ? *ownDepths : DepthsOf(*levelRepeats, *added);
                const int parent = ChainParent(*this, *GetNetLevel(level));
                bool jumpsFilled = false;
                for (const int32_t depth : depths) {
                    if (parent < 0 || depth > GetNetLevel(parent)->chainDepth)
                        continue;
                    if (!jumpsFilled) {
                        ChainJumps(*this, parent, levelRepeats->pending);
                        jumpsFilled = true;
                    }
                    const int at = ChainLevelAt(*this, parent, depth);
                    if (RepeatsLevel(*GetNetLevel(at), at, *added)) {
                        WaitDialog(this, 0, "PNE", documentWindow, added->instance, kMsgRecursiveMacro,
                                   added->name.c_str());
                        return kStatusAlreadyReported;
                    }
                }
                return 0;
            }
        } catch (const std::bad_alloc&) {
            // The walk below needs no memory; the levels are entered again by the next check, their
            // parts numbered again by the next scopes.
            levelRepeats.reset();
            for (size_t at = 0; at < levelTable.size(); ++at) {
                levelTable[at].chainDepth = levelTable[at].chainJump = -1;
                levelTable[at].partNumber = 0;
            }
        }
    }
    // Only the chain of enclosing instances counts: two instances side by side are no recursion.
    int at = added->instance->GetLevel();
    for (int steps = 0; at > 0 && steps <= highestLevel; ++steps) {
        const CNetLevel* outer = GetNetLevel(at);
        if (!outer)
            break;
        if (at != level && RepeatsLevel(*outer, at, *added)) {
            WaitDialog(this, 0, "PNE", documentWindow, added->instance, kMsgRecursiveMacro, added->name.c_str());
            return kStatusAlreadyReported;
        }
        if (!outer->instance)
            break;
        at = outer->instance->GetLevel();
    }
    return 0;
}

int CThread::FindLevelIndex(const CCirObject* element) const
{
    for (int i = 0; i <= highestLevel; ++i)
        if (levelTable[static_cast<size_t>(i)].instance == element)
            return i;
    return -1;
}

namespace {

// The prefix of a scoped name at the level: "'GLOBAL'" for level 0, the scope for a level of 2 or
// more, none (a null view) otherwise. The scope's text is not ended after it (CLevelScope).
std::string_view ScopePrefix(const CThread& run, int level)
{
    if (level == 0)
        return kGlobalScope;
    const CNetLevel* entry = level >= 2 ? run.GetNetLevel(level) : nullptr;
    return entry ? entry->scope.view() : std::string_view();
}

bool HasPrefix(std::string_view prefix) { return prefix.data() != nullptr; }

size_t ScopedLength(std::string_view prefix, const char* name)
{
    return (HasPrefix(prefix) ? prefix.size() + 1 : 0) + std::strlen(name);
}

} // namespace

bool IsScopedNameOf(const CThread& run, const char* scoped, const char* name, int level)
{
    const auto same = [](char c, char s) { return FoldedNameChar(c) == FoldedNameChar(s); };
    const char* at = scoped;
    if (const std::string_view prefix = ScopePrefix(run, level); HasPrefix(prefix)) {
        for (const char c : prefix) {
            if (!*at || !same(c, *at))
                return false;
            ++at;
        }
        if (*at++ != '.')
            return false;
    }
    for (; *name; ++name, ++at)
        if (!*at || !same(*name, *at))
            return false;
    return *at == '\0';
}

std::string UpperScopedName(const CThread& run, const char* name, int level)
{
    if (!name)
        name = "";
    const std::string_view prefix = ScopePrefix(run, level);
    std::string result;
    result.reserve(ScopedLength(prefix, name));
    if (HasPrefix(prefix)) {
        result += prefix;
        result += '.';
    }
    result += name;
    namefold::FoldUpper(result.data(), result.size());
    return result;
}

std::string_view LevelScopePrefix(const CThread& run, int level) { return ScopePrefix(run, level); }

CScopedNodeName ScopedNodeName(const CThread& run, const char* name, int level)
{
    CScopedNodeName out;
    out.name = name ? name : "";
    out.nameLength = std::strlen(out.name);
    namefold::CUpperHasher hasher;
    bool printable = true;
    if (level == 0) {
        out.scope = kGlobalScope;
        out.scopeLength = sizeof kGlobalScope - 1;
        hasher.Feed(kGlobalScope, out.scopeLength);
        hasher.Feed(".", 1);
        printable = namefold::AllPrintable(kGlobalScope, out.scopeLength);
    } else if (const CNetLevel* entry = level >= 2 ? run.GetNetLevel(level) : nullptr) {
        out.scope = entry->scope.view().data();
        out.scopeLength = entry->scope.size();
        if (entry->scopeKeyLength != static_cast<int32_t>(out.scopeLength)) {
            namefold::CUpperHasher scope;
            scope.Feed(out.scope, out.scopeLength);
            entry->scopeHash[0] = scope.Hash();
            entry->scopeHash[1] = scope.Pending();
            entry->scopePrintable = namefold::AllPrintable(out.scope, out.scopeLength);
            entry->scopeKeyLength = static_cast<int32_t>(out.scopeLength);
        }
        hasher = ScopeHasher(*entry);
        printable = entry->scopePrintable;
    }
    // The name up to its last '.' (CNodeTable::NewCallScope): the scope and its '.' for a name
    // without one.
    if (const size_t dot = std::string_view(out.name, out.nameLength).rfind('.'); dot != std::string_view::npos) {
        namefold::CUpperHasher prefix = hasher;
        prefix.Feed(out.name, dot + 1);
        out.prefixHash = prefix.Finish();
        out.hasPrefix = true;
    } else if (out.scope) {
        out.prefixHash = hasher.Finish();
        out.hasPrefix = true;
    }
    hasher.Feed(out.name, out.nameLength);
    out.hash = hasher.Finish();
    out.printable = printable && namefold::AllPrintable(out.name, out.nameLength);
    return out;
}

char* CThread::MakeScopedName(const char* name, int level, bool keepCase) const
{
    if (!name)
        name = "";
    const std::string_view prefix = ScopePrefix(*this, level);
    char* result = static_cast<char*>(MyMalloc(ScopedLength(prefix, name) + 1));
    if (!result)
        return nullptr;
    WriteScoped(result, prefix, HasPrefix(prefix), name, keepCase);
    return result;
}

char* CThread::MakeScopedNameLimited(const char* name, int level, char* buffer, int size) const
{
    if (!name)
        name = "";
    const std::string_view prefix = ScopePrefix(*this, level);
    const size_t needed = ScopedLength(prefix, name) + 1;
    char* result = buffer;
    if (!buffer || size < 0 || needed > static_cast<size_t>(size)) {
        result = static_cast<char*>(MyMalloc(needed));
        if (!result)
            return nullptr;
    }
    WriteScoped(result, prefix, HasPrefix(prefix), name, false);
    return result;
}

char* CThread::GetScopedPartName(const CCirObject* element) const
{
    if (!element)
        return EmptyString;
    const std::string part = element->GetAttrValue(CirAttr(kAttrPart));
    if (part.empty())
        return EmptyString;
    char* result = MakeScopedName(part.c_str(), element->GetLevel(), false);
    return result ? result : EmptyString;
}

const char* CThread::GetScopedPartNameBuf(const CCirObject* element, char* buffer, int size) const
{
    if (!element)
        return EmptyString;
    const std::string part = element->GetAttrValue(CirAttr(kAttrPart));
    if (part.empty())
        return EmptyString;
    const char* result = MakeScopedNameLimited(part.c_str(), element->GetLevel(), buffer, size);
    return result ? result : EmptyString;
}

const char* CThread::StripScopePrefix(const char* name, int level, bool strip) const
{
    if (!name)
        return name;
    if (strip && level > 0 && highestLevel >= 0) {
        if (std::strcmp(name, "0") == 0)
            return name;
        const CNetLevel* entry = level >= 2 ? GetNetLevel(level) : nullptr;
        // Only a name inside the level's own scope loses it: X1's scope never strips X12.R.
        if (entry && IsInScope(name, entry->scope.view()))
            return name + entry->scope.size() + 1;
        return name;
    }
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : name;
}

void CThread::FreeLevels()
{
    // The records go with the table, and what each owns with it (a deep hierarchy's records are
    // not emptied one by one before).
    levelTable.clear();
    highestLevel = -1;
    levelRepeats.reset();
    SyncLevelNames();
}

std::string_view LevelScope(const CThread& run, int level)
{
    const CNetLevel* entry = run.GetNetLevel(level);
    return entry ? entry->scope.view() : std::string_view();
}

std::string ProtectedCallText(const CThread& run, int level)
{
    CRunLevelInfo info;
    if (!run.GetLevelInfo(level, info) || !info.protectedCall)
        return "";
    char* call = run.GetScopedPartName(info.protectedCall);
    std::string text = std::string(call ? call : "") + " (the protected " + (info.protectedMacro ? "macro" : "subcircuit") +
                       " '" + info.protectedName + "')";
    if (call && call != EmptyString)
        str_free(&call);
    return text;
}

bool CThread::GetLevelInfo(int level, CRunLevelInfo& out) const
{
    const CNetLevel* entry = GetNetLevel(level);
    if (!entry)
        return false;
    out.ownerKind = entry->instance ? entry->kind : 0;
    out.sourceIndex = entry->sourceFile;
    out.scopeName = entry->scope.str();
    out.owner = entry->instance;
    out.protectedCall = nullptr;
    out.protectedName.clear();
    out.protectedMacro = false;
    // The outermost protected level that holds this one; the guard ends a broken chain.
    for (int steps = 0, at = level; at > 1 && steps <= highestLevel + 1; ++steps) {
        const CNetLevel* net = GetNetLevel(at);
        if (!net || !net->instance)
            break;
        if (net->protectedMarks[0] || net->protectedMarks[1]) {
            out.protectedCall = net->instance;
            out.protectedName = net->name;
            out.protectedMacro = net->kind == kLevelKindMacro;
        }
        at = net->instance->GetLevel();
    }
    return true;
}

void CThread::SyncLevelNames(size_t from, size_t to)
{
    const size_t count = static_cast<size_t>(highestLevel + 1);
    enclosingLevels.resize(count);
    for (size_t i = from; i < std::min(to, count); ++i) {
        CNetLevel& entry = levelTable[i];
        enclosingLevels[i] = i == 0 ? -1 : entry.instance ? entry.instance->GetLevel() : 0;
        entry.interfaceInstance = IsInterfaceInstance(entry.instance);
        entry.scopeKeyLength = -1;
        // The pins' entries were written under the scope as it was.
        entry.pinEntryCount = 0;
    }
}
