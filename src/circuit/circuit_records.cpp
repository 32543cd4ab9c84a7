/*
 * Looks up, sets, copies and prunes the attributes of circuit records, and turns list nodes back
 * into the records that hold them. Reading and setting a value both go through FindAttr, so they
 * agree on which entry an attribute means. Kinds and pages out of range give a fallback instead of
 * an error.
 */
#include "circuit/circuit_records.h"

#include "support/list_records.h"

#include <algorithm>
#include <strings.h>
#include <utility>

// Indexed by object kind, so the rows must stay in the order of the kObj constants.
const int32_t ObjectSizeTable[kObjKindCount] = {
    ListRecordSize<CCirRecord>(),   // component
    ListRecordSize<CCirRecord>(),   // wire
    ListRecordSize<CCirRecord>(),   // graphic object
    ListRecordSize<CCirRecord>(),   // bus
};

int32_t ObjectSizeOf(int kind)
{
    return kind >= 0 && kind < kObjKindCount ? ObjectSizeTable[kind] : ObjectSizeTable[kObjComponent];
}

CCirRecord* ObjectOfNode(CLinkNode* node)
{
    return ListRecord<CCirRecord>(node);
}

CCirText* GridTextOfNode(CLinkNode* node)
{
    return ListRecord<CCirText>(node);
}

std::string CCirRecord::GetAttrValue(CCirAttr attr) const
{
    const CCirAttrValue* entry = FindAttr(attr);
    return entry ? entry->value : std::string();
}

void CCirRecord::CopyFrom(const CCirRecord& other)
{
    pagePlacement = other.pagePlacement;
    kind = other.kind;
    level = other.level;
    section = other.section;
    page = other.page;
    graphicKind = other.graphicKind;
    flags = other.flags;
    disabled = other.disabled;
    originTag = other.originTag;
    // The target's whole attribute list is replaced, nothing is merged; objectId is not among the
    // fields copied here.
    attributes = other.attributes;
    compKind = other.compKind;
    compDef = other.compDef;
    spiceDialect = other.spiceDialect;
    origin = other.origin;
    pins = other.pins;
    pinPoints = other.pinPoints;
    nodeArray = other.nodeArray;
    busNumber = other.busNumber;
}

CCirAttrValue* CCirRecord::FindAttr(CCirAttr attr)
{
    for (CCirAttrValue& entry : attributes) {
        // An attribute with an id matches by id alone. With id 0, only entries that also have id 0
        // are compared, by name and ignoring case.
        const bool match = attr.id != 0 ? entry.id == attr.id
                                        : entry.id == 0 && attr.name && strcasecmp(entry.name.c_str(), attr.name) == 0;
        if (match)
            return &entry;
    }
    return nullptr;
}

const CCirAttrValue* CCirRecord::FindAttr(CCirAttr attr) const
{
    return const_cast<CCirRecord*>(this)->FindAttr(attr);
}

CCirAttrValue& CCirRecord::SetAttrValue(CCirAttr attr, std::string value)
{
    if (CCirAttrValue* entry = FindAttr(attr)) {
        entry->value = std::move(value);
        return *entry;
    }
    // The returned reference points into the vector, so adding another attribute later can
    // invalidate it.
    CCirAttrValue& entry = attributes.emplace_back();
    entry.id = attr.id;
    if (attr.id == 0 && attr.name)
        entry.name = attr.name;
    entry.value = std::move(value);
    return entry;
}

void CCirRecord::RemoveTempAttrs()
{
    // Records of other kinds keep even entries flagged temporary.
    if (kind != kObjComponent && kind != kObjBus)
        return;
    std::erase_if(attributes, [](const CCirAttrValue& entry) { return (entry.flags & kAttrTemporary) != 0; });
}

const char* CCirSection::GetPageName(int page) const
{
    if (page < 0 || static_cast<size_t>(page) >= pages.size())
        return "";
    return pages[static_cast<size_t>(page)].name.c_str();
}
