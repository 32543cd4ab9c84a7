// The node table and CThread::AddNode, which enters every node name of a netlist.
#include "netlist/node_table.h"
#include "netlist/level_names.h"

#include "netlist/dot_commands.h"
#include "netlist/element_lines.h"
#include "netlist/level_table.h"
#include "netlist/name_fold.h"
#include "netlist/run_object.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/text_copy.h"
#include "support/token_table.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <strings.h>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool EqualsNoCase(const char* text, const char* other) { return strcasecmp(text, other) == 0; }

// The entry of a pin of the level's .SUBCKT line named name (any case), as the node-name index would
// answer for the level's scoped name; -1 when the level keeps none of that name or the index may
// answer otherwise now (a name indexed again since the pins were noted). The entries were written
// at the level under its scope, which no one has written since (SyncLevelNames forgets them): the
// scope's part of their names is not compared again, as long as the hierarchy is deep.
int LevelPinEntry(const CThread& run, int level, const char* name)
{
    const CNetLevel* net = run.GetNetLevel(level);
    if (!net || net->pinEntryCount == 0 || net->pinEntriesStamp != run.nodes.reindexed)
        return -1;
    const std::string_view scope = net->scope.view();
    const size_t length = std::strlen(name);
    for (int i = 0; i < net->pinEntryCount; ++i) {
        const int index = net->pinEntries[i];
        if (index < 0 || index >= run.nodes.count)
            continue;
        const CNodeEntry& node = run.nodes.entries[static_cast<size_t>(index)];
        if (node.level != level)
            continue;
        if (node.scope) {
            if (node.scopeLength == scope.size() && node.text.size() == length && namefold::SameUpper(node.text.data(), name, length))
                return index;
            continue;
        }
        const std::string_view entry = node.text.view();
        if (entry.size() == scope.size() + 1 + length && entry[scope.size()] == '.' &&
            namefold::SameUpper(entry.data() + scope.size() + 1, name, length))
            return index;
    }
    return -1;
}

// Whether the texts of the pieces a and of the pieces b, each run together, are the same (any case).
bool SamePieces(std::initializer_list<std::string_view> a, std::initializer_list<std::string_view> b)
{
    auto ai = a.begin(), bi = b.begin();
    std::string_view x = ai != a.end() ? *ai : std::string_view(), y = bi != b.end() ? *bi : std::string_view();
    for (;;) {
        while (x.empty() && ai != a.end() && ++ai != a.end())
            x = *ai;
        while (y.empty() && bi != b.end() && ++bi != b.end())
            y = *bi;
        if (x.empty() || y.empty())
            return x.empty() && y.empty();
        const size_t n = std::min(x.size(), y.size());
        if (!namefold::SameUpper(x.data(), y.data(), n))
            return false;
        x.remove_prefix(n);
        y.remove_prefix(n);
    }
}

// Lets go of the scope texts a table holds.
void ReleaseAll(std::vector<const CScopeBlock*>& texts)
{
    for (const CScopeBlock* text : texts)
        ShareScopeText(nullptr, text);
    texts.clear();
}

// The scope piece of an entry kept in its pieces.
std::string_view ScopeOf(const CNodeEntry& entry) { return std::string_view(ScopeChars(entry.scope), entry.scopeLength); }

// Whether the entry's name is the whole name (any case).
bool EntryNamed(const CNodeEntry& entry, std::string_view name)
{
    if (!entry.scope)
        return entry.text.size() == name.size() && namefold::SameUpper(entry.text.data(), name.data(), name.size());
    return entry.NameLength() == name.size() && SamePieces({ScopeOf(entry), ".", entry.text.view()}, {name});
}

} // namespace

// ---- The entries ----

std::string CNodeEntry::Name() const
{
    if (!scope)
        return text;
    std::string whole;
    whole.reserve(NameLength());
    whole.append(ScopeOf(*this));
    namefold::FoldUpper(whole.data(), whole.size());
    whole += '.';
    whole += text.view();
    return whole;
}

char CNodeEntry::FirstChar() const
{
    if (!scope)
        return text.empty() ? '\0' : text[0];
    return scopeLength ? ToUpperMap(ScopeOf(*this)[0]) : '.';
}

bool CNodeEntry::NameIs(std::string_view name) const { return EntryNamed(*this, name); }

// ---- The blocks of entries ----

CNodeEntries::CNodeEntries(const CNodeEntries& other) : room_(other.room_)
{
    resize(other.size_);
    for (size_t i = 0; i < size_; ++i)
        (*this)[i] = other[i];
}

CNodeEntries& CNodeEntries::operator=(const CNodeEntries& other)
{
    if (this != &other) {
        CNodeEntries copy(other);
        std::swap(blocks_, copy.blocks_);
        std::swap(size_, copy.size_);
        std::swap(room_, copy.room_);
    }
    return *this;
}

