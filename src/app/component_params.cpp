/*
 * Edits the attributes of one part on a private copy and writes them back in one go. Row methods
 * take an index that counts listed attributes only and resolve it through Listed, so a row number
 * is stale once attributes are added, deleted or moved. Apply compares copy and part, writes what
 * differs and notifies the document; CAttributeChangeStep puts an undo step around such a change
 * and cancels it unless it ends well with something written. The free functions translate a
 * source's value text into page fields and back and keep the preset tables.
 */
#include "app/component_params.h"

#include "app/item_modes.h"
#include "app/option_items.h"
#include "app/part_model.h"
#include "circuit/animated_switches.h"
#include "circuit/component_info.h"
#include "circuit/circuit_doc.h"
#include "circuit/macro_text.h"
#include "components/comp_def.h"
#include "components/comp_kind_table.h"
#include "components/package_library.h"
#include "netlist/run_object.h"
#include "netlist/macro_statement.h"
#include "netlist/schematic_macros.h"
#include "run/value_eval.h"
#include "support/attr_kinds.h"
#include "support/char_class.h"
#include "support/doc_change.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/text_copy.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace component_params {

// Attribute ids the dialog looks at.
constexpr int kTimingModel = 6;
constexpr int kModelTypeUio = 31;   // the model type of I/O MODEL
constexpr int kIoModel = 7;
constexpr int kPackage = 42;
constexpr int kGate = 43;
constexpr int kCompName = 44;
constexpr int kPower = 59;
constexpr int kCost = 60;
constexpr int kState = 61;
constexpr int kOnState = 63;
constexpr int kAmpsOrVolts = 72;
constexpr int kAnalogOrDigital = 73;
constexpr int kScale = 74;
constexpr int kAutoscale = 75;
constexpr int kDerivative = 86;
constexpr int kInputResistance = 89;
constexpr int kBidirectional = 92;
constexpr int kShapeGroup = 95;
constexpr int kSmoothing = 130;

constexpr int kModelNameLimit = 49;
constexpr int kAttrNameLimit = 99;
constexpr int kUniqueNameTries = 100;
constexpr size_t kTitleLimit = 120;

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A fixed set of words for an attribute of a kind: the words offered, the words taken (in the
// order they are tried) and the word a text that matches none becomes.
struct CWordSet {
    int attr;
    std::vector<int> kinds;   // empty: every kind
    std::vector<const char*> offered;
    std::vector<const char*> allowed;   // empty: the offered words
    const char* fallback;
};

const std::vector<CWordSet>& WordSets()
{
    static const std::vector<CWordSet> sets = {
        {kState, {128}, {"1", "0"}, {"1", "0"}, "1"},
        {kState, {137, 139}, {"Open", "Closed"}, {"Open", "Closed"}, "Open"},
        {kState, {138}, {"Up", "Down"}, {"Up", "Down"}, "Up"},
        {kOnState, {127}, {"High", "Low"}, {"High", "Low"}, "High"},
        {kBidirectional, {144}, {"Yes", "No"}, {"Yes", "No"}, "No"},
        {kAmpsOrVolts, {142}, {"Amps", "Volts"}, {"Volts", "Amps"}, "Volts"},
        {kAnalogOrDigital, {142}, {"Analog", "Digital"}, {"Analog", "Digital"}, "Analog"},
        {kAutoscale, {142}, {"On", "Off"}, {"On", "Off"}, "On"},
        {kScale, {142}, {"None", "T", "G", "Meg", "K", "m", "u", "n", "p", "f"}, {}, "None"},
        {kDerivative, {35, 37}, {"Default", "Algebraic", "Numeric", "Zero"}, {"Numeric", "Algebraic", "Default", "Zero"},
         "Default"},
    };
    return sets;
}

// The state attribute stands in several rows for different kinds, so attribute and kind choose the
// set together. The first row that fits wins; null means that the attribute has no fixed words.
const CWordSet* WordSetOf(int attr, int kind)
{
    for (const CWordSet& set : WordSets())
        if (set.attr == attr && (set.kinds.empty() || std::count(set.kinds.begin(), set.kinds.end(), kind)))
            return &set;
    return nullptr;
}

// The kinds whose value attribute is one number (with a rest the netlist reads, "1k TC=1m").
bool HasNumericValue(int kind)
{
    return kind == kParamKindBattery || kind == kParamKindResistor || kind == kParamKindInductor ||
           kind == kParamKindCapacitor || kind == kParamKindIsource;
}

// The leading number text of a value: up to the first blank outside brackets and braces.
std::string LeadingNumberText(const std::string& text)
{
    // Blanks inside brackets do not end the number: "{a + b} TC=1m" gives "{a + b}", and "1k
    // TC=1m" gives "1k". The three bracket sorts share one depth, and a closing bracket without an
    // opening one is passed over.
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if ((c == ')' || c == '}' || c == ']') && depth > 0)
            --depth;
        else if (depth == 0 && (c == ' ' || c == '\t'))
            return text.substr(0, i);
    }
    return text;
}

bool Listed(const CCirAttrValue& attr) { return (attr.flags & kAttrNotListed) == 0; }

// SteppedPart asks this when it goes from kind to kind: the kinds refused here are passed over
// even when the circuit has parts of them.
bool VisitedKind(int kind) { return kind > 0 && kind != 14 && kind != kParamKindJumper && kind != kParamKindTie; }

} // namespace component_params

using namespace component_params;

// ---- CPartParams ----

CPartParams::CPartParams(CCTDoc& doc, CCirRecord& part)
    : doc_(doc), part_(&part), copy_(std::make_unique<CCirRecord>())
{
    TakePart(part);
}

CPartParams::~CPartParams() = default;

// Starts afresh on a part. The copy is overwritten, so edits that were not applied are lost.
void CPartParams::TakePart(CCirRecord& part)
{
    part_ = &part;
    copy_->CopyFrom(part);
    copy_->CopyAttrs(part);
    copy_->attrTextsStale = false;
}

// The definition's kind goes before the record's own, which serves only for a part without a
// definition.
int CPartParams::Kind() const { return part_->compDef ? part_->compDef->compKind : part_->compKind; }

std::string CPartParams::KindName() const
{
    const char* name = CompKindInfo(Kind()).name;
    return name ? name : "";
}

std::string CPartParams::Title() const
{
    return part_->compDef ? part_->compDef->GetDisplayName().substr(0, kTitleLimit) : std::string();
}

int CPartParams::ListedCount() const
{
    return static_cast<int>(std::count_if(copy_->attributes.begin(), copy_->attributes.end(),
                                          [](const CCirAttrValue& attr) { return ::Listed(attr); }));
}

// Counts index down over the listed attributes: with a listed, an unlisted and a listed one, index
// 1 gives the third. The pointer leads into the copy's attribute vector and must not be used after
// one is added or erased. Null for an index out of range, which the callers rely on as their range
// check.
CCirAttrValue* CPartParams::Listed(int index) const
{
    if (index < 0)
        return nullptr;
    for (CCirAttrValue& attr : copy_->attributes)
        if (::Listed(attr) && index-- == 0)
            return &attr;
    return nullptr;
}

