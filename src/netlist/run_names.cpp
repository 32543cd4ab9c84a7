/*
 * Keeps a run's elements in a packed table and answers name patterns from it and from the node
 * table. CollectMatchingNames is the main path: one closing '@' lists elements, two list nodes,
 * and hidden sections are left out of both. Element names are stored without their scope, so they
 * are compared in pieces and written whole only once they match, while node names carry their
 * scope and are compared as they stand. The last methods apply the same prefix comparison to the
 * part values of circuit records, after checking that the record is enabled and its page counts.
 */
#include "netlist/run_names.h"

#include "cirdata/circuit_records.h"
#include "netlist/level_names.h"
#include "netlist/name_fold.h"
#include "netlist/run_object.h"
#include "support/char_class.h"
#include "support/name_array.h"

#include <cstring>
#include <string>
#include <vector>

// Swapping with empty temporaries frees the memory; the containers' own clear would keep their
// capacity.
void CRunElementTable::clear()
{
    std::vector<Entry>().swap(entries_);
    std::string().swap(names_);
}

void CRunElementTable::Add(const CRunElement& element, std::string_view name, bool upperCase)
{
    Entry entry;
    // Taken before the name is appended, so it marks the name's first byte: after R1 and its zero
    // byte the next name starts at 3. The offset has 32 bits, which limits the text of all names
    // together to 4 GiB.
    entry.nameOffset = static_cast<uint32_t>(names_.size());
    entry.section = element.section;
    entry.kind = static_cast<uint8_t>(element.kind);
    entry.subKind = static_cast<uint8_t>(element.subKind);
    entry.calledSection = element.calledSection;
    entry.level = element.level;
    entry.bits = static_cast<uint8_t>((element.hasName ? kHasName : 0) | (element.disabled ? kDisabled : 0) |
                                      (element.generated ? kGenerated : 0) |
                                      ((element.excludeFlags & kElementExcludedFromRun) ? kExcluded : 0));
    entries_.push_back(entry);
    // Each name ends with a zero byte of its own.
    const size_t start = names_.size();
    names_.append(name);
    names_.push_back('\0');
    // Folds the copy in names_, as the caller's view is read-only. The address is taken after the
    // appends because they can move the buffer.
    if (upperCase)
        namefold::FoldUpper(names_.data() + start, name.size());
}

void CRunElementTable::shrink_to_fit()
{
    entries_.shrink_to_fit();
    names_.shrink_to_fit();
}

// Builds a new element with its own copy of the name, which ends at the first zero byte. The index
// is not checked.
CRunElement CRunElementTable::operator[](size_t index) const
{
    const Entry& entry = entries_[index];
    CRunElement element;
    element.name = names_.c_str() + entry.nameOffset;
    element.hasName = (entry.bits & kHasName) != 0;
    element.disabled = (entry.bits & kDisabled) != 0;
    element.excludeFlags = (entry.bits & kExcluded) ? kElementExcludedFromRun : 0;
    element.section = entry.section;
    element.kind = entry.kind;
    element.subKind = entry.subKind;
    element.calledSection = entry.calledSection;
    element.generated = (entry.bits & kGenerated) != 0;
    element.level = entry.level;
    return element;
}

// With analogNodes holding 4, -1, 0, number 1 gives index 4, number 2 gives -1 and number 3 gives
// index 0. An index beyond nodeTable also gives -1, so a result of 0 or more can be used directly.
int CRunNameTables::FindNodeIndex(int number, int kind) const
{
    const std::vector<int>& numbers = kind == 0 ? analogNodes : digitalNodes;
    if (number < 1 || static_cast<size_t>(number) > numbers.size())
        return -1;
    const int index = numbers[static_cast<size_t>(number) - 1];
    return index >= 0 && static_cast<size_t>(index) < nodeTable.size() ? index : -1;
}

bool CRunNameTables::IsSectionHidden(int section) const
{
    return section >= 0 && static_cast<size_t>(section) < sections.size() &&
           sections[static_cast<size_t>(section)].hidden;
}

bool CRunNameTables::TakesPartInRun(const CRunElement& element) const
{
    if (element.disabled || (element.excludeFlags & kElementExcludedFromRun) || element.generated)
        return false;
    if (!element.hasName || element.name.empty() || IsSectionHidden(element.section))
        return false;
    if (element.kind == kElementKindCall && element.subKind == kElementSubKindSectionCall) {
        // A call of a section takes part only while that section is switched in.
        if (element.calledSection < 0 || static_cast<size_t>(element.calledSection) >= sections.size())
            return false;
        const CRunSection& called = sections[static_cast<size_t>(element.calledSection)];
        return called.active && !called.excluded;
    }
    return true;
}

// Only the pattern has to run out: R1@ and plain R1 both match r10, and a lone '@' matches every
// candidate.
int CompareNameAt(const char* pattern, const char* candidate)
{
    for (size_t i = 0; pattern[i] && pattern[i] != '@'; ++i) {
        // A candidate that ends here fails too: its terminator maps to no letter of the pattern.
        if (ToUpperMap(pattern[i]) != ToUpperMap(candidate[i]))
            return 1;
    }
    return 0;
}