void CNodeEntries::resize(size_t count)
{
    // An entry owns a heap block only through a name too long for its text: the others, most of a
    // large netlist's, need no destructor; the entries go block by block in the order they were made.
    static_assert(sizeof(CNodeEntry) == sizeof(CShortText) + 4 * sizeof(int32_t) + sizeof(void*),
                  "an entry owns nothing but its text");
    for (size_t block = count >> kBlockShift; count < size_ && block << kBlockShift < size_; ++block) {
        CNodeEntry* entries = blocks_[block];
        const size_t begin = block == count >> kBlockShift ? count & (kBlockSize - 1) : 0;
        const size_t end = std::min(kBlockSize, size_ - (block << kBlockShift));
        for (size_t i = begin; i < end; ++i)
            if (entries[i].text.OnHeap())
                entries[i].~CNodeEntry();
    }
    size_ = std::min(size_, count);
    const size_t blocks = (count + kBlockSize - 1) >> kBlockShift;
    if (blocks > blocks_.size()) {
        blocks_.reserve(blocks);
        while (blocks_.size() < blocks)
            blocks_.push_back(static_cast<CNodeEntry*>(::operator new(kBlockSize * sizeof(CNodeEntry))));
    }
    for (; size_ < count; ++size_)
        new (&(*this)[size_]) CNodeEntry();
    reserve(count);
}

void CNodeEntries::clear()
{
    resize(0);
    for (CNodeEntry* block : blocks_)
        ::operator delete(block);
    blocks_.clear();
}

// ---- The table ----

// The names are indexed by the hash of their upper-cased text; the entries hold the names (which are
// never changed once indexed), so the index keeps no copy of them: the names of a deep hierarchy are
// as long as it is deep. The index is one open-addressed array of (hash, entry) slots, probed
// linearly and never more than three quarters full: a hierarchy enters a name for every pin of every
// instance, and a table of linked nodes spent much of the run on their allocation and their cache
// misses. Entries are never removed from the index, only all of them at once.
struct CNodeTable::CNameIndex {
    struct CSlot {
        uint64_t hash = 0;
        int32_t index = -1;   // -1: empty
    };
    std::vector<CSlot> slots;                           // a power of two in size, or empty
    size_t used = 0;
    std::unordered_map<std::string, int> nextSuffix;   // upper-cased base name -> first untried number