std::string CPartParams::ListText(int index) const
{
    const CCirAttrValue* attr = Listed(index);
    if (!attr)
        return "";
    std::string text = attr->GetDisplayText(kAttrShowsName | kAttrShowsValue);
    if (text.size() > kAttrListTextLimit)
        text.resize(kAttrListTextLimit);
    // Each line break becomes one blank, so a multi-line value fits on one row and the length
    // stays within the limit just applied.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

bool CPartParams::IsModelAttr(const CCirAttrValue& attr) const
{
    return attr.id == kAttrModel || attr.id == kTimingModel || attr.id == kIoModel;
}

int CPartParams::InitialRow() const
{
    const CCompKindInfo& info = CompKindInfo(Kind());
    // The row to start on: PART for a tie, MODEL where the kind has that attribute by default and
    // it is not optional, else the kind's first default attribute. When that attribute is not
    // listed, or the kind has none (0), the second row is taken, or the first if there is no
    // second.
    const int wanted = Kind() == kParamKindTie ? kAttrPart
                       : (info.layoutBits & kLayoutModelOptional) == 0 &&
                               std::count(info.defaultAttrs.begin(), info.defaultAttrs.end(), kAttrModel)
                           ? kAttrModel
                           : info.defaultAttrs[0];
    for (int i = 0; i < ListedCount(); ++i)
        if (wanted != 0 && Listed(i)->id == wanted)
            return i;
    return ListedCount() > 1 ? 1 : 0;
}

std::vector<std::string> CPartParams::ValueChoices(int index) const
{
    std::vector<std::string> choices;
    const CCirAttrValue* attr = Listed(index);
    // Attributes without an id and those with a name of their own have no known meaning, so
    // nothing is offered for them.
    if (!attr || attr->id == 0 || attr->id >= kAttrFirstOwnName)
        return choices;
    const int kind = Kind();
    if (const CWordSet* set = WordSetOf(attr->id, kind)) {
        // The scale words are offered only while the part reads "Analog"; otherwise the list stays
        // empty.
        if ((attr->id == kScale || attr->id == kAutoscale) &&
            !SameText(copy_->GetAttrValue(CirAttr(kAnalogOrDigital)), "Analog"))
            return choices;
        choices.assign(set->offered.begin(), set->offered.end());
        return choices;
    }
    // The rest of this kind's attributes stop here, before the search through other parts.
    if (kind == 142)
        return choices;
    if (attr->id == kSmoothing)
        return {"Yes", "No", "Inherit from Preferences"};
    if (attr->id == kAttrPart && kind != kParamKindTie)
        return choices;
    if (attr->id == kPackage)
        return PackageNamesOfPart(*copy_);
    if (attr->id == kGate) {
        // The gates of the part's own gated package, in the order its pins name them.
        bool gated = false;
        const CPackage* package = FindPackageOfPart(*copy_, &gated);
        // The package's gates are offered only when it carries the name of the part's definition.
        // A pin with no gate or with '*' names no single gate and is passed over, and each letter
        // is listed once.
        if (gated && copy_->compDef && SameText(package->componentName, copy_->compDef->name))
            for (const CPackagePin& pin : package->pins)
                if (pin.gate && pin.gate != '*' && !std::count(choices.begin(), choices.end(), std::string(1, pin.gate)))
                    choices.push_back(std::string(1, pin.gate));
        return choices;
    }
    // The values the attribute has on the other parts of the kind in the part's section.
    CThread* run = doc_.GetThread();
    // Without a run object the section test falls away, and parts of every section contribute
    // their values.
    for (CLinkNode* node = doc_.circuit.objectList.head; node; node = node->next) {
        const CCirRecord* other = ObjectOfNode(node);
        if (!other || other == part_ || other->kind != kObjComponent || !other->Drawn() || !other->compDef ||
            other->compDef->compKind != kind || (run && !run->IsObjectActive(*other, part_->section)))
            continue;
        const std::string value = other->GetAttrValue(CirAttr(attr->id));
        // Equal values are compared exactly, so "1k" and "1K" are both offered. Blank values are
        // left out, and so are those that reach the list's text limit.
        if (Trimmed(value).empty() || value.size() >= kAttrListTextLimit ||
            std::count(choices.begin(), choices.end(), value))
            continue;
        choices.push_back(value);
    }
    return choices;
}

// Returns the reason why a value cannot stand, or an empty text when it can. Only the value of the
// kinds with one number and the three source numbers below are examined; any other attribute
// passes.
std::string CPartParams::CheckValue(int index, const std::string& text) const
{
    const CCirAttrValue* attr = Listed(index);
    const int valueAttr = CompKindInfo(Kind()).defaultAttrs[0];
    // The numbers of a frequency-domain source's transform and clock, which may be left empty.
    constexpr int kAttrClockFrequency = 36;   // "CLOCK FREQUENCY"
    const bool sourceNumber = attr && (attr->id == kAttrClockFrequency || attr->id == kAttrDataPoints ||
                                       attr->id == kAttrTmaxConvolution);
    if (!attr || (!sourceNumber && (!HasNumericValue(Kind()) || attr->id != valueAttr)))
        return "";
    if (sourceNumber && Trimmed(text).empty())
        return "";
    // Only the leading number is evaluated: of "1k TC=1m" that is "1k", and the rest is left for
    // the netlist to read.
    const std::string number = LeadingNumberText(Trimmed(text));
    if (number.empty())
        return "The value is empty: a " + std::string(CompKindInfo(Kind()).name) + " needs a number.";
    if (const char* after = SecondScaleSuffix(number.c_str()))
        return "The value '" + number + "' has a second scale suffix '" + after + "'.";
    char* message = nullptr;
    // The number is evaluated in the part's own section, so names in an expression are looked up
    // from where the part stands.
    const double value = EvalValueReport(number.c_str(), &message, doc_.GetThread(), part_->section, 1, false);
    if (message) {
        // The message has to be freed here, so its text is copied first. A mark of two characters
        // in front is then cut off: "#Ebad name" becomes "bad name". The size test keeps a text
        // that is nothing but the mark.
        std::string why = *message ? message : "The value cannot be read.";
        str_free(&message);
        // Messages carry their severity mark.
        if (why.size() > 2 && (why[0] == '%' || why[0] == '#') && (why[1] == 'E' || why[1] == 'W'))
            why.erase(0, 2);
        return why;
    }
    // An evaluation can end without a message and still give an infinity or a NaN, which is
    // refused here.
    if (!std::isfinite(value))
        return "The value '" + number + "' is out of range.";
    return "";
}

std::string CleanModelName(const std::string& text, bool binned)
{
    std::string name = Trimmed(text);
    // Only the last '.' is kept, and only for a binned name: "N.CH.1" becomes "NCH.1" when binned
    // and "NCH1" when not. When there is no dot the position is npos, which the loop never
    // reaches.
    const size_t lastDot = binned ? name.rfind('.') : std::string::npos;
    std::string cleaned;
    for (size_t i = 0; i < name.size(); ++i)
        if (HasClass(name[i], CC_WORD) || i == lastDot)
            cleaned += name[i];
    if (cleaned.size() > kModelNameLimit)
        cleaned.resize(kModelNameLimit);
    return cleaned;
}

// Gives the text that would be stored, without storing it. An index out of range still returns the
// trimmed text.
std::string CPartParams::CorrectedValue(int index, const std::string& text) const
{
    const CCirAttrValue* attr = Listed(index);
    std::string corrected = Trimmed(text);
    if (!attr)
        return corrected;
    if (const CWordSet* set = WordSetOf(attr->id, Kind())) {
        // The match ignores case and keeps the spelling typed: for a state of "Open" or "Closed",
        // "open" stays "open", while "ajar" becomes the fallback "Open".
        const std::vector<const char*>& words = set->allowed.empty() ? set->offered : set->allowed;
        const bool allowed =
            std::any_of(words.begin(), words.end(), [&](const char* word) { return SameText(word, corrected); });
        if (!allowed)
            corrected = set->fallback;
    }
    // The text is cut to 48 characters before it is cleaned, so the limit of 49 inside
    // CleanModelName does not come into play here.
    if (IsModelAttr(*attr)) {
        // Binned model names ("NCH.1") belong to the BSIM3 and BSIM4 MOSFETs: a MOSFET's name keeps
        // its last '.'.
        corrected = CleanModelName(corrected.substr(0, 48), Kind() == kParamKindPmos || Kind() == kParamKindNmos);
    }
    return corrected;
}

// Stores the value in the copy and adjusts the attributes that depend on it; the part itself
// changes only in Apply. The text is stored much as given, so words and model names have to go
// through CorrectedValue beforehand.
bool CPartParams::ApplyValue(int index, const std::string& text)
{
    CCirAttrValue* attr = Listed(index);
    if (!attr)
        return false;
    std::string value = text;
    if (IsModelAttr(*attr) && value.size() > kModelNameLimit)
        value.resize(kModelNameLimit);
    // A gate is one capital letter: "b2" becomes "B", and a text that begins with no letter, such
    // as "7", becomes "A". An empty gate stays empty.
    if (attr->id == kGate && !value.empty()) {
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        value = first >= 'A' && first <= 'Z' ? std::string(1, first) : "A";
    }
    // Two comparisons serve two ends: an identical value is not stored at all, while one that
    // differs only in case is stored but reported as no change. The result is taken before
    // SetValue overwrites the old text.
    const bool differs = !SameText(value, attr->value);
    if (value == attr->value)
        return false;
    attr->SetValue(value.c_str());
    // A meter that changes what it measures forgets its input resistance; a digital meter has no
    // scale of its own.
    if (Kind() == 142 && attr->id == kAmpsOrVolts)
        if (CCirAttrValue* resistance = copy_->FindAttr(CirAttr(kInputResistance)))
            resistance->SetValue("");
    if (Kind() == 142 && attr->id == kAnalogOrDigital && SameText(value, "Digital")) {
        copy_->SetAttrValue(CirAttr(kAutoscale), "On");
        copy_->SetAttrValue(CirAttr(kScale), "None");
    }
    // A gated package needs to know which of its gates the part is, and the component it lays out.
    bool gated = false;
    // The package is looked up on the copy, so the new name must already be stored. The two
    // attributes are added empty, for the user to fill in; Apply removes them again if they are
    // still empty and the package is not gated.
    if (attr->id == kPackage && FindPackageOfPart(*copy_, &gated) && gated)
        for (const int id : {kGate, kCompName})
            if (!copy_->FindAttr(CirAttr(id)))
                copy_->SetAttrValue(CirAttr(id), "");
    return differs;
}

void CPartParams::SetShow(int index, int flag, bool on)
{
    if (CCirAttrValue* attr = Listed(index))
        attr->flags = on ? attr->flags | flag : attr->flags & ~flag;
}

// Whether the attribute may be altered as such, not merely its value. RenameAttr asks with strict
// set and CanDeleteAttr without it, so a shape group can be deletable and yet keep its name.
bool CPartParams::CanEditAttr(int index, bool strict) const
{
    const CCirAttrValue* attr = Listed(index);
    if (!attr)
        return false;
    // A duplicate can always go.
    for (const CCirAttrValue& other : copy_->attributes) {
        // Only the attributes before this one are compared, so of two equal ones the first stays
        // protected and the later one is free. Attributes with id 0 are told apart by name, since
        // they all share that id.
        if (&other == attr)
            break;
        if (other.id == attr->id && (attr->id != 0 || SameText(other.Name(), attr->Name())))
            return true;
    }
    const CDefaultAttrIds& defaults = CompKindInfo(Kind()).defaultAttrs;
    // PART and the attributes the kind has by default are fixed, whatever strict says.
    if (attr->id == kAttrPart || (attr->id != 0 && std::count(defaults.begin(), defaults.end(), attr->id)))
        return false;
    if (!strict)
        return true;
    return attr->id != kPackage && attr->id != kPower && attr->id != kCost && attr->id != kShapeGroup;
}

bool CPartParams::RenameAttr(int index, const std::string& name)
{
    CCirAttrValue* attr = Listed(index);
    if (!attr || !CanEditAttr(index, true))
        return false;
    // The name is cut to its limit, trimmed, and then loses ',' and '='. A name of nothing else
    // ends up empty and is refused.
    std::string cleaned = Trimmed(name.substr(0, kAttrNameLimit));
    cleaned.erase(std::remove_if(cleaned.begin(), cleaned.end(), [](char c) { return c == ',' || c == '='; }),
                  cleaned.end());
    if (cleaned.empty())
        return false;
    // A name that comes out unchanged succeeds without touching the id. Otherwise the old id is
    // cleared first, so that the attribute does not keep the meaning of its former name.
    if (cleaned != attr->Name()) {
        attr->id = 0;
        attr->name = cleaned;
        attr->SetId(CirAttr(cleaned.c_str()));
    }
    return true;
}

// Looks at the name of the given row but renames the last attribute that bears it, which is the
// newest one after AddAttr. With two "USER" the last becomes "USER1", or "USER2" if "USER1" is
// taken. A name borne once is left alone.
void CPartParams::MakeNameUnique(int index)
{
    const CCirAttrValue* attr = Listed(index);
    if (!attr)
        return;
    const std::string name = attr->Name();
    CCirAttrValue* last = nullptr;
    int same = 0;
    for (CCirAttrValue& other : copy_->attributes)
        if (SameText(other.Name(), name)) {
            ++same;
            last = &other;
        }
    if (same < 2 || !last)
        return;
    for (int n = 1; n <= kUniqueNameTries; ++n) {
        const std::string candidate = name + std::to_string(n);
        const bool used = std::any_of(copy_->attributes.begin(), copy_->attributes.end(),
                                      [&](const CCirAttrValue& other) { return SameText(other.Name(), candidate); });
        // The hundredth candidate is taken without regard to use, which bounds the search.
        if (!used || n == kUniqueNameTries) {
            last->id = 0;
            last->name = candidate;
            return;
        }
    }
}

int CPartParams::AddAttr()
{
    CCirAttrValue& attr = copy_->AddAttr();
    attr.id = 0;
    attr.name = "USER";
    attr.value.clear();
    // The new attribute is taken to be the last listed row, and the row number stays right after
    // the renaming, which moves nothing.
    const int index = ListedCount() - 1;
    MakeNameUnique(index);
    return index;
}

bool CPartParams::CanDeleteAttr(int index) const
{
    const CCirAttrValue* attr = Listed(index);
    return attr && CanEditAttr(index, false) && attr->id != kPackage && attr->id != kPower && attr->id != kCost;
}

bool CPartParams::DeleteAttr(int index)
{
    // attr may be null here; CanDeleteAttr refuses such an index before the pointer is used.
    const CCirAttrValue* attr = Listed(index);
    if (!CanDeleteAttr(index))
        return false;
    // The distance from the start of the vector is the true position, unlisted attributes
    // included. The row number would be too small as soon as an unlisted attribute stands before
    // it.
    copy_->attributes.erase(copy_->attributes.begin() + (attr - copy_->attributes.data()));
    copy_->attrTextsStale = true;
    return true;
}

bool CPartParams::HasSourcePages() const { return Kind() == kParamKindISpice || Kind() == kParamKindVSpice; }

int CPartParams::ListedIndexOf(int id) const
{
    for (int i = 0; i < ListedCount(); ++i)
        if (Listed(i)->id == id)
            return i;
    return -1;
}

CSourceFields CPartParams::SourceFields() const { return ParseSourceValue(copy_->GetAttrValue(CirAttr(kAttrValue))); }

// Writes the value twice: into VALUE, and into a hidden attribute for the page, such as
// "Saved_Sin". Turning to another page therefore does not lose what was entered on this one;
// SavedPageValue reads it back.
void CPartParams::SetSourceFields(const CSourceFields& fields)
{
    const std::string value = FormatSourceValue(fields);
    const int index = ListedIndexOf(kAttrValue);
    // A listed VALUE goes through ApplyValue like any edited row; one that is absent or not listed
    // is set directly on the copy.
    if (index >= 0)
        ApplyValue(index, value);
    else
        copy_->SetAttrValue(CirAttr(kAttrValue), value);
    const std::string saved = SavedValueAttrName(fields.page);
    CCirAttrValue& entry = copy_->SetAttrValue(CirAttr(saved.c_str()), value);
    entry.flags |= kAttrHiddenFlag;
}

std::string CPartParams::SavedPageValue(int page) const
{
    return copy_->GetAttrValue(CirAttr(SavedValueAttrName(page).c_str()));
}

// Only kinds that have MODEL by default and do not mark it optional can miss a name. A name of
// blanks counts as missing.
bool CPartParams::MissingModelName() const
{
    const CCompKindInfo& info = CompKindInfo(Kind());
    if ((info.layoutBits & kLayoutModelOptional) || !std::count(info.defaultAttrs.begin(), info.defaultAttrs.end(), kAttrModel))
        return false;
    return Trimmed(copy_->GetAttrValue(CirAttr(kAttrModel))).empty();
}

std::pair<int, int> ModelAttrAndType(const CCirRecord& copy, int kind)
{
    const int type = KindModelType(kind);
    auto has = [&copy](int id) { return copy.FindAttr(CirAttr(id)) != nullptr; };
    // MODEL goes before the timing model, which is chosen only when the part has it and no MODEL.
    // With neither, MODEL is still named, so callers must check that the attribute is there, as
    // ModelType does. A kind without a model type of its own falls through to its I/O model, if it
    // has one.
    if (type >= 0 && type != kModelTypeUio)
        return {has(kAttrModel) || !has(kTimingModel) ? kAttrModel : kTimingModel, type};
    if (has(kIoModel))
        return {kIoModel, kModelTypeUio};
    return {0, -1};
}

int CPartParams::ModelType() const
{
    // A model type counts only when its attribute has a row to edit. Attribute 0 with type -1
    // gives -1 either way.
    const auto [attr, type] = ModelAttrAndType(*copy_, Kind());
    return ListedIndexOf(attr) >= 0 ? type : -1;
}

int CPartParams::ModelAttrIndex() const { return ModelType() >= 0 ? ListedIndexOf(ModelAttrAndType(*copy_, Kind()).first) : -1; }

int CPartParams::Section() const { return part_->section; }

bool CPartParams::Enabled() const { return copy_->disabled == 0; }

void CPartParams::SetEnabled(bool on) { copy_->disabled = on ? 0 : 1; }

bool CPartParams::Displays(CPartDisplay display) const { return PartDisplays(*copy_, display); }

void CPartParams::SetDisplay(CPartDisplay display, bool on) { SetPartDisplay(*copy_, display, on); }

namespace component_params {

// Compares position by position, so a mere change of order counts as a difference, as do changed
// flags, text style and offsets.
bool SameAttrs(const CCirRecord& one, const CCirRecord& other)
{
    if (one.compDef != other.compDef || one.attributes.size() != other.attributes.size())
        return false;
    for (size_t i = 0; i < one.attributes.size(); ++i) {
        const CCirAttrValue& a = one.attributes[i];
        const CCirAttrValue& b = other.attributes[i];
        if (a.id != b.id || a.flags != b.flags || a.value != b.value || a.Name() != b.Name() ||
            a.Place().textStyle != b.Place().textStyle || a.Place().offsetX != b.Place().offsetX ||
            a.Place().offsetY != b.Place().offsetY || std::string(a.Place().fileKeys.c_str()) != b.Place().fileKeys.c_str())
            return false;
    }
    return true;
}

} // namespace component_params

// Brings the copy's "Param:" attributes in line with the parameters the macro declares and returns
// a line that tells where the macro was found. The search goes through the document's macro
// sections, a macro file, a .MACRO statement of the document and one of the model libraries, and
// stops at the first hit. Values the part already has are kept. Rows can shift, so row numbers
// have to be fetched again afterwards. Empty for other kinds and for an empty FILE.
std::string CPartParams::SyncMacroParams()
{
    if (Kind() != kParamKindMacro)
        return "";
    std::string name = TrimmedCopy(copy_->GetAttrValue(CirAttr(kAttrFile)), " \t");
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    if (name.empty())
        return "";
    std::string sourceLine;
    if (const CThread* run = doc_.GetThread())
        for (int s = 0; s < run->Circuit().SectionCount() && sourceLine.empty(); ++s) {
            const CCirSection& section = run->Circuit().sections[static_cast<size_t>(s)];
            if (section.macroSection && strcasecmp(section.macroName.c_str(), name.c_str()) == 0)
                sourceLine = "Source: Local Macro located in Section " + section.name;
        }
    // The values a .MACRO statement gives its macro's parameters, in their order.
    std::vector<std::string> given;
    if (sourceLine.empty()) {
        std::string file = name;
        const std::string folder = doc_.path.empty() ? std::string() : std::filesystem::path(doc_.path).parent_path().string();
        const char* base = folder.empty() ? nullptr : folder.c_str();
        if (FindMacroFile(file, base, nullptr)) {
            sourceLine = "Source: Global library located at " + file;
        } else {
            // No such file: a .MACRO statement names the macro's file, a grid text of the part's
            // level first, then the model libraries.
            std::string definition;
            char buffer[kMacroStatementSize + 1];
            CThread* run = doc_.GetThread();
            if (run && run->FindMacroStatement(buffer, sizeof buffer, name.c_str(), copy_.get())) {
                definition = buffer;
                sourceLine = "Source: Local .Macro found in " + doc_.path;
            } else {
                std::string statement, library;
                // A macro that is found nowhere leaves the attributes as they are.
                if (!FindLibraryMacro(doc_, Section(), name, &statement, &library))
                    return "Source: Macro File not found";
                definition = MacroDefinitionOf(statement);
                sourceLine = "Source: Global .Macro located at " + library;
            }
            // Splits the definition at its first '(': "AMP(10,2k)" gives the file "AMP" and the
            // values "10" and "2k". Without a bracket the whole text is the file and no values are
            // given. A list that cannot be split is dropped as a whole, since part of it would put
            // values on the wrong parameters.
            const size_t open = definition.find('(');
            file = TrimmedCopy(definition.substr(0, open), " \t");
            file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
            if (open != std::string::npos && CThread::SplitArgList(definition.c_str() + open + 1, given) < 0)
                given.clear();
            // A statement whose file is found nowhere tells nothing of the parameters: every
            // attribute stays.
            if (file.empty() || !FindMacroFile(file, base, nullptr))
                return sourceLine;
            // From here on the macro goes by the file that the statement names, which is where its
            // parameters are declared.
            name = file;
        }
    }
    std::vector<std::string> declared;
    const std::string list = doc_.GetMacroParamList(name);
    // The first character of the list is skipped before splitting, and a list that cannot be split
    // counts as empty.
    if (!list.empty() && CThread::SplitArgList(list.c_str() + 1, declared) < 0)
        declared.clear();
    // A value the statement gives replaces the declared default.
    for (size_t i = 0; i < declared.size() && i < given.size(); ++i) {
        // Values match by position: the declared "GAIN=1" with "10" given becomes "GAIN=10". An
        // empty value leaves the declared default, and so do parameters beyond the end of the
        // given list.
        const std::string value = TrimmedCopy(given[i], " \t");
        if (!value.empty())
            declared[i] = declared[i].substr(0, declared[i].find('=')) + "=" + value;
    }
    auto& attrs = copy_->attributes;
    std::vector<std::string> kept;
    for (const std::string& item : declared) {
        const size_t equal = item.find('=');
        const std::string param = TrimmedCopy(item.substr(0, equal), " \t");
        if (param.empty())
            continue;
        // The name goes into kept whether or not the part has the attribute already, because the
        // clean-up below removes every parameter that is not in it.
        kept.push_back("Param:" + param);
        if (copy_->FindAttr(CirAttr(kept.back().c_str())))
            continue;
        // After the last parameter the part has, else after FILE.
        size_t at = attrs.size();
        // The last match wins. An attribute just added is itself a parameter, so the next new one
        // lands behind it and the declared order is kept. With neither a parameter nor FILE, it
        // goes to the end.
        for (size_t i = 0; i < attrs.size(); ++i)
            if (attrs[i].IsParamAttr() || attrs[i].id == kAttrFile)
                at = i + 1;
        CCirAttrValue added;
        added.SetId(CirAttr(kept.back().c_str()));
        added.value = equal == std::string::npos ? std::string() : TrimmedCopy(item.substr(equal + 1), " \t");
        attrs.insert(attrs.begin() + static_cast<std::ptrdiff_t>(std::min(at, attrs.size())), std::move(added));
    }
    // Removes parameters the macro does not declare, matched by name without regard to case. When
    // it declares none, every "Param:" attribute goes.
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [&](const CCirAttrValue& attr) {
                                   if (!attr.IsParamAttr())
                                       return false;
                                   for (const std::string& param : kept)
                                       if (strcasecmp(param.c_str(), attr.name.c_str()) == 0)
                                           return false;
                                   return true;
                               }),
                attrs.end());
    // The first attribute with each of these ids moves to the end, in this order, so that they
    // stand after the parameters. It is copied before the erase, which would otherwise destroy it.
    if (!kept.empty())
        for (int id : {kPackage, kCost, kPower})
            for (size_t i = 0; i < attrs.size(); ++i)
                if (attrs[i].id == id) {
                    CCirAttrValue moved = attrs[i];
                    attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(i));
                    attrs.push_back(std::move(moved));
                    break;
                }
    return sourceLine;
}

