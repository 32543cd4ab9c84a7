// Where the schematic shows the hits of the .WARNING statements: one display item per distinct
// title, kept by the circuit document and saved in the circuit file ("Warning" blocks,
// circuit/warning_section.h). Nothing draws warning texts on a schematic yet; the items are kept as
// the file gives them.
#pragma once
#include "platform/draw_styles.h"
#include "support/value_text.h"

#include <cstdint>
#include <string>
#include <vector>

struct CWarningDisplay {
    CWarningDisplay() { font.SetDefault(); }

    std::string title;        // empty: a free item
    int x = 96;               // the text's position in pixels
    int y = 104;
    DrawStyle style;
    FontSpec font;
    int angle = 0;            // degrees
    uint8_t justifyH = 2;     // 1 right, 2 left, 4 centre
    uint8_t justifyV = 2;     // 1 top, 2 bottom
};

// The item of the title: the one that has it, else a free one, else a new one at the end.
CWarningDisplay& WarningDisplayOfTitle(std::vector<CWarningDisplay>& items,
                                       const std::string& title);
