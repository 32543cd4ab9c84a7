/*
 * Gives circuit records their attribute handling, and sections and pages their lookups and texts.
 * Attribute access goes through FindAttr and AttrMatches, where a predefined id takes precedence
 * over a name; SetId turns known names into ids, so that an attribute is found by either. Pointers
 * and references to attributes last only until the list changes. A page's text is held as
 * read-only pieces followed by an ordinary string: reading or editing it joins the two, while
 * Size, and KeepAndAppend at the border between them, work without joining.
 */
#include "cirdata/circuit_records.h"

#include "support/attr_kinds.h"
#include "support/list_records.h"
#include "support/piece_text.h"

#include <algorithm>
#include <strings.h>
#include <utility>

// Indexed by object kind, so the entries must stay in the order of the kind numbers.
const int32_t ObjectSizeTable[kObjKindCount] = {
    ListRecordSize<CCirRecord>(),   // component
    ListRecordSize<CCirRecord>(),   // wire
    ListRecordSize<CCirRecord>(),   // graphic object
    ListRecordSize<CCirRecord>(),   // bus
};

// A netlist keeps millions of records: one is its base, nine words of small fields, the origin
// (words only, so that it packs among them) and four pointers (attributes, definition, pins, and
// the extras that only drawn schematics and their files give).
static_assert(sizeof(CSourceOrigin) == 6 * sizeof(int32_t));
static_assert(sizeof(CCirRecord) <= sizeof(CCirObject) + 9 * sizeof(int32_t) + sizeof(CSourceOrigin) + 4 * sizeof(void*));

// The caller answers for the record type: nodes of an object list belong here, those of a grid
// text list in GridTextOfNode.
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
    // A missing attribute and one with an empty value both give an empty string; FindAttr tells
    // them apart.
    return entry ? entry->value : std::string();
}

void CCirRecord::CopyFrom(const CCirRecord& other)
{
    // The fields are copied one by one, so a field added to the record has to be added here if
    // copies are to carry it.
    pagePlacement = other.pagePlacement;
    kind = other.kind;
    level = other.level;
    section = other.section;
    page = other.page;
    graphicKind = other.graphicKind;
    flags = other.flags;
    disabled = other.disabled;
    originTag = other.originTag;
    objectId = other.objectId;
    attributes = other.attributes;
    compKind = other.compKind;
    compDef = other.compDef;
    spiceDialect = other.spiceDialect;
    origin = other.origin;
    pins = other.pins;
    extras_ = other.extras_;
}

CCirAttrValue* CCirRecord::FindAttr(CCirAttr attr)
{
    for (CCirAttrValue& entry : attributes)
        if (AttrMatches(entry, attr))
            return &entry;
    return nullptr;
}

const CCirAttrValue* CCirRecord::FindAttr(CCirAttr attr) const
{
    // The search is written once; the cast is sound because the other overload changes nothing.
    return const_cast<CCirRecord*>(this)->FindAttr(attr);
}

CCirAttrValue& CCirRecord::SetAttrValue(CCirAttr attr, std::string_view value)
{
    if (CCirAttrValue* entry = FindAttr(attr)) {
        entry->value = value;
        return *entry;
    }
    // A list that grows moves the attribute whose text the value may be: the text is copied first.
    CShortText copy;
    // Size equal to capacity means the next append reallocates. With spare room nothing moves and
    // the copy is saved.
    if (attributes.size() == attributes.capacity()) {
        copy = value;
        value = copy.view();
    }
    CCirAttrValue& entry = attributes.emplace_back();
    entry.SetId(attr);
    entry.value = value;
    return entry;
}

void CCirRecord::RemoveTempAttrs()
{
    if (kind != kObjComponent && kind != kObjBus)
        return;
    erase_if(attributes, [](const CCirAttrValue& entry) { return (entry.flags & kAttrTemporary) != 0; });
}

const char* CCirSection::GetPageName(int page) const
{
    if (page < 0 || static_cast<size_t>(page) >= pages.size())
        return "";
    return pages[static_cast<size_t>(page)].name.c_str();
}

// ---- attributes of the circuit editor ----