// ---- help and link ----

namespace component_params {

constexpr int kCombination = 96;
constexpr size_t kAttrHelpLimit = 600;

// The help a ".HELP NAME "text"" statement of the text's lines gives the parameter; "" for none.
std::string HelpStatementText(const std::string& text, const std::string& param)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        // The length test makes line[5] readable, and the white space asked for there keeps a
        // longer word such as ".HELPER" from matching.
        if (line.size() < 6 || strncasecmp(line.c_str(), ".HELP", 5) != 0 ||
            !std::isspace(static_cast<unsigned char>(line[5])))
            continue;
        const std::string rest = Trimmed(line.substr(5));
        // The first word is the parameter and the rest its text: .HELP GAIN "Voltage gain" gives
        // Voltage gain for GAIN. The first statement for the parameter decides.
        const size_t blank = rest.find_first_of(" \t");
        if (!SameText(rest.substr(0, blank), param))
            continue;
        const std::string quoted = blank == std::string::npos ? std::string() : Trimmed(rest.substr(blank));
        if (quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"')
            return quoted.substr(1, quoted.size() - 2);
        // The warning is returned in place of the help. Being a text, it also keeps AttrHelp from
        // suggesting that a statement be added.
        return "Warning Missing Quotes on .help command for '" + param + "'.";
    }
    return "";
}

} // namespace component_params