    // The slot of the entry whose name is the name (hash its hash), or the empty slot where it
    // would go; null while the index has no slots.
    CSlot* Probe(const CNodeEntries& entries, const std::string& name, uint64_t hash)
    {
        return ProbeWith(entries, hash, [&](const CNodeEntry& entry) { return EntryNamed(entry, name); });
    }
    CSlot* Probe(const CNodeEntries& entries, const CScopedNodeName& name, uint64_t hash)
    {
        return ProbeWith(entries, hash, [&](const CNodeEntry& node) {
            if (node.NameLength() != name.Length())
                return false;
            if (node.scope) {
                // The scope of the level the name is asked at is most often the entry's own text.
                const std::string_view scope = ScopeOf(node);
                if (name.scope && name.scopeLength == scope.size() &&
                    (name.scope == scope.data() || namefold::SameUpper(name.scope, scope.data(), scope.size())))
                    return namefold::SameUpper(node.text.data(), name.name, name.nameLength);
                return SamePieces({scope, ".", node.text.view()},
                                  {name.scope ? std::string_view(name.scope, name.scopeLength) : std::string_view(),
                                   name.scope ? "." : "", std::string_view(name.name, name.nameLength)});
            }
            const char* at = node.text.data();
            if (name.scope) {
                if (!namefold::SameUpper(at, name.scope, name.scopeLength) || at[name.scopeLength] != '.')
                    return false;
                at += name.scopeLength + 1;
            }
            return namefold::SameUpper(at, name.name, name.nameLength);
        });
    }
    template <class Same>
    CSlot* ProbeWith(const CNodeEntries& entries, uint64_t hash, const Same& same)
    {
        if (slots.empty())
            return nullptr;
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            CSlot& slot = slots[at];
            if (slot.index < 0 || (slot.hash == hash && same(entries[static_cast<size_t>(slot.index)])))
                return &slot;
        }
    }
    // Names known to be new (IndexNewEntry), not yet in the slots, as runs of entries [first, end):
    // a deep hierarchy's pins are most of its names, one run after another, and a run seldom looks
    // them up by name. Each is a name with a '.' (a scope's): a name without one is looked up and
    // indexed without them. The hashes of the names whose scope is a long one's text (a chain's) are
    // kept in their order, as their scope is not hashed again as long as the chain is deep; a name of
    // a short scope (every tree's) is hashed again from its entry as it is taken in.
    std::vector<std::pair<int32_t, int32_t>> pending;
    std::vector<uint64_t> pendingHashes;
    size_t pendingCount = 0;

    static bool HashedAgain(const CNodeEntry& entry) { return entry.scope && !entry.scope->grows; }
    // The hash of an entry in pieces up to its scope's '.' (its prefix), to go on with its own part.
    static namefold::CUpperHasher PrefixHasher(const CNodeEntry& entry)
    {
        namefold::CUpperHasher hasher;
        hasher.Feed(ScopeChars(entry.scope), entry.scopeLength);
        hasher.Feed(".", 1);
        return hasher;
    }
    // The hash of the entry's name, as namefold::UpperHash of the whole.
    static uint64_t HashOf(const CNodeEntry& entry)
    {
        namefold::CUpperHasher hasher = PrefixHasher(entry);
        hasher.Feed(entry.text.data(), entry.text.size());
        return hasher.Finish();
    }
    // The prefixes of the names indexed and pending (their hash up to their last '.'; two prefixes
    // of one hash only answer "may hold" where the answer could be no): an open-addressed set, 0 for
    // an empty place (a hash of 0 is kept as 1), at most three quarters full. A key of fewer bits
    // would be shared by some of a deep hierarchy's millions of scopes, and each shared one takes
    // every pending name into the index.
    std::vector<uint64_t> prefixes;
    size_t prefixCount = 0;
    uint64_t lastPrefix = 0;   // the prefix noted last: a level's names come one after another

    // The prefixes of the pins of calls that their enclosing scope's record proved new (NewCallScope)
    // are not noted in the set as they are entered: a deep hierarchy has one a call, and each would
    // be a cache miss in a set of millions. They go into the set, from the entries made since
    // unnotedFrom (-1: none), before it answers any other question (FlushUnnoted).
    int32_t unnotedFrom = -1;
    int32_t trackedLevel = 0;   // the level whose pins are not noted while BindSubcktHeader enters them

    // A record of a scope proved new (NewCallScope) for the level that stands for it: the parts of the
    // calls proved new inside it, each by the hash of the scope it makes, so that a call of such a
    // part again (two calls of one part name, a level undone and made again) is not.
    // Kept by level number, made in the order the levels are, and read a level later, one after
    // another as a hierarchy expands.
    struct CScopeRecord {
        const CScopeBlock* block = nullptr;   // the scope text it answers for (held by the table)
        uint32_t parts[2] = {};               // 0: no part
    };
    // By level number, in chunks that never move (zeroed: no record).
    static constexpr size_t kRecordShift = 12, kRecordChunk = size_t{1} << kRecordShift;
    std::vector<std::vector<CScopeRecord>> records;
    std::unordered_map<int32_t, std::unordered_set<uint32_t>> moreParts;   // a level's parts beyond the two

    static uint32_t PartKey(size_t hash)
    {
        const uint32_t key = static_cast<uint32_t>(hash) ^ static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32);
        return key ? key : 1;
    }
    // Whether a call of the part (its key) was proved new inside the record's scope (a key two scopes
    // share answers yes: the call is then asked about as any other).
    bool HoldsPart(const CScopeRecord& record, int32_t level, uint32_t key) const
    {
        if (record.parts[0] == key || record.parts[1] == key)
            return true;
        if (!record.parts[1])
            return false;
        const auto more = moreParts.find(level);
        return more != moreParts.end() && more->second.count(key) > 0;
    }
    // std::bad_alloc when memory runs out: the part is not noted.
    void NotePart(CScopeRecord& record, int32_t level, uint32_t key)
    {
        for (uint32_t& part : record.parts)
            if (!part) {
                part = key;
                return;
            }
        moreParts[level].insert(key);
    }
    // The record of the level; null where none was made there.
    CScopeRecord* RecordAt(int32_t level)
    {
        const size_t chunk = static_cast<size_t>(level) >> kRecordShift;
        return chunk < records.size() ? &records[chunk][static_cast<size_t>(level) & (kRecordChunk - 1)] : nullptr;
    }
    // A new record for the level (std::bad_alloc when memory runs out, none made).
    CScopeRecord& MakeRecord(int32_t level, const CScopeBlock* block)
    {
        while (records.size() <= (static_cast<size_t>(level) >> kRecordShift))
            records.emplace_back(kRecordChunk);
        CScopeRecord& record = *RecordAt(level);
        if (record.parts[1])
            moreParts.erase(level);
        record = {block, {}};
        return record;
    }
    // Notes the prefixes of the entries in pieces of a short scope made since unnotedFrom (those of
    // other names among them were noted as they were indexed). std::bad_alloc when memory runs out:
    // the prefixes not yet put in stay to be.
    void FlushUnnoted(const CNodeEntries& entries, int32_t count)
    {
        if (unnotedFrom < 0)
            return;
        const CScopeBlock* last = nullptr;
        uint32_t lastLength = 0;
        for (; unnotedFrom < count; ++unnotedFrom) {
            const CNodeEntry& entry = entries[static_cast<size_t>(unnotedFrom)];
            if (!HashedAgain(entry) || (entry.scope == last && entry.scopeLength == lastLength))
                continue;
            NotePrefix(PrefixHasher(entry).Finish());
            last = entry.scope;
            lastLength = entry.scopeLength;
        }
        unnotedFrom = -1;
    }

    static uint64_t PrefixKey(uint64_t hash) { return hash ? hash : 1; }
    // Whether the set holds the prefix; the unnoted ones left out.
    bool HoldsNotedPrefix(uint64_t hash) const
    {
        if (prefixCount == 0)
            return false;
        const uint64_t key = PrefixKey(hash);
        const size_t mask = prefixes.size() - 1;
        for (size_t at = key & mask; prefixes[at]; at = (at + 1) & mask)
            if (prefixes[at] == key)
                return true;
        return false;
    }
    // Notes a prefix (std::bad_alloc when memory runs out, the set unchanged).
    void NotePrefix(uint64_t hash)
    {
        const uint64_t key = PrefixKey(hash);
        if (key == lastPrefix)
            return;
        if (4 * (prefixCount + 1) > 3 * prefixes.size()) {
            std::vector<uint64_t> grown(std::max<size_t>(64, 2 * prefixes.size()));
            const size_t mask = grown.size() - 1;
            for (const uint64_t held : prefixes) {
                if (!held)
                    continue;
                size_t at = held & mask;
                while (grown[at])
                    at = (at + 1) & mask;
                grown[at] = held;
            }
            prefixes.swap(grown);
        }
        const size_t mask = prefixes.size() - 1;
        size_t at = key & mask;
        for (; prefixes[at]; at = (at + 1) & mask)
            if (prefixes[at] == key)
                break;
        if (!prefixes[at]) {
            prefixes[at] = key;
            ++prefixCount;
        }
        lastPrefix = key;
    }
    // Takes the pending names into the slots, all at once (std::bad_alloc when memory runs out,
    // nothing changed). They are known to be new and to differ from each other: each goes into
    // the first free slot of its probe, as a name indexed after a look-up that missed.
    void TakePending(const CNodeEntries& entries)
    {
        if (pending.empty())
            return;
        MakeRoom(pendingCount);
        const size_t mask = slots.size() - 1;
        const uint64_t* kept = pendingHashes.data();
        for (const auto& [first, end] : pending) {
            for (int32_t index = first; index < end; ++index) {
                const CNodeEntry& entry = entries[static_cast<size_t>(index)];
                const uint64_t hash = HashedAgain(entry) ? HashOf(entry) : *kept++;
                size_t at = hash & mask;
                while (slots[at].index >= 0)
                    at = (at + 1) & mask;
                slots[at] = {hash, index};
            }
        }
        used += pendingCount;
        ClearPending();
    }
    // The entry is written (its name hashes to hash). std::bad_alloc when memory runs out: the name is
    // not noted.
    void NotePending(int index, const CNodeEntry& entry, uint64_t hash)
    {
        const bool keep = !HashedAgain(entry);
        if (keep)
            pendingHashes.push_back(hash);
        try {
            if (!pending.empty() && pending.back().second == index)
                ++pending.back().second;
            else
                pending.emplace_back(index, index + 1);
        } catch (const std::bad_alloc&) {
            if (keep)
                pendingHashes.pop_back();
            throw;
        }
        ++pendingCount;
    }
    void ClearPending()
    {
        std::vector<std::pair<int32_t, int32_t>>().swap(pending);
        std::vector<uint64_t>().swap(pendingHashes);
        pendingCount = 0;
    }
    void Clear()
    {
        slots.clear();
        used = 0;
        nextSuffix.clear();
        ClearPending();
        prefixes.clear();
        prefixCount = 0;
        lastPrefix = 0;
        unnotedFrom = -1;
        trackedLevel = 0;
        records.clear();
        moreParts.clear();
    }

    // Room for extra more slots (std::bad_alloc when memory runs out, the index unchanged).
    void MakeRoom(size_t extra = 1)
    {
        if (4 * (used + extra) <= 3 * slots.size())
            return;
        size_t size = std::max<size_t>(64, 2 * slots.size());
        while (4 * (used + extra) > 3 * size)
            size *= 2;
        std::vector<CSlot> grown(size);
        const size_t mask = grown.size() - 1;
        for (const CSlot& slot : slots) {
            if (slot.index < 0)
                continue;
            size_t at = slot.hash & mask;
            while (grown[at].index >= 0)
                at = (at + 1) & mask;
            grown[at] = slot;
        }
        slots.swap(grown);
    }
};

