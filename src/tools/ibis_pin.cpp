/*
 * Turns the data rows of pins and pin mappings into two singly linked lists, then checks the lists
 * against each other and against the rest of the file. Each ParseLine function allocates one
 * record and fills it even from a faulty row, and the matching Append puts it at the tail, so the
 * lists keep file order. The CheckAll functions come last because they need both lists complete;
 * PIN_CheckAll also needs the models, selectors and package models of the current IBIS record.
 * Faults are logged and do not stop the work, and the FreeList functions delete the records.
 */
#include "tools/ibis_pin.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_package.h"
#include "tools/ibis_root.h"
#include "tools/ibis_selector.h"

#include <new>

namespace {

constexpr size_t kPinMax = 5;
constexpr size_t kPinNameMax = 20;
constexpr size_t kReferenceMax = 15;

bool IsWord(const std::string& text, const char* word)
{
    return CMN_StrEqualNoCase(text.c_str(), word) == 1;
}

// A pin mapping reference that names a bus: neither empty nor NC.
bool InUse(const std::string& reference)
{
    return !reference.empty() && !IsWord(reference, "NC");
}

// Names are compared exactly, case included. When the list holds duplicates, the first one answers
// for all the lookups built on this.
const PIN* FindPin(const PIN* pins, const std::string& name)
{
    for (const PIN* pin = pins; pin; pin = pin->next)
        if (pin->pin == name)
            return pin;
    return nullptr;
}

// False for a pin that is not in the list, so an undeclared pin counts as neither POWER nor GND.
bool PinModelIs(const PIN* pins, const std::string& name, const char* word)
{
    const PIN* pin = FindPin(pins, name);
    return pin && IsWord(pin->modelName, word);
}

const PINMPG* FirstMapping(const PINMPG* mappings, const std::string& pin)
{
    for (const PINMPG* mapping = mappings; mapping; mapping = mapping->next)
        if (mapping->pin == pin)
            return mapping;
    return nullptr;
}

// The four references of a mapping in their order of checking, with what each is looked for in
// the other mappings and the supply expected there.
struct ReferenceKind {
    const char* name;
    std::string PINMPG::*column;
    // The clamp references are looked for in the pulldown or pullup column, because a supply pin
    // usually names its bus only there.
    std::string PINMPG::*lookedFor;
    const char* supply;
};

constexpr ReferenceKind kReferenceKinds[] = {
    {"pulldown_ref", &PINMPG::pulldownRef, &PINMPG::pulldownRef, "GND"},
    {"pullup_ref", &PINMPG::pullupRef, &PINMPG::pullupRef, "POWER"},
    {"gnd_clamp_ref", &PINMPG::gndClampRef, &PINMPG::pulldownRef, "GND"},
    {"power_clamp_ref", &PINMPG::powerClampRef, &PINMPG::pullupRef, "POWER"},
};

// Passes when the row of another POWER or GND pin names the same bus. For a signal pin with
// gnd_clamp_ref GB1, a GND pin with pulldown_ref GB1 is a match, while a POWER pin there gives a
// warning. The first such supply pin decides and later rows are not looked at. Without one it is
// an error.
void CheckSignalReference(const ReferenceKind& kind, const PINMPG& mapping, const PINMPG* mappings, const PIN* pins,
                          const std::string& component)
{
    const std::string& reference = mapping.*kind.column;
    for (const PINMPG* other = mappings; other; other = other->next) {
        if (other == &mapping || other->*kind.lookedFor != reference || !PIN_IsPowerOrGnd(pins, other->pin))
            continue;
        if (!PinModelIs(pins, other->pin, kind.supply))
            LOG_Warning("Component '%s': Pin Mapping '%s': %s entry is usually connected to %s.", component.c_str(),
                        reference.c_str(), kind.name, kind.supply);
        return;
    }
    LOG_Error("Component '%s': Pin Mapping %s entry '%s' is not connected to at least one pin whose model_name is "
              "POWER or GND.",
              component.c_str(), kind.name, reference.c_str());
}

}  // namespace

