// Pin lookups, pin naming and counting, and the comparison of component definitions.
#include "components/comp_def.h"

#include "components/comp_kind_table.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

constexpr int kPinColumnStep = 2;   // grid units between the pins of a new pin column

std::string Numbered(const char* stem, int number)
{
    return std::string(stem) + std::to_string(number);
}

// An enable pin alone is not an input here. GetTotalPinCount uses the answer to tell a pure
// source, sized by data2, from a part sized by data1 + data2.
bool HasInputBits(uint32_t layout)
{
    return (layout & (kLayoutOneInput | kLayoutTwoInputs | kLayoutNInputs)) != 0;
}

} // namespace

// Case is ignored and the first match wins, so of two pins whose names differ only in case the
// lower index is returned. A null name gives -1, as does a name that no pin has.
int CCompDef::FindPin(const char* pinName) const
{
    if (!pinName)
        return -1;
    for (size_t i = 0; i < pins.size(); ++i)
        if (strcasecmp(pins[i].name.c_str(), pinName) == 0)
            return static_cast<int>(i);
    return -1;
}

// True when the pin exists and its hiddenNode is not empty. GetAltPinName relies on the range
// check here before it indexes pins.
bool CCompDef::IsPinClassFlagged(int pin) const
{
    return pin >= 0 && static_cast<size_t>(pin) < pins.size() && !pins[static_cast<size_t>(pin)].hiddenNode.empty();
}

std::string CCompDef::GetPinName(int pin) const
{
    return pin >= 0 && static_cast<size_t>(pin) < pins.size() ? pins[static_cast<size_t>(pin)].name : std::string();
}

std::string CCompDef::GetAltPinName(int pin) const
{
    return IsPinClassFlagged(pin) ? pins[static_cast<size_t>(pin)].hiddenNode : std::string();
}

bool CCompDef::UsesAutoMacroShape() const
{
    return strcasecmp(shapeName.c_str(), kAutoMacroShape) == 0;
}

// Any spelling of the automatic macro shape comes back as kAutoMacroShape itself, so
// CompareCompDefs can compare two results exactly without case making a difference.
std::string CCompDef::GetShapeName() const
{
    if (UsesAutoMacroShape())
        return kAutoMacroShape;
    return shapeName.empty() ? std::string(kShapeNotFound) : shapeName;
}

std::string CCompDef::GetDisplayName() const
{
    if (!IsCompKindRow(compKind))
        return "";
    // A memo that only repeats the name, ignoring case, is dropped; otherwise name "Amp" with memo
    // "Fast" becomes "Amp:Fast".
    if (memo.empty() || strcasecmp(memo.c_str(), name.c_str()) == 0)
        return name;
    return name + ":" + memo;
}

// The kind's pin class picks the naming scheme. Set data1 and data2 first for kinds with a
// variable count, since the numbers are worked out from them and not from the size of pins.
std::string CCompDef::DefaultPinName(int pin) const
{
    const CCompKindInfo& kind = CompKindInfo(compKind);
    const int count = GetTotalPinCount();
    switch (kind.pinClass) {
    case kPinClassWiring:
        return std::string("Pin") + static_cast<char>('A' + pin);
    case kPinClassOwnNames:
        if (pins.empty())
            return "????";
        return pin >= 0 && static_cast<size_t>(pin) < pins.size() ? pins[static_cast<size_t>(pin)].name : "";
    case kPinClassDigital: {
        // Stimulus outputs count down: with four of them pin 0 is Out3 and pin 3 is Out0.
        if (compKind == kKindRowStim || compKind == kKindRowFileStim)
            return Numbered("Out", count - pin - 1);
        const uint32_t layout = kind.layoutBits;
        // Inputs come first, then the enable pin, then outputs. With n inputs, an enable pin and
        // data1 = 3, pins 0 to 2 are In0 to In2, pin 3 is Enable and pin 4 the output. Two-input
        // layouts number from In1, n-input layouts from In0.
        const int n = data1 < 1 ? 1 : data1;
        int inputs = 0;
        if (layout & kLayoutOneInput) {
            inputs = 1;
            if (pin == 0)
                return "In";
        } else if (layout & kLayoutTwoInputs) {
            inputs = 2;
            if (pin < 2)
                return Numbered("In", pin + 1);
        } else if (layout & kLayoutNInputs) {
            inputs = n;
            if (pin < n)
                return n == 1 ? std::string("In") : Numbered("In", pin);
        }
        int firstOutput = inputs;
        if (layout & kLayoutEnable) {
            if (pin == inputs)
                return "Enable";
            ++firstOutput;
        }
        if (layout & kLayoutOneOutput)
            return "Out";
        if (layout & kLayoutNOutputs)
            return Numbered("Out", pin - firstOutput);
        return "";
    }
    case kPinClassAdc:
        if (pin <= 5)
            return GetDevicePinName(kind.pinClass, pin);
        // Six fixed pins lead and the data outputs count down: data1 = 8 gives 14 pins, pin 6
        // being Out7 and pin 13 Out0. A single output carries no number.
        return count == 7 ? std::string("Out") : Numbered("Out", count - pin - 1);
    case kPinClassDac:
        if (pin <= 2)
            return GetDevicePinName(kind.pinClass, pin);
        // The same scheme after three fixed pins: data1 = 8 gives 11 pins, pin 3 being In7 and pin
        // 10 In0.
        return count == 4 ? std::string("In") : Numbered("In", count - pin - 1);
    case kPinClassNPort:
        // Pins 0 and 1 are 1P and 1M, pins 2 and 3 are 2P and 2M.
        return std::to_string(pin / 2 + 1) + (pin % 2 == 0 ? "P" : "M");
    default:
        return GetDevicePinName(kind.pinClass, pin);
    }
}

