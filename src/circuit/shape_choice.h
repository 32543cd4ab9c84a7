// Which shape the components of a schematic show: the circuit's shape-group priority list (the
// "ShapeGroups" key of its file's "Schematic" section, a comma-separated list of quoted names; a
// circuit without it takes the priority of new schematics) picks, for every component whose
// definition has shape aliases, the alias of the first group it names ("Main": the definition's
// own shape). A component's own SHAPEGROUP attribute is tried before the list.
#pragma once
#include "circuit/circuit_doc.h"

#include <string>
#include <vector>

constexpr const char* kShapeGroupsKey = "ShapeGroups";

// The priority of new schematics: the default list of the "Preferences" section, or "Main" and the
// shape libraries' groups while it is empty; brought in line with the loaded groups.
std::vector<std::string> DefaultShapeGroups();
// The names of a "ShapeGroups" value and the value of a list.
std::vector<std::string> ShapeGroupsOfText(const std::string& text);
std::string ShapeGroupsText(const std::vector<std::string>& groups);
// The circuit's priority, brought in line with the loaded groups.
std::vector<std::string> CircuitShapeGroups(const CCTDoc& doc);
// Chooses the shape of every component of the circuit again (whether any part changed its shape),
// and of one component.
bool ChooseAllShapes(CCTDoc& doc);
void ChooseComponentShape(const std::vector<std::string>& groups, CCirRecord& component);
