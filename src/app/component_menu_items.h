// What the Component menu lists of the loaded component libraries (components/comp_libraries.h),
// one level at a time: a group's subgroups (those with a name) and then its definitions (not the
// "Short"), each definition with the next placement id from 25000 on.
#pragma once
#include <string>
#include <vector>

class CCompLibFile;
struct CCompDef;
struct CCompGroup;

// The first placement id (the placement commands of the component libraries).
constexpr int kFirstComponentMenuId = 25000;

struct CComponentMenuItem {
    std::string text;                     // the group's name, or the definition's (99 characters)
    std::string prompt;                   // a definition's display name
    const CCompLibFile* library = nullptr;
    const CCompGroup* group = nullptr;    // set: a submenu of this group
    const CCompDef* definition = nullptr; // set: a placement item
    int id = 0;                           // a definition's placement id
    bool grayed = false;                  // a definition of kind row 0
};

// The items of the group of the library; *nextId gives the definitions their ids and grows.
std::vector<CComponentMenuItem> ComponentGroupItems(const CCompLibFile& library, const CCompGroup& group, int* nextId);
// The top level: the items of every loaded library's root group, in library order (the libraries
// are loaded first when they are not yet).
std::vector<CComponentMenuItem> ComponentMenuTopItems(int* nextId);
// Whether the definition belongs to the library and lies in the group or below it (the Component
// menu's submenu of the group leads to it).
bool ComponentGroupHolds(const CCompLibFile& library, const CCompGroup& group, const CCompDef& definition);