bool AttrMatches(const CCirAttrValue& entry, CCirAttr attr)
{
    // An id decides alone, and a name given with it is not looked at. Without an id, the name is
    // compared, ignoring case, with the kind name of a predefined attribute or the own name of any
    // other.
    if (attr.id != 0)
        return entry.id == attr.id;
    if (!attr.name)
        return false;
    if (entry.id != 0) {
        const char* kindName = CirAttrKindName(entry.id);
        return kindName && strcasecmp(kindName, attr.name) == 0;
    }
    return !entry.name.empty() && strcasecmp(entry.name.c_str(), attr.name) == 0;
}

std::string CCirAttrValue::Name() const
{
    if (id != 0) {
        const char* kindName = CirAttrKindName(id);
        return kindName ? kindName : "";
    }
    return name.str();
}

void CCirAttrValue::SetId(CCirAttr attr)
{
    // Both are cleared first so that an attribute never carries an id and an own name together; a
    // request with neither leaves it unnamed.
    name.clear();
    id = 0;
    if (attr.id != 0) {
        id = attr.id;
        return;
    }
    if (!attr.name)
        return;
    const CCirAttr kind = CirAttrKindFromName(attr.name);
    if (kind.id != 0)
        id = kind.id;
    else
        name = attr.name;
}

void CCirAttrValue::SetValue(const char* text)
{
    // The attribute's own text passed back in is left alone, as a null value is.
    if (text && text != value.c_str())
        value = text;
}

bool CCirAttrValue::IsParamAttr() const
{
    const std::string own = Name();
    // Case is ignored and the bare prefix counts: "param:W" and "Param:" are both parameters,
    // "Param" is not.
    return own.size() >= 6 && strncasecmp(own.c_str(), "Param:", 6) == 0;
}

std::string CCirAttrValue::GetDisplayText(int showFlags, bool stripParam) const
{
    // A negative showFlags means the attribute's own flags; 0 is a real choice that shows neither
    // part.
    const int shown = showFlags < 0 ? flags : showFlags;
    std::string label;
    if (shown & kAttrShowsName) {
        label = Name();
        // Only the exact spelling is dropped: a lower-case "param:" stays part of the name.
        if (stripParam && label.compare(0, 6, "Param:") == 0)
            label.erase(0, 6);
    }
    std::string text = label;
    // The sign appears only between two parts. Name "Param:L" with value "2u" gives "L=2u" when
    // both are shown and the prefix is stripped; a bare "Param:" is stripped to nothing and leaves
    // just "2u".
    if ((shown & kAttrShowsName) && (shown & kAttrShowsValue) && !label.empty())
        text += "=";
    if (shown & kAttrShowsValue)
        text += value;
    return text;
}

CCirAttrValue& CCirRecord::AddAttr()
{
    // Read before the append, after which the last entry would be the new one. The first attribute
    // lies one step below 0, the next one step below that. The caller still has to set the id and
    // value.
    const int lastY = attributes.empty() ? 0 : attributes.back().Place().offsetY;
    CCirAttrValue& entry = attributes.emplace_back();
    CAttrPlacement& place = entry.EditPlace();
    place.textStyle = DefaultAttrTextStyle;
    place.offsetX = 0;
    place.offsetY = lastY + AttributeLineStep;
    attrTextsStale = true;
    return entry;
}

void CCirRecord::PutAttr(CCirAttr attr, const char* value)
{
    CCirAttrValue* entry = FindAttr(attr);
    if (!entry) {
        // Unlike AddAttr, this gives the new attribute no style or position.
        entry = &attributes.emplace_back();
        entry->SetId(attr);
    }
    entry->SetValue(value);
}

void CCirRecord::CopyAttrs(const CCirRecord& source)
{
    // Copying from itself has to stop here, because clearing the list would empty the source.
    if (&source == this)
        return;
    if (source.kind == kObjComponent)
        compDef = source.compDef;
    attributes.clear();
    for (const CCirAttrValue& from : source.attributes) {
        CCirAttrValue& to = attributes.emplace_back(from);
        // An own name spelt like a predefined kind becomes that kind.
        if (to.id == 0 && !to.name.empty())
            to.SetId(CirAttr(from.name.c_str()));
    }
    attrTextsStale = true;
}

