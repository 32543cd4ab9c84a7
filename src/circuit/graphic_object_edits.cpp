/*
 * Turns the kept "Key=value" lines of a schematic graphic object into dialog values, and those
 * values back into lines. Loading looks each key up on its own and falls back to a default;
 * storing rebuilds the group of style lines as a whole. The two directions must therefore agree on
 * the defaults, or a key that was left out would read back as something else. Applying first finds
 * the schematic that holds the object and then stores, either inside one undo step or directly
 * with its own change notice.
 */
#include "circuit/graphic_object_edits.h"

#include "circuit/cir_file.h"
#include "circuit/edit_step.h"
#include "circuit/selection_edits.h"
#include "cirdata/object_file_data.h"
#include "platform/draw_styles.h"
#include "support/value_text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <strings.h>

using edit_step::CEditStep;
using edit_step::RunEdit;

namespace graphic_object_edits {

// The keys the dialog edits, in the order they are written; the other kept keys stay as they were.
constexpr const char* kStyleKeys[] = {"Rounded", "Weight",  "EndPoint", "BeginPoint",  "CFill",
                                      "CBorder", "Pattern", "Fill Pattern", "Check"};

// Ignores case, as the lookup in KeyValue does; a key that the load matched but this test missed
// would survive the store beside its new line.
bool IsStyleKey(const std::string& key)
{
    return std::any_of(std::begin(kStyleKeys), std::end(kStyleKeys),
                       [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; });
}

bool KeyValue(const std::vector<CKeptKey>& keys, const char* name, std::string* value)
{
    // The first line with the name wins, and later duplicates are not looked at. Without a match
    // *value keeps what it held, so callers test the result before they use it.
    for (const CKeptKey& kept : keys) {
        std::string key, each;
        if (SplitKeyLine(kept.line, &key, &each) && strcasecmp(key.c_str(), name) == 0) {
            *value = each;
            return true;
        }
    }
    return false;
}

bool TrueKey(const std::vector<CKeptKey>& keys, const char* name)
{
    std::string value;
    return KeyValue(keys, name, &value) && strcasecmp(value.c_str(), "True") == 0;
}

// The position in kNames gives the bit: ArrowF 1, Arrow 2, Dot 4, Diamond 8. An unknown name gives
// 0, the same as no end at all. NameOfEnd has to keep its table in the same order.
uint32_t EndOfName(const std::string& name)
{
    static constexpr const char* kNames[] = {"ArrowF", "Arrow", "Dot", "Diamond"};
    for (int index = 0; index < 4; ++index)
        if (strcasecmp(name.c_str(), kNames[index]) == 0)
            return 1u << index;
    return 0;
}

// With several bits set the lowest one decides: 6 (Arrow and Dot) gives Arrow. No bit gives
// nullptr, and the store then writes no key for that end.
const char* NameOfEnd(uint32_t bits)
{
    static constexpr const char* kNames[] = {"ArrowF", "Arrow", "Dot", "Diamond"};
    for (int index = 0; index < 4; ++index)
        if (bits & (1u << index))
            return kNames[index];
    return nullptr;
}

bool HasLineEnds(int kind) { return kind == kObjLine; }
bool HasRoundCorners(int kind) { return kind == kObjRectangle || kind == kObjRegionEnable; }

} // namespace graphic_object_edits

namespace goe = graphic_object_edits;

CGraphicObjectValues LoadGraphicObjectValues(const CCirRecord& object)
{
    CGraphicObjectValues values;
    values.kind = object.graphicKind;
    static const std::vector<CKeptKey> kNone;
    // An object without file data reads from a static empty list, so the reference stays valid and
    // each lookup falls through to its default.
    const std::vector<CKeptKey>& keys = object.FileData() ? object.FileData()->keptKeys : kNone;
    std::string value;
    values.style.border = goe::KeyValue(keys, "CBorder", &value) && !value.empty() ? ParseColor(value.c_str()) : kColorDefault;
    values.style.fill = goe::KeyValue(keys, "CFill", &value) && !value.empty() ? ParseColor(value.c_str()) : kColorNone;
    // atoi gives 0 for text that holds no number, which the range test below turns into 1 as well.
    const int weight = goe::KeyValue(keys, "Weight", &value) ? std::atoi(value.c_str()) : 1;
    values.style.width = static_cast<uint8_t>(weight >= 1 && weight <= 10 ? weight : 1);
    values.style.pattern = goe::KeyValue(keys, "Pattern", &value) ? PenStyleOf(value.c_str()) : 0;
    uint8_t hatch = kHatchNone;
    if (goe::KeyValue(keys, "Fill Pattern", &value))
        HatchFromName(&hatch, value.c_str());
    values.style.fillPattern = hatch;
    uint32_t options = 0;
    if (goe::KeyValue(keys, "EndPoint", &value))
        options |= goe::EndOfName(value);
    // The begin style uses the same four bits moved up by 12: Dot is 4 at the end point and 0x4000
    // at the begin point.
    if (goe::KeyValue(keys, "BeginPoint", &value))
        options |= goe::EndOfName(value) << 12;
    if (goe::HasRoundCorners(values.kind) && goe::TrueKey(keys, "Rounded"))
        options |= kObjRounded;
    values.options = static_cast<uint16_t>(options);
    if (values.kind == kObjRegionEnable) {
        values.check = goe::TrueKey(keys, "Check");
        if (const CCirAttrValue* formula = object.FindAttr(CirAttr(kAttrFormula))) {
            values.expression = formula->value;
            values.attrFlags = formula->flags;
        }
    }
    return values;
}

