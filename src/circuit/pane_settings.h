// What a schematic window keeps of its panes in the circuit file: the splits ("Splitter.xs" and
// "Splitter.ys" of the "Schematic" section, pixels of the window's client, 0 for none), the section
// each pane shows ("CurrentSection 0" to "CurrentSection 3" of that section) and the page each pane
// shows in it (that section's "CurrentPage %d", cirdata/circuit_records.h). The window reads them
// when it opens and stores them before each save (gui/schematic_window.h).
#pragma once
#include "cirdata/circuit_records.h"

#include <array>
#include <utility>

class CCTDoc;

struct CPaneSettings {
    int splitX = 0;
    int splitY = 0;
    // Per pane 0 to 3: the section and the page it shows.
    std::array<std::pair<int, int>, kPaneCount> pages{};
};

// The largest split a file's key reads as: far beyond any client, so it reads as a split beyond the
// far edge.
constexpr int kMaxStoredSplit = 1 << 20;

// The panes the file gives. A split that is no number or negative reads as 0 (none), one above
// kMaxStoredSplit as kMaxStoredSplit; a section the circuit does not have reads as section 0, a page
// its section does not have as the section's first page. A file without the keys gives no splits
// and page 0 of section 0 in every pane.
CPaneSettings ReadPaneSettings(const CCTDoc& doc);
// Stores the panes in the circuit file's keys. A key that already reads as its value stays as it is
// written, and a key the file lacks is added only when its value is not what a missing key reads as,
// so a file saved with its panes as they were read keeps its keys byte for byte. A split key that is
// added comes with "TextQuad" (the constant 4099 the file keeps beside the splits) when the section
// has none. Panes whose section is not in the circuit are left out.
void StorePaneSettings(CCTDoc& doc, const CPaneSettings& settings);