std::string CPartParams::AttrHelp(int index) const
{
    const CCirAttrValue* attr = Listed(index);
    if (!attr)
        return "";
    const int kind = Kind();
    std::string text;
    if (kind == kParamKindMacro && attr->IsParamAttr()) {
        // Six is the length of "Param:", which the .HELP statement does not carry.
        const std::string param = TrimmedCopy(attr->Name().substr(6), " \t");
        const std::string macro = TrimmedCopy(copy_->GetAttrValue(CirAttr(kAttrFile)), " \t\"");
        text = HelpStatementText(MacroStatements(doc_, macro), param);
        if (text.empty())
            text = "To Add Help for a macro parameter add a .HELP " + param +
                   " followed by two blanks and the help text in double quotes, to the macro file";
    } else if (attr->id == kAttrPart) {
        // Only a prefix of one character that is not a blank gives the naming advice: with 'R' it
        // reads "start name with 'R'" and the example is "R1". Others get a plain label.
        const char* prefix = CompKindInfo(kind).prefix;
        if (kind == kParamKindTie)
            text = "Description: Tie name. Connects to other ties with the same name.\nSyntax: <name>\nExample: VCC";
        else if (kind == FindCompKindByName("Blank"))
            text = "Text";
        else if (!prefix || std::strlen(prefix) != 1 || prefix[0] == ' ')
            text = "Part name:";
        else
            text = std::string("Description: This is the part name. For SPICE compatibility start name with '") +
                   prefix[0] + "'\nSyntax: <name>\nExample: " + prefix[0] + "1";
    } else if (kind == kParamKindMacro && attr->id == kAttrFile) {
        text = "Description: Macro name\nSyntax: " + attr->value + "\nExample: CLIP";
    } else {
        static constexpr std::pair<int, const char*> kOwnHelp[] = {
            {kPackage, "Description: The package of the part for a PCB layout.\nSyntax: <Package Name>"},
            {kGate, "<Gate Identifier>"},
            {kCompName, "<Component Name for Layout>"},
            {kPower, "Description: The power the part may take, for the stress tables.\nSyntax: <value>"},
            {kCost, "Description: The cost of the part, summed in the bill of materials.\nSyntax: <value>"},
            {kShapeGroup, "Description: The group of shapes the part's shape is chosen from.\n"
                          "Syntax: <Shape Group Name>"},
            {kCombination, "Description: The standard values whose combination gives the value.\n"
                           "Syntax: <value> <value>"},
        };
        for (const auto& [id, help] : kOwnHelp)
            if (attr->id == id)
                text = help;
    }
    if (text.size() > kAttrHelpLimit)
        text.resize(kAttrHelpLimit);
    return text;
}