void CCirRecord::AppendWarning(const char* text)
{
    const char* added = text ? text : "";
    if (CCirAttrValue* entry = FindAttr(CirAttr(kAttrWarningId))) {
        // Later warnings join the one entry: "A" and then "B" read "A, B".
        entry->value += ", ";
        entry->value += added;
        entry->flags = kAttrWarningMark;
        return;
    }
    PutAttr(CirAttr(kAttrWarningId), added);
    FindAttr(CirAttr(kAttrWarningId))->flags = kAttrWarningMark;
}

void CCirRecord::RemoveWarningAttr()
{
    // One entry is removed, matching AppendWarning, which extends an existing warning instead of
    // adding a second.
    const auto found = std::find_if(attributes.begin(), attributes.end(),
                                    [](const CCirAttrValue& entry) { return entry.id == kAttrWarningId; });
    if (found != attributes.end())
        attributes.erase(found);
}

// ---- end: attributes of the circuit editor ----

// ---- sections and pages of circuit documents ----

void CCirPage::SetKind(int newKind, const char* newName)
{
    // A page changing from one text kind to another keeps its text. Any other kind gives up its
    // handle, and the text lives on only if another page shares it.
    kind = newKind;
    if (newName)
        name = newName;
    if (IsTextPage()) {
        if (!text)
            text = std::make_shared<CPageText>();
    } else {
        text.reset();
    }
}

const std::string& CCirPage::Text() const
{
    // A static string, so that the returned reference stays valid for a page without a text.
    static const std::string none;
    return text ? text->Text() : none;
}

namespace {

// A text kept in pieces is written out, in front of what follows them.
void WriteOut(std::shared_ptr<const CPieceText>& pieces, std::string& text)
{
    if (!pieces)
        return;
    std::string whole;
    // Room for both parts is reserved at once. Pieces "abc" with the string "de" become "abcde";
    // the pieces are then released, so the next call returns at once.
    whole.reserve(pieces->Length() + text.size());
    pieces->WriteTo(whole);
    whole += text;
    text = std::move(whole);
    pieces.reset();
}

} // namespace

const std::string& CPageText::Text() const
{
    // Even this const read joins the pieces on first use, so it counts as a change when threads
    // share the text.
    WriteOut(pieces_, text_);
    return text_;
}

std::string& CPageText::Edit()
{
    WriteOut(pieces_, text_);
    return text_;
}

void CPageText::SetPieces(std::shared_ptr<const CPieceText> pieces)
{
    // The pieces replace the whole text, including whatever string followed the old ones.
    pieces_ = std::move(pieces);
    text_.clear();
    text_.shrink_to_fit();
}

size_t CPageText::Size() const
{
    return (pieces_ ? pieces_->Length() : 0) + text_.size();
}

void CPageText::KeepAndAppend(size_t keep, const std::string& tail)
{
    // A cut exactly at the end of the pieces leaves them untouched and replaces only the string
    // behind them. With 100 characters in pieces and 20 behind, keep 100 does that; keep 110 joins
    // them to 120, cuts to 110 and appends the tail.
    if (!pieces_ || keep != pieces_->Length())
        WriteOut(pieces_, text_);
    std::string& rest = text_;
    // The smaller length is taken so that a keep beyond the end does not pad the text with null
    // characters.
    rest.resize(std::min(rest.size(), pieces_ ? keep - pieces_->Length() : keep));
    rest += tail;
}


int CCirSection::FirstSchematicPageInUse() const
{
    for (int page = 0; page < PageCount(); ++page)
        if (IsPageInUse(page) && Page(page)->kind == kPageSchematic)
            return page;
    return -1;
}

int CCirSection::FindPage(const char* pageName) const
{
    if (!pageName)
        return -1;
    // Pages of each kind take part and case is ignored, whereas CCircuit::FindPage wants a text
    // page with the exact name.
    for (size_t index = 0; index < pages.size(); ++index)
        if (strcasecmp(pages[index].name.c_str(), pageName) == 0)
            return static_cast<int>(index);
    return -1;
}

CCirPage* CCirSection::Page(int page)
{
    // The null result for an index outside the pages lets callers pass remembered indexes
    // unchecked.
    return page >= 0 && page < PageCount() ? &pages[static_cast<size_t>(page)] : nullptr;
}

const CCirPage* CCirSection::Page(int page) const
{
    return page >= 0 && page < PageCount() ? &pages[static_cast<size_t>(page)] : nullptr;
}

// ---- end: sections and pages of circuit documents ----
