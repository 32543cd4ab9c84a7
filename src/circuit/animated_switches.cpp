/*
 * Turns animated switches and changes meter settings by rewriting attribute texts of the schematic
 * inside one edit step. A switch's state has no store here but its STATE attribute: a toggle reads
 * it, writes the opposite through SetSwitchState, which also hands the new state to a run holding
 * the switch, and PropagateSwitchGroup then reads it back to set the rest of the group. The source
 * must therefore be written before its group is propagated. A meter choice is first worked out as
 * a list of attribute changes, and an edit is opened only when that list is not empty. Both edits
 * find their part again by object id in the step's own document.
 */
#include "circuit/animated_switches.h"

#include "circuit/edit_step.h"
#include "models/display_parts.h"
#include "models/logic_family.h"
#include "netlist/run_object.h"
#include "support/attr_kinds.h"
#include "support/cir_object.h"

#include <cctype>
#include <utility>
#include <vector>
#include <strings.h>

namespace {

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // A character other than a blank or tab exists here, so the search from the end succeeds too
    // and the length is at least 1.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

constexpr int kMeterKind = 142;

} // namespace

bool IsAnimatedSwitch(const CCirRecord& part)
{
    return part.kind == kObjComponent && (part.compKind == kKindDigitalSwitch || part.compKind == kKindAnimatedSpst ||
                                          part.compKind == kKindAnimatedSpdt || part.compKind == kKindAnimatedDpst);
}

// Takes off one mark at most: "!A" and "not  A" both give the name "A" inverted, while "!NOT A"
// gives "NOT A" inverted. A lone "NOT" has no blank left after trimming and is an ordinary group
// name; a lone "!" leaves an empty name, which PropagateSwitchGroup treats as no group.
CSwitchGroup ParseSwitchGroup(const CCirRecord& part)
{
    CSwitchGroup group;
    std::string text = Trim(part.GetAttrValue(CirAttr("GROUP")));
    if (!text.empty() && text[0] == '!') {
        group.inverted = true;
        text = Trim(text.substr(1));
    } else if (text.find(' ') != std::string::npos && strncasecmp(text.c_str(), "NOT ", 4) == 0) {
        group.inverted = true;
        text = Trim(text.substr(4));
    }
    group.name = text;
    return group;
}

// Any other text, the empty one included, counts as off.
bool SwitchIsOn(const std::string& state)
{
    return strcasecmp(state.c_str(), "1") == 0 || strcasecmp(state.c_str(), "Closed") == 0 ||
           strcasecmp(state.c_str(), "Up") == 0;
}

const char* SwitchStateText(int kind, bool on)
{
    switch (kind) {
    case kKindDigitalSwitch:
        return on ? "1" : "0";
    case kKindAnimatedSpdt:
        return on ? "Up" : "Down";
    default:
        return on ? "Closed" : "Open";
    }
}

bool SetSwitchState(CCircuit& circuit, CCirRecord& part, bool on, CThread* run)
{
    const std::string text = SwitchStateText(part.compKind, on);
    // Texts are compared, not states: a switch without STATE is written even when it is to be off,
    // and one that already has the text in any letter case leaves both the drawing and the run
    // alone.
    if (const CCirAttrValue* now = part.FindAttr(CirAttr(kAttrState));
        now && strcasecmp(now->value.c_str(), text.c_str()) == 0)
        return false;
    circuit.SetObjectAttr(&part, CirAttr(kAttrState), text.c_str(), true);
    // A run that holds the switch (waiting at a point) solves its next point with it: an analog
    // switch by its contact resistors, a digital one by its stimulus's event.
    if (auto* device = dynamic_cast<CDisplayPart*>(part.device))
        SetSwitchResistances(*device, text);
    else if (part.compKind == kKindDigitalSwitch && run)
        if (auto* logic = dynamic_cast<CLogicHeader*>(&run->deviceFamilies[kFamilyLogic]))
            logic->TurnSwitch(*run, part, on);
    return true;
}

// Sets each member straight from the group's state in a single pass, so the order of the objects
// in the list does not matter and members do not propagate further.
std::vector<int32_t> PropagateSwitchGroup(CCircuit& circuit, const CCirRecord& source, CThread* run)
{
    std::vector<int32_t> changed;
    const CSwitchGroup group = ParseSwitchGroup(source);
    if (group.name.empty() || !IsAnimatedSwitch(source))
        return changed;
    const CCirAttrValue* state = source.FindAttr(CirAttr(kAttrState));
    const bool on = state && SwitchIsOn(state->value);
    // The inversion is undone here to get the group's own state and applied again for each member.
    // With a source "!A" turned on the group is off: a member "A" turns off and a member "NOT a"
    // turns on.
    const bool groupOn = group.inverted ? !on : on;
    // The ids must be there before the loop, since the result names the changed switches by id.
    circuit.StampObjectIds();
    for (CLinkNode* link = circuit.objectList.head; link; link = link->next) {
        CCirRecord* member = ObjectOfNode(link);
        if (!member || member == &source || !member->Drawn() || !IsAnimatedSwitch(*member) ||
            (member->flags & kObjectHidden))
            continue;
        const CSwitchGroup own = ParseSwitchGroup(*member);
        if (!own.name.empty() && strcasecmp(own.name.c_str(), group.name.c_str()) == 0 &&
            SetSwitchState(circuit, *member, own.inverted ? !groupOn : groupOn, run))
            changed.push_back(member->objectId);
    }
    return changed;
}