std::string CPartParams::FileLink() const
{
    return BuildFileLink(doc_, *copy_).address;
}

// Writes the copy back to the part and notifies the document. False when nothing differs: the
// document is then neither marked nor notified, though the copy has already lost its temporary and
// empty gate attributes.
bool CPartParams::Apply()
{
    copy_->RemoveTempAttrs();
    // Without a gated package an empty GATE or COMPNAME says nothing: they go.
    bool gated = false;
    if (!FindPackageOfPart(*copy_, &gated) || !gated)
        for (const int id : {kGate, kCompName})
            if (const CCirAttrValue* attr = copy_->FindAttr(CirAttr(id)); attr && attr->value.empty())
                copy_->attributes.erase(copy_->attributes.begin() + (attr - copy_->attributes.data()));
    // The displays that differ are gathered before the part is overwritten, while the old state
    // can still be compared. They are set on the part itself after CopyAttrs.
    std::vector<CPartDisplay> displays;
    for (int i = 0; i < kPartDisplayCount; ++i)
        if (const auto display = static_cast<CPartDisplay>(i); Displays(display) != PartDisplays(*part_, display))
            displays.push_back(display);
    if (SameAttrs(*copy_, *part_) && copy_->disabled == part_->disabled && displays.empty())
        return false;
    // The old state has to be read before CopyAttrs replaces it; the switch test below depends on
    // it.
    const std::string oldState = part_->GetAttrValue(CirAttr(kState));
    part_->CopyAttrs(*copy_);
    part_->disabled = copy_->disabled;
    for (const CPartDisplay display : displays)
        SetPartDisplay(*part_, display, Displays(display));
    // Ids are stamped before objectId is read for the notice, so that a part without one does not
    // go into the list unnumbered.
    doc_.circuit.StampObjectIds();
    // A switch given another state takes the other switches of its group with it (in this step).
    std::vector<int32_t> changed{part_->objectId};
    if (IsAnimatedSwitch(*part_) && part_->GetAttrValue(CirAttr(kState)) != oldState)
        for (const int32_t member : PropagateSwitchGroup(doc_.circuit, *part_, doc_.GetThread()))
            changed.push_back(member);
    doc_.MarkChanged();
    // A single part is announced with its section and page. The members of a switch group may lie
    // on several pages, so their notice names none (-1).
    if (changed.size() == 1)
        doc_.Notify(CDocChange::Objects(CDocChangeKind::kObjectsChanged, {part_->objectId}, part_->section, part_->page));
    else
        doc_.Notify(CDocChange::Objects(CDocChangeKind::kObjectsChanged, changed, -1, -1));
    return true;
}