// Returns 0 only when the allocation fails. A row with missing or bad columns is logged and still
// gives a record, so the caller gets 1 and has *made to append or delete.
int PIN_ParseLine(const std::string& line, int headerColumns, PIN** made, const PinColumnOrder& order)
{
    *made = new (std::nothrow) PIN;
    if (!*made) {
        LOG_ErrorAtLine("Unable to allocate new PIN.");
        LOG_ErrorAtLine("Unable to add the line of Pin data.");
        return 0;
    }
    PIN& pin = **made;
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 6, 0, words);
    const auto word = [&](int i) -> const std::string* {
        return i < words.stored ? &words.tokens[static_cast<size_t>(i)] : nullptr;
    };
    if (word(0)) {
        ++pin.columns;
        CMN_SetString(pin.pin, *word(0), kPinMax, "Pin");
        if (word(1)) {
            ++pin.columns;
            CMN_SetString(pin.signalName, *word(1), kPinNameMax, "Signal name");
        } else {
            LOG_ErrorAtLine("Signal name not found.");
        }
    } else {
        LOG_ErrorAtLine("Pin not found.");
        LOG_ErrorAtLine("Signal name not found.");
    }
    if (word(2)) {
        ++pin.columns;
        CMN_SetString(pin.modelName, *word(2), kPinNameMax, "Model name");
    } else {
        LOG_ErrorAtLine("Model name not found.");
    }
    struct Extra {
        int place;
        const char* name;
        IbisValue& cell;
    };
    // The three values may stand in another order, and each place counts from the fourth column:
    // with order.rPin at 1, R_pin is read from word(4), the fifth column.
    const Extra extras[] = {{order.rPin, "R_pin", pin.rPin}, {order.lPin, "L_pin", pin.lPin}, {order.cPin, "C_pin", pin.cPin}};
    for (const Extra& extra : extras) {
        const std::string* text = word(3 + extra.place);
        if (!text)
            continue;
        // Counted before the value is read, so a bad number does not also upset the column count
        // below; its cell goes back to the default.
        ++pin.columns;
        if (CMN_GetValueOrNAChecked(text->c_str(), "Pin", extra.name, &extra.cell.value, &extra.cell.state) == 0)
            extra.cell = IbisValue{};
    }
    // The three values come together or not at all, so a row of four or five columns is an error.
    // Six columns under a header of three are reported, while three columns under a full header
    // pass.
    if (pin.columns != 3 && pin.columns != 6)
        LOG_ErrorAtLine("Each line of Pin data must contain either 3 or 6 columns.");
    else if (pin.columns == 6 && headerColumns == 3)
        LOG_ErrorAtLine("When using 6 columns, the headers R_pin, L_pin, and C_pin must be listed.");
    return 1;
}

void PIN_Append(PIN*& pins, PIN* pin)
{
    // link ends on the null pointer at the tail, or on the head itself for an empty list, so one
    // assignment covers both cases. The same walk looks for the name. A duplicate is reported but
    // kept, and pin->next is not touched, so it has to be null on entry.
    PIN** link = &pins;
    bool duplicate = false;
    for (; *link; link = &(*link)->next)
        duplicate = duplicate || (*link)->pin == pin->pin;
    if (duplicate)
        LOG_ErrorAtLine("Duplicate Pin '%s'.", pin->pin.c_str());
    *link = pin;
}

int PIN_Exists(const PIN* pins, const std::string& name)
{
    return FindPin(pins, name) ? 1 : 0;
}

int PIN_IsGnd(const PIN* pins, const std::string& name)
{
    return PinModelIs(pins, name, "GND") ? 1 : 0;
}

int PIN_IsPower(const PIN* pins, const std::string& name)
{
    return PinModelIs(pins, name, "POWER") ? 1 : 0;
}

int PIN_IsPowerOrGnd(const PIN* pins, const std::string& name)
{
    return PIN_IsGnd(pins, name) || PIN_IsPower(pins, name) ? 1 : 0;
}

void PIN_FreeList(PIN* pins)
{
    while (pins) {
        PIN* next = pins->next;
        delete pins;
        pins = next;
    }
}

