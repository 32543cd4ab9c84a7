// What the circuit file tells of an object beyond what netlisting reads (CCirRecord::FileData):
// only the readers and editors of drawn objects look into it.
#pragma once
#include "support/cir_object.h"

#include <string>
#include <vector>

// How a bus lays out its pins along its bar (circuit/bus_lines.h).
constexpr int kBusNodeTop = 1, kBusNodeMiddle = 2, kBusNodeBottom = 3;
constexpr int kWireNodeUp = 1, kWireNodeStraight = 2, kWireNodeDown = 3;
struct CBusLayout {
    int spacing = 2;                     // grid units between neighbouring pins; at least 1
    int placement = kBusNodeTop;         // where the bus end lies along the bar
    int alignment = kWireNodeStraight;   // every pin one grid unit up, straight or one unit down
};

// The body of a component whose definition has the automatic macro shape: each placed component
// keeps its own rectangle and pin places, since they can be moved apart from the definition's.
struct CAutoMacroPins {
    int rect[4] = {0, 0, 0, 0};          // left, top, right, bottom: pixels from the position, unrotated
    struct Pin {
        std::string name;                // the pin's default name
        int x = 0, y = 0;                // grid units from the position, unrotated: where it joins
        int x2 = 0, y2 = 0;              // the far end of the pin line
    };
    std::vector<Pin> pins;
};

// What the circuit file tells of an object beyond what netlisting reads (circuit/cir_file.h).
struct CObjectFileData {
    std::string definitionName;          // components: the definition's name as the file gave it
    int x = 0, y = 0;                    // a component's or bus's position; a graphic object's first corner
    int x2 = 0, y2 = 0;                  // a graphic object's second corner
    int orientation = 0;                 // 0 to 7: quarter turns in bits 0 and 1, 4 mirrors
    CBusLayout bus;                      // a bus's layout
    CAutoMacroPins autoMacro;            // components with the automatic macro shape
    bool hasAutoMacro = false;
    std::string pictureName;             // pictures: the file the picture was taken from ("OrgName")
    std::vector<CKeptKey> keptKeys;      // keys carried as read
};