bool CPartParams::Qualifies(const CCirRecord& object) const
{
    return object.kind == kObjComponent && object.Drawn() && object.compDef != nullptr;
}

// Finds the part to go to without moving there; TakePart does that. Steps within a kind follow the
// order of the object list and wrap at both ends. When there is nowhere to go, the current part
// comes back.
CCirRecord* CPartParams::SteppedPart(CPartStep step) const
{
    std::vector<CCirRecord*> parts;
    for (CLinkNode* node = doc_.circuit.objectList.head; node; node = node->next)
        if (CCirRecord* object = ObjectOfNode(node); object && Qualifies(*object))
            parts.push_back(object);
    const int kind = Kind();
    auto kindOf = [](const CCirRecord* object) { return object->compDef->compKind; };
    if (step == CPartStep::kNextKind || step == CPartStep::kPrevKind) {
        const int delta = step == CPartStep::kNextKind ? 1 : -1;
        // Kinds run from 1 to kParamKindCount - 1 as a ring: one step past the last gives 1, and
        // one step before 1 gives the last. The first part of the nearest kind in that direction
        // is returned. The turn count ends the loop when no kind has a part; it is large enough to
        // come round to the starting kind again.
        for (int k = kind, turn = 0; turn <= kParamKindCount; ++turn) {
            k += delta;
            if (k <= 0)
                k = kParamKindCount - 1;
            if (k >= kParamKindCount)
                k = 1;
            if (!VisitedKind(k))
                continue;
            for (CCirRecord* object : parts)
                if (kindOf(object) == k)
                    return object;
        }
        return part_;
    }
    if (step == CPartStep::kNone)
        return part_;
    std::vector<CCirRecord*> same;
    for (CCirRecord* object : parts)
        if (kindOf(object) == kind)
            same.push_back(object);
    const auto at = std::find(same.begin(), same.end(), part_);
    // The current part may not qualify itself, for example without a definition, and is then not
    // in the list; there is no neighbour to count from.
    if (at == same.end() || same.size() == 1)
        return part_;
    if (step == CPartStep::kNextSameKind)
        return at + 1 != same.end() ? *(at + 1) : same.front();
    return at != same.begin() ? *(at - 1) : same.back();
}

// ---- CAttributeChangeStep ----

namespace component_params {

constexpr const char* kPlacingPreference = "CIR Show Att Dlg";

} // namespace component_params

bool ParamsDialogAfterPlacing()
{
    // A missing preference reads as off, and setting it then does nothing.
    const COptionItem* item = FindOptionItem(kPlacingPreference);
    return item && item->intVar && *item->intVar != 0;
}

void SetParamsDialogAfterPlacing(bool on)
{
    if (const COptionItem* item = FindOptionItem(kPlacingPreference); item && item->intVar)
        *item->intVar = on ? 1 : 0;
}

// The changed flag is noted before SaveUndo runs, so that a cancelled step can restore it. While
// placing, no step is opened here and Finish does nothing.
CAttributeChangeStep::CAttributeChangeStep(CCTDoc& doc, bool placing) : doc_(doc), wasChanged_(doc.changed)
{
    if (placing)
        return;
    const CUndoRecord* previous = doc.UndoRecord();
    status_ = doc.SaveUndo("Attribute Change");
    // SaveUndo can succeed without adding a record. Only a new record makes the step ours;
    // otherwise cancelling would take away somebody else's step.
    open_ = status_ == 0 && doc.UndoRecord() != previous;
}

// Leaving the scope without Finish(true) cancels the step, so an early return needs no clean-up of
// its own.
CAttributeChangeStep::~CAttributeChangeStep() { Finish(false); }

void CAttributeChangeStep::Finish(bool ok)
{
    if (!open_)
        return;
    // Cleared first, so that the call from the destructor after an explicit Finish does nothing.
    open_ = false;
    // A step that ended well but wrote nothing is cancelled too, which keeps empty steps out of
    // the undo list.
    if (ok && written_)
        return;
    doc_.CancelUndoStep(written_);
    doc_.changed = wasChanged_;
}

// ---- source pages ----

