// Placing parts on a schematic page, as the windows ask for it: the current part (the definition
// the next placement uses, chosen from the Component menu or from the recent components at its
// end), the orientation it turns through while it follows the mouse, and the placement itself,
// one "Add" undo step of the document (circuit/circuit_edits.h) that puts the part's name first in
// the recent components.
#pragma once
#include <string>
#include <vector>

class CCTDoc;
struct CCompDef;

// The Component menu's recent-components items: the separator before them and the command of
// history entry i (0 the newest).
constexpr int kRecentComponentSeparator = 17699;
constexpr int kFirstRecentComponentCommand = 17700;

// The definition the next placement uses; null when there is none.
const CCompDef* PlacementPart();
// Makes the definition the current part.
void ChoosePlacementPart(const CCompDef* definition);

// Places a part of the current part with its reference point at the grid position of the section
// and page, in the orientation (0 to 7). 0, or why nothing was placed: 15055 without a current
// part, for a document that is not a schematic, a page that is not a drawing page or a position
// outside 1 to 31999 grid units. *placedId (may be null) receives the new part's object id.
int PlaceCurrentPart(CCTDoc& document, int section, int page, int gridX, int gridY, int orientation,
                     int* placedId = nullptr);
// The orientation after a quarter turn, and after a mirror (x negated), while placing.
int RotatedPlacement(int orientation);
int MirroredPlacement(int orientation);

// One recent-components item of the Component menu: "&%d %s" with a running number from 1 over
// the entries that are not empty, and the command of the entry's position.
struct CRecentComponentItem {
    int command = 0;
    std::string text;
};
std::vector<CRecentComponentItem> RecentComponentItems();
// The definition that history entry index names and its display text, for the status prompt and
// the component preview while its item is highlighted; null for an empty entry or a name no
// library holds.
const CCompDef* RecentComponentDefinition(int index, std::string* displayText);
// The recent-components command of entry index: the definition it names becomes the current part
// and is returned; an empty entry or a name no library holds does nothing (null).
const CCompDef* ChooseRecentComponent(int index);
