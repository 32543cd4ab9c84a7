#include "circuit/animated_switches.h"

#include "circuit/edit_step.h"
#include "support/cir_object.h"

#include <cctype>
#include <strings.h>

namespace {

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool IsAnimatedSwitch(const CCirRecord& part)
{
    return part.kind == kObjComponent && (part.compKind == kKindDigitalSwitch || part.compKind == kKindAnimatedSpst ||
                                          part.compKind == kKindAnimatedSpdt || part.compKind == kKindAnimatedDpst);
}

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

int ToggleAnimatedSwitch(CCTDoc& document, const CCirRecord& part)
{
    auto* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc) {
        MessagePrintf(document.GetThread(), 0,
                      "%%E\"Switch\" edits the drawing pages of schematic circuits only: nothing was changed.");
        return kStatusAlreadyReported;
    }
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
        auto set = [&](CCirRecord& part, bool partOn) {
            const std::string text = SwitchStateText(part.compKind, partOn);
            if (const CCirAttrValue* now = part.FindAttr(CirAttr(kAttrState));
                now && strcasecmp(now->value.c_str(), text.c_str()) == 0)
                return;
            step.doc.circuit.SetObjectAttr(&part, CirAttr(kAttrState), text.c_str(), true);
            step.touched.push_back(part.objectId);
        };
        set(*source, on);
        const CSwitchGroup group = ParseSwitchGroup(*source);
        if (group.name.empty())
            return 0;
        const bool groupOn = group.inverted ? !on : on;
        for (CLinkNode* link = step.doc.circuit.objectList.head; link; link = link->next) {
            CCirRecord* member = ObjectOfNode(link);
            if (!member || member == source || !member->Drawn() || !IsAnimatedSwitch(*member) ||
                (member->flags & kObjectHidden))
                continue;
            const CSwitchGroup own = ParseSwitchGroup(*member);
            if (!own.name.empty() && strcasecmp(own.name.c_str(), group.name.c_str()) == 0)
                set(*member, own.inverted ? !groupOn : groupOn);
        }
        return 0;
    }).status;
}