// CompareNameAt against a name in its pieces: the scope (a null view for none), '.', the name.
int CompareScopedNameAt(const char* pattern, std::string_view scope, const char* name)
{
    size_t i = 0;
    // Tests for a null view, not an empty one: an empty scope that is not null still asks the
    // pattern for a '.'.
    if (scope.data()) {
        for (const char c : scope) {
            // The pattern may end inside the scope, and then the name no longer matters: X@
            // matches R5 in scope X1. X1.R@ gets past the scope and the dot, and R@ is compared
            // with R5.
            if (!pattern[i] || pattern[i] == '@')
                return 0;
            if (ToUpperMap(pattern[i]) != ToUpperMap(c))
                return 1;
            ++i;
        }
        if (!pattern[i] || pattern[i] == '@')
            return 0;
        if (pattern[i++] != '.')
            return 1;
    }
    return CompareNameAt(pattern + i, name);
}

std::string RunElementName(const CThread& run, const CRunElement& element)
{
    return element.level == 1 ? element.name : UpperScopedName(run, element.name.c_str(), element.level);
}

// With scope X1, the name X1.R is longer than 3 characters and is cut to R. A bare X1. comes back
// whole, so cutting never leaves an empty name.
std::string CThread::StripScopePrefix(const std::string& name, int level) const
{
    if (!GetNetLevel(level) || name == "0")
        return name;
    const std::string_view scope = LevelScope(*this, level);
    // X1's scope takes X1.R to R but leaves X12.R whole.
    if (name.size() <= scope.size() + 1 || !IsInScope(name.c_str(), scope))
        return name;
    return name.substr(scope.size() + 1);
}

void CThread::CollectMatchingNames(const char* pattern, CNameArray& names) const
{
    // The pattern must not be null. One without a closing '@' adds nothing, and names already in
    // the array are kept.
    const size_t length = std::strlen(pattern);
    if (length == 0 || pattern[length - 1] != '@')
        return;
    const CRunNameTables& tables = nameTables;

    if (length < 2 || pattern[length - 2] != '@') {
        for (const CRunElement& element : tables.elements)
            if (tables.TakesPartInRun(element) &&
                CompareScopedNameAt(pattern, element.level == 1 ? std::string_view() : LevelScopePrefix(*this, element.level),
                                    element.name.c_str()) == 0)
                names.Add(RunElementName(*this, element));
        return;
    }

    if (length == 2) {
        // Every node: analog first, then digital, each by node number, as the user knows them.
        for (int kind = 0; kind <= 1; ++kind) {
            const size_t count = kind == 0 ? tables.analogNodes.size() : tables.digitalNodes.size();
            for (size_t number = 1; number <= count; ++number) {
                const int index = tables.FindNodeIndex(static_cast<int>(number), kind);
                if (index < 0)
                    continue;
                const CRunNode& node = tables.nodeTable[static_cast<size_t>(index)];
                if (tables.IsSectionHidden(node.section))
                    continue;
                // A node of the level the names are read at goes without that level's scope, as
                // the statements there name it; a node of another instance keeps its whole path
                // (X1.M), which is the only name that finds it from here.
                names.Add(node.level == currentLevel ? StripScopePrefix(node.name.str(), node.level) : node.name.str());
            }
        }
        return;
    }

    // These names keep their whole path and come in table order. OUT@@ is compared up to its first
    // '@', so it finds OUT2 but not X1.OUT.
    for (const CRunNode& node : tables.nodeTable)
        if (!tables.IsSectionHidden(node.section) &&
            CompareNameAt(pattern, node.name.c_str()) == 0)
            names.Add(node.name.c_str());
}

bool CThread::IsObjectOnSchematicPage(const CCirRecord& object) const
{
    if (object.flags & kObjectHidden)
        return false;
    // The page test concerns only objects placed on a schematic page at level 1; other objects
    // that are not hidden pass without it.
    if (object.pagePlacement != kPlacedOnSchematicPage || object.level != 1)
        return true;
    if (object.section < 0 || object.section >= Circuit().SectionCount())
        return false;
    const CCirSection& owner = Circuit().sections[static_cast<size_t>(object.section)];
    return owner.IsPageInUse(object.page) && owner.Page(object.page)->kind == kPageSchematic;
}

bool CThread::IsObjectActive(const CCirRecord& object, int section) const
{
    if (object.disabled || !IsObjectOnSchematicPage(object))
        return false;
    // A negative section accepts objects of every section. An object off the schematic pages or
    // below level 1 counts as active whichever section is asked for.
    return section < 0 || object.pagePlacement != kPlacedOnSchematicPage || object.level != 1 ||
           object.section == section;
}

std::vector<CCirRecord*> CThread::PartsMatchingPattern(const char* pattern, int level)
{
    std::vector<CCirRecord*> parts;
    for (CLinkNode* node = Circuit().objectList.head; node; node = node->next) {
        CCirRecord* record = ObjectOfNode(node);
        if (!record || record->kind != kObjComponent || record->disabled ||
            record->GetLevel() != level || !IsObjectOnSchematicPage(*record))
            continue;
        // Empty part values are skipped because a pattern such as '@' would match them. The
        // pointers returned are the circuit's own records, not copies.
        const CCirAttrValue* part = record->FindAttr(CirAttr(kAttrPart));
        if (part && !part->value.empty() && CompareNameAt(pattern, part->value.c_str()) == 0)
            parts.push_back(record);
    }
    return parts;
}