CNodeTable::CNodeTable() : index_(std::make_unique<CNameIndex>()) {}

CNodeTable::CNodeTable(const CNodeTable& other)
    : entries(other.entries), count(other.count), highestNumber(other.highestNumber), grounded(other.grounded),
      groundNameTold(other.groundNameTold), reindexed(other.reindexed), numbersMoved(other.numbersMoved), index_(std::make_unique<CNameIndex>(*other.index_)),
      scopeTexts_(other.scopeTexts_)
{
    for (const CScopeBlock* text : scopeTexts_)
        ShareScopeText(text, nullptr);
}

CNodeTable& CNodeTable::operator=(const CNodeTable& other)
{
    if (this != &other) {
        entries = other.entries;
        count = other.count;
        highestNumber = other.highestNumber;
        grounded = other.grounded;
        groundNameTold = other.groundNameTold;
        reindexed = other.reindexed;
        numbersMoved = other.numbersMoved;
        *index_ = *other.index_;
        for (const CScopeBlock* text : other.scopeTexts_)
            ShareScopeText(text, nullptr);
        ReleaseAll(scopeTexts_);
        scopeTexts_ = other.scopeTexts_;
    }
    return *this;
}

CNodeTable::~CNodeTable() { ReleaseAll(scopeTexts_); }

