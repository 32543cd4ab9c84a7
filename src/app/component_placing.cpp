/*
 * Links the windows' placing requests to the schematic's edit routines and the recent-components
 * history. The current part is shared state kept outside these functions: ChoosePlacementPart and
 * ChooseRecentComponent set it, and PlaceCurrentPart reads it at the moment of placing, so a part
 * must be chosen first.
 */
#include "app/component_placing.h"

#include "circuit/cir_doc.h"
#include "circuit/circuit_edits.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "support/demo_player.h"
#include "support/recent_list.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

const CCompDef* PlacementPart()
{
    return CurrentPart();
}

void ChoosePlacementPart(const CCompDef* definition)
{
    SetCurrentPart(definition);
}

int PlaceCurrentPart(CCTDoc& document, int section, int page, int gridX, int gridY, int orientation, int* placedId)
{
    const CCompDef* part = CurrentPart();
    auto* schematic = dynamic_cast<CCirDoc*>(&document);
    // Both refusals are reported here, a lacking part before a wrong document type, and leave
    // *placedId untouched.
    if (!part || !schematic) {
        if (!part)
            MessagePrintf(document.GetThread(), 0, "%%ENo part is chosen: choose one from the Component menu first.");
        else
            MessagePrintf(document.GetThread(), 0, "%%EParts are placed on the drawing pages of schematic circuits only.");
        return kEditNoSuchObject;
    }
    const CEditResult result = PlaceComponent(*schematic, *part, gridX, gridY, section, page, orientation);
    if (!result.Ok())
        return result.status;
    // Only the first added object's id is handed out; with nothing added, *placedId keeps its old
    // value.
    if (placedId && !result.added.empty())
        *placedId = result.added.front();
    // A demonstration that places parts leaves the user's history as it was.
    if (!GetDemoPlayer() || !GetDemoPlayer()->IsPlaying())
        AddRecentComponent(part->name.c_str());
    return kStatusOk;
}

int RotatedPlacement(int orientation)
{
    return RotatedOrientation(orientation);
}

int MirroredPlacement(int orientation)
{
    return MirroredOrientation(orientation);
}

std::vector<CRecentComponentItem> RecentComponentItems()
{
    std::vector<CRecentComponentItem> items;
    const CRecentList& history = RecentComponents();
    for (int i = 0; i < history.count; ++i) {
        if (!history.names[i] || !*history.names[i])
            continue;
        // The command follows the history position while the label counts the items shown: entries
        // "R", empty, "C" give 17700 "&1 R" and 17702 "&2 C", so a gap never shifts a command onto
        // another entry.
        items.push_back({kFirstRecentComponentCommand + i,
                         "&" + std::to_string(items.size() + 1) + " " + history.names[i]});
    }
    return items;
}

const CCompDef* RecentComponentDefinition(int index, std::string* displayText)
{
    return GetHistoryComponent(index, displayText);
}

const CCompDef* ChooseRecentComponent(int index)
{
    const CCompDef* definition = GetHistoryComponent(index, nullptr);
    if (definition)
        SetCurrentPart(definition);
    return definition;
}