namespace component_params {

// The row is the page number, so the order must match the page constants. Each row holds the name,
// the keyword, the number of fields, their labels and their defaults. A '?' in a label stands for
// V or I. Pages with no fields keep their text in the table field or have none.
const CSourcePageInfo kSourcePages[kSourcePageCount] = {
    {"None", "", 0, {}, {}},
    {"Pulse", "PULSE", 7, {"?1", "?2", "TD", "TR", "TF", "PW", "PER"}, {"0", "5", "100n", "10n", "10n", "400n", "1u"}},
    {"Sin", "SIN", 6, {"?O", "?A", "F0", "TD", "DF", "PH"}, {"0", "1", "1meg", "0", "0", "0"}},
    {"Exp", "EXP", 6, {"?1", "?2", "TD1", "TC1", "TD2", "TC2"}, {"0", "1", "100n", "100n", "500n", "100n"}},
    {"PWL", "PWL", 0, {}, {}},
    {"SFFM", "SFFM", 5, {"?O", "?A", "F0", "MI", "FM"}, {"0", "1", "1e6", ".5", "1e7"}},
    {"Noise", "NOISE", 5, {"Interval", "Amplitude", "Start Time", "End Time", "Seed"}, {"10n", "1", "0", "1u", ""}},
    {"Gaussian", "GAUSSIAN", 4, {"Amplitude", "Time to Peak", "Width at 50%", "Period"}, {"1", "500n", "200n", "1u"}},
    {"Define", "", 0, {}, {}},
};

constexpr const char* kPwlDefault = "0,1 100n,2 400n,3 500n,4 600n,1 700n,2 1u,0";

int FunctionPage(const std::string& word)
{
    // Pages with an empty keyword are passed over, so no word leads to None or Define by name.
    for (int page = 1; page < kSourcePageCount; ++page)
        if (*kSourcePages[page].keyword && SameText(word, kSourcePages[page].keyword))
            return page;
    return -1;
}

// The position in the text just after the word that starts at or after from; npos when none.
size_t AfterWord(const std::string& text, const std::string& word, size_t from)
{
    for (size_t at = from; (at = text.size() > at ? text.find_first_not_of(" \t,()", at) : std::string::npos) !=
                           std::string::npos;) {
        // Compares whole words: in "DC 0 PWL 0,1" the word "PWL" ends at position 8, where the
        // table begins, and a longer word that merely contains it is not taken.
        size_t end = text.find_first_of(" \t,()", at);
        if (end == std::string::npos)
            end = text.size();
        if (SameText(text.substr(at, end - at), word))
            return end;
        at = end;
    }
    return std::string::npos;
}

} // namespace component_params

const CSourcePageInfo& SourcePageInfo(int page) { return kSourcePages[std::clamp(page, 0, kSourcePageCount - 1)]; }

std::string SourceFieldLabel(int page, int field, bool current)
{
    const CSourcePageInfo& info = SourcePageInfo(page);
    if (field < 0 || field >= info.paramCount)
        return "";
    std::string label = info.labels[field];
    // Only the first two labels can carry the mark: "?1" reads "V1" for a voltage source and "I1"
    // for a current source.
    if (field < 2 && !label.empty() && label[0] == '?')
        label[0] = current ? 'I' : 'V';
    return label;
}

std::string SavedValueAttrName(int page) { return std::string("Saved_") + SourcePageInfo(page).name; }

CSourceFields DefaultSourceFields(int page)
{
    CSourceFields fields;
    fields.page = std::clamp(page, 0, kSourcePageCount - 1);
    const CSourcePageInfo& info = SourcePageInfo(fields.page);
    for (int i = 0; i < info.paramCount; ++i)
        fields.params[i] = info.defaults[i];
    if (fields.page == kPagePwl)
        fields.table = kPwlDefault;
    return fields;
}

// Reads the words from left to right: "DC" with a value, "AC" with a magnitude and perhaps a
// phase, a bare number in first place, or a function with its parameters. "5 AC 1 SIN 0 1 1meg"
// gives dc 5, magnitude 1, the default phase, and the Sin page with three fields filled. A word
// that fits nowhere turns the whole text into a Define.
CSourceFields ParseSourceValue(const std::string& value)
{
    const std::vector<std::string> words = SplitOnAny(value, " \t,()\r\n");
    CSourceFields fields = DefaultSourceFields(kPageNone);
    size_t i = 0;
    auto isNumber = [](const std::string& word) {
        return !word.empty() && (HasClass(word[0], CC_NUMSTART) || word[0] == '{');
    };
    bool understood = true;
    while (i < words.size()) {
        const std::string& word = words[i];
        // "DC" or "AC" as the last word has no value to take; it falls through to the end of the
        // chain and makes the text a Define.
        if (SameText(word, "DC") && i + 1 < words.size()) {
            fields.dc = words[i + 1];
            i += 2;
        } else if (SameText(word, "AC") && i + 1 < words.size()) {
            fields.acMagnitude = words[i + 1];
            i += 2;
            // The phase may be left out, so the next word is taken only if it begins like a number
            // or with '{'; otherwise a function name would be swallowed.
            if (i < words.size() && isNumber(words[i]))
                fields.acPhase = words[i++];
        } else if (i == 0 && isNumber(word)) {
            fields.dc = word;
            ++i;
        } else if (const int page = FunctionPage(word); page > 0) {
            const CSourceFields defaults = DefaultSourceFields(page);
            fields.page = page;
            // The fields are emptied, not set to the page's defaults, so parameters left out of
            // the text show as empty.
            fields.params = {};
            if (page == kPagePwl) {
                // The table is the rest of the text as written, its outer brackets dropped.
                std::string rest = Trimmed(value.substr(AfterWord(value, word, 0)));
                // The brackets go only when they enclose the whole table: "(0,0 1u,5)" becomes
                // "0,0 1u,5", while "(0,0)(1u,5)" has a second '(' and stays as it is.
                if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')' &&
                    rest.find('(', 1) == std::string::npos)
                    rest = Trimmed(rest.substr(1, rest.size() - 2));
                fields.table = rest;
                return fields;
            }
            ++i;
            const int count = SourcePageInfo(page).paramCount;
            // Stops at the page's field count or at the next keyword. Parameters are not tested
            // for being numbers. A sixth word after SFFM is left for the main loop, which does not
            // understand it there unless it is a keyword.
            for (int p = 0; p < count && i < words.size() && FunctionPage(words[i]) < 0 &&
                            !SameText(words[i], "DC") && !SameText(words[i], "AC");
                 ++p)
                fields.params[p] = words[i++];
            (void)defaults;
        } else {
            understood = false;
            break;
        }
    }
    if (!understood) {
        // What was read so far is dropped and the complete text kept, so a value that is not
        // understood loses nothing.
        fields = DefaultSourceFields(kPageDefine);
        fields.table = Trimmed(value);
    }
    return fields;
}

// The reverse of ParseSourceValue. A Define goes out as its own text, trimmed; every other page
// begins with the DC and AC parts.
std::string FormatSourceValue(const CSourceFields& fields)
{
    const int page = std::clamp(fields.page, 0, kSourcePageCount - 1);
    if (page == kPageDefine)
        return Trimmed(fields.table);
    std::string text = "DC " + fields.dc + " AC " + fields.acMagnitude + " " + fields.acPhase;
    const CSourcePageInfo& info = SourcePageInfo(page);
    if (page == kPagePwl) {
        text += std::string(" ") + info.name + " " + Trimmed(fields.table);
    } else if (page != kPageNone) {
        // Empty fields at the end are left out, but one in the middle is written as "0", because
        // parameters are known by position: "0", "1", "", "10n" on the Pulse page gives "Pulse 0 1
        // 0 10n".
        int last = info.paramCount;
        while (last > 0 && Trimmed(fields.params[last - 1]).empty())
            --last;
        // Writes the page's name, which differs from its keyword only in case, so that
        // FunctionPage finds it again.
        text += std::string(" ") + info.name;
        for (int p = 0; p < last; ++p)
            text += " " + (Trimmed(fields.params[p]).empty() ? std::string("0") : Trimmed(fields.params[p]));
    }
    return text;
}