bool CNodeTable::InAlphabet(const std::string& name) { return namefold::AllPrintable(name); }

namespace {

// A whole name as the index takes it in its pieces.
CScopedNodeName WholeName(std::string_view name)
{
    CScopedNodeName whole;
    whole.name = name.data();
    whole.nameLength = name.size();
    whole.hash = namefold::UpperHash(name.data(), name.size());
    whole.printable = namefold::AllPrintable(name.data(), name.size());
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) {
        whole.hasPrefix = true;
        whole.prefixHash = namefold::UpperHash(name.data(), dot + 1);
    }
    return whole;
}

} // namespace

void CNodeTable::IndexName(std::string_view name, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size() || !EntryNamed(entries[static_cast<size_t>(index)], name))
        return;
    IndexEntry(index, WholeName(name));
}

void CNodeTable::IndexEntry(int index, const CScopedNodeName& name)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size() || !name.printable)
        return;
    // A name without '.' is none of the pending ones, which it would index again.
    if (name.hasPrefix) {
        index_->TakePending(entries);
        index_->NotePrefix(name.prefixHash);
    }
    const size_t hash = name.hash;
    const CNodeEntry& entry = entries[static_cast<size_t>(index)];
    // Room first, so that one probe finds either the name's slot or the empty one it goes into (a
    // name indexed again may make the index grow a slot early, which changes no answer).
    index_->MakeRoom();
    CNameIndex::CSlot* slot = index_->ProbeWith(entries, hash, [&](const CNodeEntry& other) {
        if (!entry.scope)
            return EntryNamed(other, entry.text.view());
        if (other.scope)
            return other.scopeLength == entry.scopeLength && other.text.size() == entry.text.size() &&
                   SamePieces({ScopeOf(other), ".", other.text.view()}, {ScopeOf(entry), ".", entry.text.view()});
        return EntryNamed(entry, other.text.view());
    });
    if (slot->index >= 0) {
        slot->index = index;
        ++reindexed;
        return;
    }
    *slot = {hash, index};
    ++index_->used;
}

void CNodeTable::IndexAbsentEntry(int index, const CScopedNodeName& name)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size() || !name.printable)
        return;
    if (name.hasPrefix) {
        index_->TakePending(entries);
        index_->NotePrefix(name.prefixHash);
    }
    index_->MakeRoom();
    const size_t mask = index_->slots.size() - 1;
    size_t at = name.hash & mask;
    while (index_->slots[at].index >= 0)
        at = (at + 1) & mask;
    index_->slots[at] = {name.hash, index};
    ++index_->used;
}

// A name with a '.' that the index is known not to hold, so that no look-up could find it yet: it is
// taken into the index, in bulk with the others noted so, by the next look-up or indexing of a name
// with a '.' (one without cannot be any of them), and every answer is as if it had been indexed at once.
void CNodeTable::IndexNewEntry(int index, const CScopedNodeName& name)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size() || !name.printable)
        return;
    if (!name.hasPrefix)   // the pending names all hold a '.'
        return IndexAbsentEntry(index, name);
    // A pin of a call proved new by its enclosing scope's record, in the pieces of its scope, has
    // its prefix noted only when the set is asked (FlushUnnoted).
    const CNodeEntry& entry = entries[static_cast<size_t>(index)];
    if (index_->trackedLevel == 0 || entry.level != index_->trackedLevel || !CNameIndex::HashedAgain(entry))
        index_->NotePrefix(name.prefixHash);
    index_->NotePending(index, entry, name.hash);
}

// Each indexed or pending name's part up to its last '.' is noted as it is indexed (the pins of a
// call proved new by its enclosing scope's record among the unnoted), so that a scope of which no
// name was made is known by its prefix. A call's scope is the enclosing one's, '.' and the call's
// part name; where that name holds no '.', no other scope proved new by a record is written so (the
// record of a scope is made only for a scope proved new so, and each part is proved new once in
// it), and a name made of the scope is either in the set or a pin of a call that the enclosing
// scope's record holds: the record answers without the set's unnoted prefixes, and the set is asked
// only when it holds any (a deep tree of calls without names of their own notes none).
bool CNodeTable::NewCallScope(int parentLevel, const CScopeBlock* parentBlock, std::string_view parentScope, int level,
                              const CScopeBlock* block, std::string_view scope, size_t prefixHash)
{
    CNameIndex& index = *index_;
    index.trackedLevel = 0;
    const size_t partAt = parentScope.empty() ? 0 : parentScope.size() + 1;
    const bool shaped = level >= 2 && parentLevel >= 1 && parentLevel != level && block && !block->grows &&
                        (parentLevel == 1 ? !parentBlock && parentScope.empty() : parentBlock && !parentBlock->grows) &&
                        scope.size() > partAt &&
                        (partAt == 0 || (scope[parentScope.size()] == '.' && scope.compare(0, parentScope.size(), parentScope) == 0)) &&
                        scope.find('.', partAt) == std::string_view::npos;
    CNameIndex::CScopeRecord* record = shaped ? index.RecordAt(parentLevel) : nullptr;
    // The circuit's level has its record from the first call (its calls are noted until Clear).
    if (shaped && parentLevel == 1 && !record)
        record = &index.MakeRecord(1, nullptr);
    if (record && parentLevel != 1 && record->block != parentBlock)
        record = nullptr;
    // The part is told by the hash of the scope it makes inside the enclosing one.
    const uint32_t key = CNameIndex::PartKey(prefixHash);
    if (record && !index.HoldsPart(*record, parentLevel, key)) {
        if (index.HoldsNotedPrefix(prefixHash))
            return false;
        // The block is held while the table holds the record, so that no other text takes its address.
        KeepScopeText(block);
        if (index.unnotedFrom < 0)
            index.unnotedFrom = count;   // the pins are entered from there
        index.NotePart(*record, parentLevel, key);
        index.MakeRecord(level, block);
        index.trackedLevel = level;
        return true;
    }
    index.FlushUnnoted(entries, count);
    return !index.HoldsNotedPrefix(prefixHash);
}