void PIN_CheckAll(const PIN* pins, const PINMPG* mappings, const std::string& component,
                  const std::string& packageModel)
{
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_Bug("%s:%d:Unable to get IBIS?", "ibis\\PIN", 227);
        return;
    }
    for (const PIN* pin = pins; pin; pin = pin->next) {
        const std::string& model = pin->modelName;
        // The three reserved names need no definition and skip the lookups. Any other name has to
        // be a model or, from IBIS 3 on, a model selector.
        if (!IsWord(model, "POWER") && !IsWord(model, "GND") && !IsWord(model, "NC") &&
            MDL2_FindAndMark(root->models, model) == 0 &&
            !(IBIS_VersionInForce() >= 3 && MSEL_Exists(root->selectors, model) == 1))
            LOG_Error("Component '%s': Model '%s' for Pin '%s' not defined.", component.c_str(), model.c_str(),
                      pin->pin.c_str());
        if (mappings && PINMPG_Contains(mappings, pin->pin) == 0)
            LOG_Error("Component '%s': Pin '%s' not referenced in Pin Mappings.", component.c_str(), pin->pin.c_str());
    }
    if (packageModel.empty() || !root->packageModels)
        return;
    std::string name;
    // PKGMDL_NextPin keeps its place between calls, so first is true for the opening call alone
    // and no other walk may run inside this loop. The check goes one way: component pins that the
    // package model lacks are not reported.
    for (bool first = true; PKGMDL_NextPin(root->packageModels, packageModel, first, name) == 1; first = false)
        if (PIN_Exists(pins, name) == 0)
            LOG_Error("Pin '%s' found in Package_Model '%s' Pin_Numbers list not found in Component '%s' Pin list.",
                      name.c_str(), packageModel.c_str(), component.c_str());
}

int PINMPG_ParseLine(const std::string& line, int headerColumns, PINMPG** made)
{
    *made = new (std::nothrow) PINMPG;
    if (!*made) {
        LOG_ErrorAtLine("Unable to alloc new PINMPG.");
        return 0;
    }
    PINMPG& mapping = **made;
    TOKENLIST words;
    CMN_SplitTokens(line.c_str(), 5, 0, words);
    if (words.found > 5)
        LOG_ErrorAtLine("Extra data columns on this line.");
    const auto word = [&](int i) -> const std::string* {
        return i < words.stored ? &words.tokens[static_cast<size_t>(i)] : nullptr;
    };
    // Reads *word(i) without a test, so it may be called only for a column known to be there.
    const auto store = [&](int i, std::string& field, const char* name) {
        ++mapping.columns;
        CMN_SetString(field, *word(i), i == 0 ? kPinMax : kReferenceMax, name);
    };
    if (word(0)) {
        store(0, mapping.pin, "Pin");
        if (word(1))
            store(1, mapping.pulldownRef, "pulldown_ref");
        else
            LOG_ErrorAtLine("No pulldown_ref data.");
    } else {
        LOG_ErrorAtLine("No Pin number.");
        LOG_ErrorAtLine("No pulldown_ref data.");
    }
    if (word(2))
        store(2, mapping.pullupRef, "pullup_ref");
    else
        LOG_ErrorAtLine("No pullup_ref data.");
    if (word(3))
        store(3, mapping.gndClampRef, "gnd_clamp_ref");
    if (word(4))
        store(4, mapping.powerClampRef, "power_clamp_ref");
    // NA is refused in the reference columns; a reference that is not connected is written NC, the
    // word InUse looks for.
    for (int i = 1; i < 5; ++i)
        if (word(i) && IsWord(*word(i), "NA"))
            LOG_ErrorAtLine("%s is an invalid Pin_Mapping column entry.", word(i)->c_str());
    if (mapping.columns != 3 && mapping.columns != 5)
        LOG_ErrorAtLine("Pin Mapping data lines must contain either 3 or 5 columns.");
    else if (mapping.columns == 5 && headerColumns == 3)
        LOG_ErrorAtLine("When 5 columns are specified, the headings gnd_clamp_ref and power_clamp_ref must be used.");
    return 1;
}