void StoreGraphicObjectValues(const CGraphicObjectValues& values, CCirRecord& object)
{
    // The keys are edited on a copy that replaces the object's file data at the end, so data
    // already handed out by FileData() is not changed in place.
    auto data = object.FileData() ? std::make_shared<CObjectFileData>(*object.FileData())
                                : std::make_shared<CObjectFileData>();
    std::vector<CKeptKey>& keys = data->keptKeys;
    // The new keys go where the first old one stood, else first after the object's type.
    auto isStyleLine = [](const CKeptKey& kept) {
        std::string key, value;
        return SplitKeyLine(kept.line, &key, &value) && goe::IsStyleKey(key);
    };
    const auto first = std::find_if(keys.begin(), keys.end(), isStyleLine);
    // The index and the after number are read before the erase, which invalidates the iterator.
    // Nothing ahead of the first style line is removed, so the index still holds afterwards: with
    // the lines A, Weight, B, CFill it is 1, and the new lines end up between A and B.
    size_t at = first == keys.end() ? 0 : static_cast<size_t>(first - keys.begin());
    const int after = first == keys.end() ? 0 : first->after;
    keys.erase(std::remove_if(keys.begin(), keys.end(), isStyleLine), keys.end());
    at = std::min(at, keys.size());
    std::vector<CKeptKey> lines;
    auto add = [&](const char* key, const std::string& value) { lines.push_back({after, std::string(key) + "=" + value}); };
    const int kind = values.kind;
    const CObjectStyle& style = values.style;
    // The round-corner bit lies within the range of the end-style bits, so the kind has to be
    // tested before the word can be read either way.
    if (goe::HasRoundCorners(kind) && (values.options & kObjRounded))
        add("Rounded", "True");
    if (style.width > 1)
        add("Weight", std::to_string(style.width));
    if (goe::HasLineEnds(kind)) {
        if (const char* name = goe::NameOfEnd(values.options & 0xF))
            add("EndPoint", name);
        if (const char* name = goe::NameOfEnd((values.options >> 12) & 0xF))
            add("BeginPoint", name);
    }
    if (style.fill != kColorNone)
        add("CFill", ColorKeyText(style.fill));
    // Unlike the fill, the border colour is written in every case, kColorDefault included.
    add("CBorder", ColorKeyText(style.border));
    if (const char* pen = PenStyleName(style.pattern, 0xB0001))
        add("Pattern", pen);
    if (const char* hatch = HatchName(style.fillPattern))
        add("Fill Pattern", hatch);
    if (kind == kObjRegionEnable && values.check)
        add("Check", "True");
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), lines.begin(), lines.end());
    object.EditFileData() = std::move(data);

    if (kind != kObjRegionEnable)
        return;
    std::string expression = values.expression;
    if (values.check && expression != "0")
        expression = "1";
    CCirAttrValue* formula = object.FindAttr(CirAttr(kAttrFormula));
    if (!formula) {
        formula = &object.AddAttr();
        formula->SetId(CirAttr(kAttrFormula));
    }
    formula->value = expression;
    // Just the show bits come from the values; the attribute's other flags stay as they were.
    formula->flags = (formula->flags & ~kAttrShowsValue) | (values.attrFlags & kAttrShowsValue);
    if (values.options & kObjRounded)
        formula->EditPlace().offsetX = 8;
    object.attrTextsStale = true;
}

int ApplyGraphicObjectValues(CCTDoc& document, CCirRecord& object, const CGraphicObjectValues& values, bool saveUndo)
{
    CPageItems items;
    items.objects = {&object};
    CCirDoc* doc = SchematicOfItems(document, items, "Change Object");
    if (!doc)
        return kStatusAlreadyReported;
    if (saveUndo)
        return RunEdit(*doc, "Change Object", [&](CEditStep& step) {
                   step.changing = true;
                   step.touched.push_back(object.objectId);
                   StoreGraphicObjectValues(values, object);
                   return 0;
               }).status;
    // This path opens no edit step, so marking the document and sending the notice are done here,
    // after the store so that listeners find the new values.
    StoreGraphicObjectValues(values, object);
    doc->MarkChanged();
    doc->Notify(CDocChange::Objects(CDocChangeKind::kObjectsChanged, {object.objectId}, object.section, object.page));
    return 0;
}