bool CNodeTable::TracksPinsOf(int level, const CScopeBlock* block) const
{
    // The record of a tracked level was made for its scope's text, which does not grow.
    const CNameIndex::CScopeRecord* record = level != 0 && index_->trackedLevel == level ? index_->RecordAt(level) : nullptr;
    return record && block && record->block == block;
}

void CNodeTable::EndNewNames()
{
    newNamesLevel = 0;
    index_->trackedLevel = 0;
}

size_t CNodeTable::PendingCount() const { return index_->pendingCount; }

int CNodeTable::FindName(const std::string& name) const
{
    if (!InAlphabet(name))
        return -1;
    // A name without '.' is none of the pending ones: they need not be taken in to answer it.
    if (name.find('.') != std::string::npos)
        index_->TakePending(entries);
    const CNameIndex::CSlot* slot = index_->Probe(entries, name, namefold::UpperHash(name));
    return slot ? slot->index : -1;
}

int CNodeTable::FindName(const CScopedNodeName& name) const
{
    if (!name.printable)
        return -1;
    if (name.hasPrefix)
        index_->TakePending(entries);
    const CNameIndex::CSlot* slot = index_->Probe(entries, name, name.hash);
    return slot ? slot->index : -1;
}

int CNodeTable::GrowthStep(int capacity, int firstStep)
{
    if (capacity <= 0)
        return std::max(1000, firstStep);
    // The steps only widen the room counted: the entries stay in their blocks, so no step moves one.
    if (capacity > 200000)
        return 50000;
    if (capacity > 100000)
        return 20000;
    if (capacity > 10000)
        return 10000;
    if (capacity > 1000)
        return 2000;
    return 1000;
}