namespace component_params {

struct CBuiltInPreset {
    int page;
    // The place within the page's row of presets. It indexes the table directly and has to stay
    // below kSourcePresetCount.
    int button;
    const char* name;
    const char* text;   // "%s": "m" for a current source
};

const CBuiltInPreset kBuiltInPresets[] = {
    {kPageNone, 0, "Default", "DC 0 AC 1 0"},
    {kPagePulse, 0, "Default", "DC 0 AC 1 0 Pulse 0 0 0 0 0 0 0"},
    {kPagePulse, 1, "Typical", "DC 0 AC 1 0 Pulse 0 5%s 100n 20n 20n 400n 1u"},
    {kPagePulse, 2, "Square", "DC 0 AC 1 0 Pulse 0 5%s 0 0 0 500n 1U"},
    {kPagePulse, 3, "Triangle", "DC 0 AC 1 0 Pulse -5 5%s 0 500n 500n 0 1u"},
    {kPagePulse, 4, "Impulse", "DC 0 AC 1 0 Pulse 0 1e9 0 1p 1p 1n 1u"},
    {kPagePulse, 5, "Sawtooth", "DC 0 AC 1 0 Pulse 0 5%s 0 500n 0 0 1u"},
    {kPageSin, 0, "Default", "DC 0 AC 1 0 Sin 0 0 0 0 0 0"},
    {kPageSin, 1, "Typical", "DC 0 AC 1 0 Sin 0 1%s 1meg 0 0 0"},
    {kPageSin, 2, "Damped", "DC 0 AC 1 0 Sin 0 1%s 1meg 100ns 1e6 0"},
    {kPageSin, 3, "PhaseA", "DC 0 AC 1 0 Sin 0 169.7 60 0 0 0"},
    {kPageSin, 4, "PhaseB", "DC 0 AC 1 0 Sin 0 169.7 60 0 0 120"},
    {kPageSin, 5, "PhaseC", "DC 0 AC 1 0 Sin 0 169.7 60 0 0 240"},
    {kPageExp, 0, "Default", "DC 0 AC 1 0 Exp 0 0 0 0 0 0"},
    {kPageExp, 1, "Slow", "DC 0 AC 1 0 Exp 0 1 100n 100n 500n 100n"},
    {kPageExp, 2, "Fast", "DC 0 AC 1 0 Exp 0 1 100n 10n 500n 10n"},
    {kPagePwl, 0, "Default", "DC 0 AC 1 0 PWL 0,0 1u,0"},
    {kPagePwl, 1, "Typical", "DC 0 AC 1 0 PWL 0,1 100n,2 400n,3 500n,4 600n,1 700n,2 1u,0"},
    {kPagePwl, 2, "Repeat1", "DC 0 AC 1 0 PWL REPEAT FOR 5 0,0 5n,0 6n,5 9n,5 10n,0 ENDREPEAT"},
    {kPagePwl, 3, "Repeat2", "DC 0 AC 1 0 PWL REPEAT FOREVER 0,0 5N,0 6N,5 9N,5 10N,0 ENDREPEAT"},
    {kPagePwl, 4, "Repeat3",
     "DC 0 AC 1 0 PWL REPEAT FOR 5 (0,0)(10U,0)(10.1U,1964)(15.1U,1964)(15.2U,0)(65U,0) ENDREPEAT REPEAT FOR 5  "
     "(325u,0)(335u,0)(335.1u,1964)(340.1u,1964)(340.2u,0)(390u,0)  ENDREPEAT REPEAT FOR 5 "
     "(1950u,0)(1960u,0)(1960.1u,1964)(1975.1u,1964)(1975.2u,0)(2285u,0) ENDREPEAT"},
    {kPageSffm, 0, "Default", "DC 0 AC 1 0 SFFM 0 0 0 0 0"},
    {kPageSffm, 1, "Modulate1", "DC 0 AC 1 0 SFFM 0 1%s 1e6 .5 1e7"},
    {kPageSffm, 2, "Modulate2", "DC 0 AC 1 0 SFFM 2%s 1%s 8Meg 4 1Meg"},
    {kPageNoise, 0, "Default", "DC 0 AC 1 0 Noise 0 0 0 0 0"},
    {kPageNoise, 1, "Noise1", "DC 0 AC 1 0 Noise 10n 1 0 1u 0"},
    {kPageGaussian, 0, "Default", "DC 0 AC 1 0 Gaussian 0 0 200n 0"},
    {kPageGaussian, 1, "Wide", "DC 0 AC 1 0 Gaussian 1 500N 400N 1U"},
    {kPageGaussian, 2, "Narrow", "DC 2 AC 1 0 Gaussian 1 500N 100N 1U"},
};

using CPresetTable = std::array<std::array<CSourcePreset, kSourcePresetCount>, kSourcePageCount>;

// Declared ahead because the fill routine uses it before its definition.
std::string WithUnit(const char* text, bool current);

// The built-in presets of a page (every page for -1) put into the table.
void FillBuiltInPresets(CPresetTable& table, bool current, int page)
{
    for (int p = 0; p < kSourcePageCount; ++p) {
        if (page != -1 && p != page)
            continue;
        // The page is cleared before it is filled, so presets on buttons without a built-in one
        // become empty as well.
        table[p] = {};
        for (const CBuiltInPreset& preset : kBuiltInPresets)
            if (preset.page == p)
                table[p][preset.button] = {preset.name, WithUnit(preset.text, current)};
    }
}

// The presets of voltage sources, then of current sources: they live while the program runs.
CPresetTable& PresetTable(bool current)
{
    // Filled once, on first use. Later calls return the same tables, with the changes made through
    // SourcePreset.
    static std::array<CPresetTable, 2> tables = [] {
        std::array<CPresetTable, 2> builtIn;
        FillBuiltInPresets(builtIn[0], false, -1);
        FillBuiltInPresets(builtIn[1], true, -1);
        return builtIn;
    }();
    return tables[current ? 1 : 0];
}

std::string WithUnit(const char* text, bool current)
{
    std::string out;
    for (const char* c = text; *c; ++c) {
        // "5%s" becomes "5m" for a current source and "5" for a voltage source. The extra step
        // skips the 's'; any other '%' is copied.
        if (c[0] == '%' && c[1] == 's') {
            if (current)
                out += 'm';
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

} // namespace component_params

// Gives a reference into the table, so an assignment changes the preset for the rest of the run or
// until a reset. Page and button out of range take the nearest valid one.
CSourcePreset& SourcePreset(bool current, int page, int button)
{
    return PresetTable(current)[std::clamp(page, 0, kSourcePageCount - 1)][std::clamp(button, 0, kSourcePresetCount - 1)];
}

// Page -1 resets every page of that source type. Unlike in SourcePreset the page is not clamped:
// another number out of range resets nothing.
void ResetSourcePresets(bool current, int page) { FillBuiltInPresets(PresetTable(current), current, page); }