// A fixed count in the kind table wins; -1 there means the count is worked out from data1 and
// data2. A returned -1 reports data outside the accepted range.
int CCompDef::GetTotalPinCount() const
{
    const CCompKindInfo& kind = CompKindInfo(compKind);
    if (kind.pinCount != -1)
        return kind.pinCount;
    const uint32_t layout = kind.layoutBits;
    switch (kind.pinClass) {
    case kPinClassOwnNames:
        return static_cast<int>(pins.size());
    case kPinClassAdc:
        return data1 >= 1 && data1 <= 30 ? data1 + 6 : -1;
    case kPinClassDac:
        return data1 >= 1 && data1 <= 30 ? data1 + 3 : -1;
    case kPinClassNPort:
        return data1 * 2;
    case kPinClassDigital:
        if (layout & kLayoutNOutputs) {
            if (!HasInputBits(layout))
                return data2 >= 1 && data2 <= 32 ? data2 : -1;
            return data1 >= 1 && data2 >= 1 ? data1 + data2 : -1;
        }
        if (layout & kLayoutOneOutput) {
            // The enable pin adds one to inputs plus output: n inputs with data1 = 4 make 5 pins,
            // or 6 with enable.
            const int e = (layout & kLayoutEnable) ? 1 : 0;
            if (layout & kLayoutOneInput)
                return e + 2;
            if (layout & kLayoutTwoInputs)
                return e + 3;
            if (layout & kLayoutNInputs)
                return data1 < 1 ? -1 : e + data1 + 1;
        }
        return 0;
    default:
        return 0;
    }
}

void CCompDef::SetPinCount(int count)
{
    if (count <= 0) {
        pinCount = 0;
        return;
    }
    // Must be read before the resize: only a list that was empty gets the default column, at y =
    // 0, 2, 4 and so on. Pins already placed keep their positions when the count changes.
    const bool hadNone = pins.empty();
    pins.resize(static_cast<size_t>(count));
    if (hadNone)
        for (int i = 0; i < count; ++i)
            pins[static_cast<size_t>(i)].y = kPinColumnStep * i;
    pinCount = count;
}

// The pin must already exist, so SetPinCount comes first; an index outside the list is ignored.
void CCompDef::SetPin(int pin, char classLetter, const std::string& pinName, const std::string& altName)
{
    if (pin < 0 || static_cast<size_t>(pin) >= pins.size())
        return;
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(classLetter)));
    auto keepOnly = [&letter](const char* allowed, char otherwise) {
        // strchr also finds the terminating zero, so a zero letter has to be caught first or it
        // would count as allowed.
        if (!letter || !std::strchr(allowed, letter))
            letter = otherwise;
    };
    switch (compKind) {
    case kKindRowMacro: keepOnly("d", 'a'); break;
    case kKindRowSubckt: keepOnly("d?", 'a'); break;
    case kKindRowLogicExp: keepOnly("io", 'i'); break;
    case kKindRowConstraint: letter = 'i'; break;
    case kKindRowPinDelay: keepOnly("eior", 'i'); break;
    // Other kinds keep the letter as given, which undoes the lowering of its case above.
    default: letter = classLetter; break;
    }
    Pin& entry = pins[static_cast<size_t>(pin)];
    entry.name = pinName;
    entry.hiddenNode = (compKind == kKindRowMacro || compKind == kKindRowSubckt) ? altName : std::string();
    entry.classLetter = letter;
}

// Needs compKind, data1, data2 and the pin list in place, and overwrites names set earlier, except
// for kinds that carry their own.
void CCompDef::NamePinsByKind()
{
    if (CompKindInfo(compKind).pinClass == kPinClassOwnNames)
        return;
    for (size_t i = 0; i < pins.size(); ++i)
        pins[i].name = DefaultPinName(static_cast<int>(i));
}

// Returns 0 for equal definitions, 1 for different parts and 2 for the same part with other
// shapes. An empty shape name on either side gives 1 at once, and pins must agree in order and
// position.
int CompareCompDefs(const CCompDef& first, const CCompDef& second)
{
    if (first.shapeName.empty() || second.shapeName.empty() || first.compKind != second.compKind ||
        first.data1 != second.data1 || first.data2 != second.data2 || first.pins.size() != second.pins.size())
        return 1;
    const bool ownNames = CompKindInfo(first.compKind).pinClass == kPinClassOwnNames;
    for (size_t i = 0; i < first.pins.size(); ++i) {
        const CCompDef::Pin& a = first.pins[i];
        const CCompDef::Pin& b = second.pins[i];
        if (a.x != b.x || a.y != b.y)
            return 1;
        if (ownNames && (a.name != b.name || a.classLetter != b.classLetter || a.hiddenNode != b.hiddenNode))
            return 1;
    }
    int result = first.aliases.size() != second.aliases.size() ? 2 : 0;
    if (first.GetShapeName() != second.GetShapeName())
        result += 2;
    // The order of aliases does not matter. Each difference found adds 2, and the return folds any
    // sum into a plain 2.
    for (const CCompDef::ShapeAlias& alias : first.aliases) {
        bool present = false;
        for (const CCompDef::ShapeAlias& other : second.aliases)
            present |= other.group == alias.group && other.shape == alias.shape;
        if (!present) {
            result += 2;
            break;
        }
    }
    return result == 0 ? 0 : 2;
}