int ToggleAnimatedSwitch(CCTDoc& document, const CCirRecord& part)
{
    auto* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc) {
        MessagePrintf(document.GetThread(), 0,
                      "%%E\"Switch\" edits the drawing pages of schematic circuits only: nothing was changed.");
        return kStatusAlreadyReported;
    }
    // Stamped before the id is read, because the id is all the edit below has to find the switch
    // by.
    doc->circuit.StampObjectIds();
    const int32_t id = part.objectId;
    return edit_step::RunEdit(*doc, "Switch", [&](edit_step::CEditStep& step) {
        CCirRecord* source = step.doc.circuit.FindObject(id);
        if (!source || !IsAnimatedSwitch(*source)) {
            MessagePrintf(&step.run, 0, "%%EObject %d is not an animated switch: nothing was changed.",
                          static_cast<int>(id));
            return kEditNoSuchObject;
        }
        const CCirAttrValue* state = source->FindAttr(CirAttr(kAttrState));
        const bool on = state ? !SwitchIsOn(state->value) : true;
        step.changing = true;
        if (SetSwitchState(step.doc.circuit, *source, on, &step.run))
            step.touched.push_back(source->objectId);
        // Only members whose text really changed come back, so switches already in the right state
        // are not marked as touched.
        for (const int32_t member : PropagateSwitchGroup(step.doc.circuit, *source, &step.run))
            step.touched.push_back(member);
        return 0;
    }).status;
}

int SetMeterChoice(CCTDoc& document, const CCirRecord& part, CMeterChoice choice, bool* changed)
{
    *changed = false;
    auto* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc) {
        MessagePrintf(document.GetThread(), 0,
                      "%%E\"Meter\" edits the drawing pages of schematic circuits only: nothing was changed.");
        return kStatusAlreadyReported;
    }
    // What the attributes become: none when the meter says so already.
    std::vector<std::pair<CCirAttr, std::string>> sets;
    const auto text = [&](int id) { return part.GetAttrValue(CirAttr(id)); };
    switch (choice) {
    case CMeterChoice::kDigital:
    case CMeterChoice::kAnalog: {
        const char* word = choice == CMeterChoice::kDigital ? "Digital" : "Analog";
        // Unlike the switch states this comparison minds letter case: "digital" is rewritten as
        // "Digital".
        if (text(kAttrAnalogOrDigital) != word)
            sets.emplace_back(CirAttr(kAttrAnalogOrDigital), word);
        break;
    }
    case CMeterChoice::kVolts:
    case CMeterChoice::kAmps: {
        const char* word = choice == CMeterChoice::kVolts ? "Volts" : "Amps";
        if (text(kAttrAmpsOrVolts) != word) {
            // Cleared only when what is measured changes and the meter has the attribute; choosing
            // the present unit again keeps a resistance the user entered.
            if (part.FindAttr(CirAttrKindFromName("INPUT_RESISTANCE")))
                sets.emplace_back(CirAttrKindFromName("INPUT_RESISTANCE"), "");
            sets.emplace_back(CirAttr(kAttrAmpsOrVolts), word);
        }
        break;
    }
    case CMeterChoice::kAutoscale: {
        const CCirAttrValue* autoscale = part.FindAttr(CirAttrKindFromName("AUTOSCALE"));
        // This choice toggles, so it always leaves a change to make; any value but "On" counts as
        // off.
        sets.emplace_back(CirAttrKindFromName("AUTOSCALE"),
                          autoscale && strcasecmp(autoscale->value.c_str(), "On") == 0 ? "Off" : "On");
        break;
    }
    }
    // Leaving here opens no edit step, and *changed keeps the false set at the start.
    if (sets.empty())
        return 0;
    doc->circuit.StampObjectIds();
    const int32_t id = part.objectId;
    const int status = edit_step::RunEdit(*doc, "Meter", [&](edit_step::CEditStep& step) {
        CCirRecord* meter = step.doc.circuit.FindObject(id);
        // Checked before anything is written, so a refused part keeps its attributes.
        if (!meter || meter->kind != kObjComponent || meter->compKind != kMeterKind) {
            MessagePrintf(&step.run, 0, "%%EObject %d is not an animated meter: nothing was changed.",
                          static_cast<int>(id));
            return kEditNoSuchObject;
        }
        step.changing = true;
        for (const auto& [attr, value] : sets)
            step.doc.circuit.SetObjectAttr(meter, attr, value.c_str(), true);
        step.touched.push_back(id);
        return 0;
    }).status;
    *changed = status == 0;
    return status;
}