// As in PIN_Append, a duplicate is reported and still appended; FirstMapping then finds the
// earlier row.
void PINMPG_Append(PINMPG*& mappings, PINMPG* mapping)
{
    PINMPG** link = &mappings;
    bool duplicate = false;
    for (; *link; link = &(*link)->next)
        duplicate = duplicate || (*link)->pin == mapping->pin;
    if (duplicate)
        LOG_ErrorAtLine("Duplicate Pin Mapping Pin.");
    *link = mapping;
}

int PINMPG_Contains(const PINMPG* mappings, const std::string& pin)
{
    return FirstMapping(mappings, pin) ? 1 : 0;
}

void PINMPG_FreeList(PINMPG* mappings)
{
    while (mappings) {
        PINMPG* next = mappings->next;
        delete mappings;
        mappings = next;
    }
}

void PINMPG_CheckAll(const PINMPG* mappings, const PIN* pins, const std::string& component)
{
    if (!pins)
        return;
    for (const PIN* pin = pins; pin; pin = pin->next) {
        // A POWER pin passes with a bus in pullup_ref alone, as in the references NC VCC1 NC NC.
        // The short form NC VCC1 passes too, since its clamp fields stay empty and do not count as
        // in use.
        const PINMPG* mapping = IsWord(pin->modelName, "POWER") ? FirstMapping(mappings, pin->pin) : nullptr;
        if (mapping && (InUse(mapping->pulldownRef) || InUse(mapping->gndClampRef) ||
                        InUse(mapping->powerClampRef) || !InUse(mapping->pullupRef)))
            LOG_Warning("Pin %s is a POWER pin. Usually only has Pullup_ref in Pin Mapping", pin->pin.c_str());
    }
    for (const PIN* pin = pins; pin; pin = pin->next) {
        const PINMPG* mapping = IsWord(pin->modelName, "GND") ? FirstMapping(mappings, pin->pin) : nullptr;
        if (mapping && (InUse(mapping->pullupRef) || InUse(mapping->gndClampRef) || InUse(mapping->powerClampRef) ||
                        !InUse(mapping->pulldownRef)))
            LOG_Warning("Pin %s is a GND pin. Usually only has Pulldown_ref in Pin Mapping", pin->pin.c_str());
    }
    for (const PIN* pin = pins; pin; pin = pin->next) {
        const PINMPG* mapping = IsWord(pin->modelName, "NC") ? FirstMapping(mappings, pin->pin) : nullptr;
        if (mapping && (InUse(mapping->pulldownRef) || InUse(mapping->pullupRef) || InUse(mapping->gndClampRef) ||
                        InUse(mapping->powerClampRef)))
            LOG_Warning("Pin %s is NC. Should not have any references in Pin Mapping", pin->pin.c_str());
    }
    for (const PINMPG* mapping = mappings; mapping; mapping = mapping->next)
        if (PIN_Exists(pins, mapping->pin) == 0)
            LOG_Error("Component '%s': Pin Mapping Pin '%s' not previously declared in Pin section.",
                      component.c_str(), mapping->pin.c_str());
    for (const ReferenceKind& kind : kReferenceKinds) {
        for (const PINMPG* mapping = mappings; mapping; mapping = mapping->next) {
            const std::string& reference = mapping->*kind.column;
            if (!InUse(reference))
                continue;
            // Any pin that is not a supply needs a supply pin on the same bus. This takes in NC
            // and undeclared pins as well.
            if (PIN_IsPowerOrGnd(pins, mapping->pin) == 0) {
                CheckSignalReference(kind, *mapping, mappings, pins, component);
                continue;
            }
            if (kind.column != &PINMPG::pulldownRef)
                continue;
            // The search includes the row itself, so a supply pin with one bus in both columns is
            // found too. The break leaves one warning for each pulldown entry, however many rows
            // share the bus.
            for (const PINMPG* other = mappings; other; other = other->next) {
                if (other->pullupRef == reference) {
                    LOG_Warning("Pulldown Reference %s is also used as a Pullup Reference", reference.c_str());
                    break;
                }
            }
        }
    }
}