bool CNodeTable::Reserve(int index, int firstStep)
{
    if (index < 0 || static_cast<size_t>(index) < entries.size())
        return true;
    // The room grows in steps, but only the entries up to index are made: the room beyond them is
    // not written, so it takes no memory until the table reaches it.
    try {
        if (index >= Capacity()) {
            int capacity = Capacity();
            while (capacity < index + 1)
                capacity += GrowthStep(capacity, firstStep);
            entries.reserve(static_cast<size_t>(capacity));
        }
        entries.resize(static_cast<size_t>(index) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int CNodeTable::FirstUntriedSuffix(const std::string& base) const
{
    const auto found = index_->nextSuffix.find(UpperCopy(base));
    return found == index_->nextSuffix.end() ? 1 : found->second;
}

void CNodeTable::NoteSuffixesTaken(const std::string& base, int next)
{
    index_->nextSuffix[UpperCopy(base)] = next;
}

std::string CNodeTable::PinName(const CElementPin& pin) const
{
    if (pin.node.empty() && pin.nodeIndex >= 0 && pin.nodeIndex < count)
        return entries[static_cast<size_t>(pin.nodeIndex)].Name();
    return pin.node;
}

std::string CNodeTable::Name(int index) const
{
    return index >= 0 && index < count && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)].Name()
                                                                                        : std::string();
}

void CNodeTable::KeepScopeText(const CScopeBlock* text)
{
    // The levels of a chain share one text, and a level's names are entered one after another: a
    // text is kept again only when the last two kept are others (a second reference costs little,
    // a search of every kept text would cost a deep hierarchy's every name).
    const size_t kept = scopeTexts_.size();
    if (text && (kept == 0 || scopeTexts_[kept - 1] != text) && (kept < 2 || scopeTexts_[kept - 2] != text)) {
        scopeTexts_.push_back(text);   // std::bad_alloc: not held
        ShareScopeText(text, nullptr);
    }
}

void CNodeTable::Clear()
{
    entries.clear();
    ReleaseAll(scopeTexts_);
    index_->Clear();
    count = 0;
    highestNumber = 0;
    grounded = 0;
    numbersMoved = 0;
    ++reindexed;
}

// ---- Writing names into the table ----

void CThread::TieGlobalNode(int number, int globalNumber)
{
    if (number != globalNumber)
        globalNodeTies.push_back({number, globalNumber});
}

int CThread::AddNode(CCirObject* element, char* name, int* outIndex, int level, int number, int keepScope, int lookup,
                     int tie)
{
    int unused = -1;
    int& out = outIndex ? *outIndex : unused;
    out = -1;
    if (!name)
        return kStatusOutOfMemory;

    if (element && name[0] == '[') {
        const size_t length = std::strlen(name);
        if (length < 2 || name[length - 1] != ']') {
            WaitDialog(this, 0, "dNE", nullptr, element, kMsgExpecting, "]");
            return kStatusAlreadyReported;
        }
        std::memmove(name, name + 1, length - 2);
        name[length - 2] = '\0';
    }

    const char* plain = name;
    const bool ground = std::strcmp(plain, "0") == 0;
    if (ground) {
        nodes.grounded = 1;
        number = 0;
    }
    // The names of their own meaning all begin with '$': most names are asked about no further.
    const bool special = plain[0] == '$';
    const bool noConnect = special && EqualsNoCase(plain, "$D_NC");
    // A pin of a call's .SUBCKT line whose name the index cannot hold yet: while BindSubcktHeader
    // enters the pins, newNamesLevel is the call's level when no indexed name was made of the level's
    // scope and a name without '.' (NewCallScope), and the pins differ from each other. Such a name
    // is neither looked up nor compared with the names indexed.
    const bool knownNew = level >= 2 && level == nodes.newNamesLevel && !ground && !special && !std::strchr(plain, '.');
    // Most such pins are of a level whose enclosing scope's record proved it new (NewCallScope): the
    // entry shares the level's scope text, which the table holds since, and is indexed unhashed.
    const CNetLevel* newScopeLevel = knownNew ? GetNetLevel(level) : nullptr;
    if (newScopeLevel && (!nodes.TracksPinsOf(level, newScopeLevel->scope.Block()) ||
                          newScopeLevel->scopeKeyLength != static_cast<int32_t>(newScopeLevel->scope.size())))
        newScopeLevel = nullptr;
    const bool lookedUp = !knownNew && !noConnect && (number == -1 || number == 0 || lookup);
    // A pin of the level's .SUBCKT line, which most lines of a subcircuit name.
    if (lookedUp && !ground && !special && level >= 2) {
        if (const int found = LevelPinEntry(*this, level, plain); found >= 0) {
            out = found;
            return kStatusOk;
        }
    }

    // The scoped name is looked up in its pieces and written out only for a new entry: a deep
    // hierarchy's scopes are as long as it is deep, and most of its names are met more than once.
    const CScopedNodeName scoped = newScopeLevel ? CScopedNodeName{} : ScopedNodeName(*this, name, level);
    // A scoped name that was looked up and is not indexed: a new entry of it takes the first free slot.
    if (lookedUp) {
        if (const int found = nodes.FindName(scoped); found >= 0) {
            out = found;
            return kStatusOk;
        }
    }

    const bool globalName = special && strncasecmp(plain, "$G_", 3) == 0;
    const bool global = ground || (special && !keepScope && (globalName || EqualsNoCase(plain, "$D_HI") ||
                                                             EqualsNoCase(plain, "$D_LO") || EqualsNoCase(plain, "$D_X")));
    int entryLevel = level;
    const std::string plainName = global ? std::string(plain) : std::string();
    if (global) {
        if (level != 1 && globalName) {
            if (const int found = nodes.FindName(plainName); found >= 0) {
                out = found;
                if (tie && number >= 0)
                    TieGlobalNode(number, nodes.entries[static_cast<size_t>(found)].number);
                return kStatusOk;
            }
        }
        if (number == -1 || number == 0) {
            if (const int found = nodes.FindName(plainName); found >= 0) {
                out = found;
                return kStatusOk;
            }
        }
        entryLevel = 1;
    }

    if (number >= 0)
        nodes.highestNumber = std::max(nodes.highestNumber, number);
    else
        number = ++nodes.highestNumber;

    const int index = nodes.count > 0 ? nodes.count : (ground ? 0 : 1);
    const int firstStep = Circuit().gridTextList.count + Circuit().objectList.count + 100;
    if (!nodes.Reserve(index, firstStep))
        return kStatusOutOfMemory;
    nodes.count = index + 1;
    CNodeEntry& groundEntry = nodes.entries[0];
    if (groundEntry.NameEmpty()) {
        groundEntry = CNodeEntry{"0", 0, 1, -1};
        nodes.IndexName("0", 0);
    }
    if (!ground) {
        CNodeEntry& entry = nodes.entries[static_cast<size_t>(index)];
        entry.number = number;
        entry.level = entryLevel;
        entry.nodeClass = -1;
        if (global) {
            entry.SetName(UpperCopy(plainName));
            nodes.IndexName(entry.text.view(), index);
        } else if (newScopeLevel) {
            const size_t length = std::strlen(plain);
            entry.scope = newScopeLevel->scope.Block();
            entry.scopeLength = static_cast<uint32_t>(newScopeLevel->scope.size());
            entry.text = std::string_view(plain, length);
            namefold::FoldUpper(entry.text.data(), entry.text.size());
            // In the pieces of a tracked level's scope, which does not grow, the name is hashed as the
            // index takes it in, and its prefix is noted with the level's others (IndexNewEntry).
            if (newScopeLevel->scopePrintable && namefold::AllPrintable(plain, length)) {
                CScopedNodeName pin;
                pin.hasPrefix = true;
                nodes.IndexNewEntry(index, pin);
            }
        } else {
            // Written once at its exact length, upper-cased, and indexed by the hash of its pieces; a
            // name inside a call keeps its own part and shares the level's scope text (the pins of
            // a deep hierarchy's calls would otherwise hold names as long as it is deep, two a call).
            const CNetLevel* net = scoped.scope && level >= 2 ? GetNetLevel(level) : nullptr;
            if (net && net->scope.Block() && net->scope.view().data() == scoped.scope) {
                nodes.KeepScopeText(net->scope.Block());
                entry.scope = net->scope.Block();
                entry.scopeLength = static_cast<uint32_t>(scoped.scopeLength);
                entry.text = std::string_view(scoped.name, scoped.nameLength);
            } else if (scoped.scope) {
                std::string whole;
                whole.reserve(scoped.Length());
                whole.append(scoped.scope, scoped.scopeLength);
                whole += '.';
                whole.append(scoped.name, scoped.nameLength);
                entry.SetName(whole);
            } else {
                entry.SetName(std::string_view(scoped.name, scoped.nameLength));
            }
            namefold::FoldUpper(entry.text.data(), entry.text.size());
            if (knownNew)
                nodes.IndexNewEntry(index, scoped);
            else if (lookedUp)
                nodes.IndexAbsentEntry(index, scoped);
            else
                nodes.IndexEntry(index, scoped);
        }
    }
    out = index;
    return kStatusOk;
}

// ---- Element pins ----

int CThread::AddElementNode(CCirRecord* element, char* name, int size, int pin)
{
    if (!name || !*name) {
        WaitDialog(this, 0, "dNE", nullptr, element, kMsgMissingNodes);
        return kStatusAlreadyReported;
    }
    const int level = element ? element->level : currentLevel;
    // An optional pin the instance did not pass stands for its default node. The name is copied
    // into the caller's buffer when it fits; a longer one is entered from a copy of its own.
    std::vector<char> aliasBuffer;
    if (const char* alias = OptionalPinNode(level, name)) {
        aliasBuffer.assign(alias, alias + std::strlen(alias) + 1);
        if (aliasBuffer.size() <= static_cast<size_t>(std::max(size, 0)))
            std::memcpy(name, aliasBuffer.data(), aliasBuffer.size());
        else
            name = aliasBuffer.data();
    }
    return EnterPinNode(element, name, pin);
}

int CThread::EnterPinNode(CCirRecord* element, char* name, int pin)
{
    // SPICE3 and HSPICE take a node named GND for ground. In our own text and PSpice's it is a node
    // of its own; a text of unknown dialect is told so, once.
    if (element && (name[0] == 'G' || name[0] == 'g') && EqualsNoCase(name, "GND")) {
        if (IsSpice3Dialect(element->spiceDialect)) {
            std::strcpy(name, "0");
        } else if (element->spiceDialect == kDialectAmbiguous && !nodes.groundNameTold) {
            nodes.groundNameTold = 1;
            WaitDialog(this, 0, "dNF", nullptr, static_cast<CCirObject*>(element), "%s",
                       "%WThe node GND is a node of its own here, not ground (SPICE3 and HSPICE take it for "
                       "ground). Name ground 0, or mark a SPICE3 text with ;$SpiceType=SPICE3.");
        }
    }
    const int level = element ? element->level : currentLevel;
    int index = -1;
    if (const int status = AddNode(element, name, &index, level, -1, 0, 0, 0); status != kStatusOk)
        return status;
    if (!element || pin < 0)
        return kStatusOk;
    // The pin is bound to the entry and named by it (CNodeTable::PinName; a global name stays
    // unscoped inside an instance): no copy of a name as long as the hierarchy is deep.
    try {
        if (static_cast<size_t>(pin) >= element->pins.size())
            element->pins.resize(static_cast<size_t>(pin) + 1);
        CElementPin& bound = element->pins[static_cast<size_t>(pin)];
        bound.nodeIndex = index;
        bound.nodeNumber = nodes.entries[static_cast<size_t>(index)].number;
        bound.node.clear();
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

const char* CThread::OptionalPinNode(int level, const char* name)
{
    // The instance of a subcircuit level keeps each optional pin it did not pass as "$.O name"
    // (FindLevelAlias answers null at levels 0 and 1).
    return FindLevelAlias(level, "$.O", name);
}

void CThread::SubstituteOptionalNode(CTokenTable& tokens, int level, int tokenIndex)
{
    if (tokenIndex < 0 || static_cast<uint32_t>(tokenIndex) >= tokens.count)
        return;
    const uint32_t index = static_cast<uint32_t>(tokenIndex);
    if (const char* alias = OptionalPinNode(level, tokens.Token(index))) {
        const std::string value = alias;   // the alias may live in a buffer the token overwrites
        tokens.SetToken(index, value.c_str(), static_cast<int>(value.size()));
    }
}
