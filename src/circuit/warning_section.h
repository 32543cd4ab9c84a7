// The "Warning" blocks of a circuit file: one per warning display item with a title (where the
// schematic shows the hits of that title's .WARNING statements). Keys in the order written:
// "Title", the position ("Px" in pixels from 11.00, "Grid" in grid units of 8 pixels before),
// "Style" (an object style), "Font", and from 11.00 "Angle" (only when not 0), "JustifyH" and
// "JustifyV". A block is read into a scratch text at 96,104 pixels; a "Grid" position makes it
// bottom-justified. At the end of the block a title read updates the display item of that title,
// or makes one.
#pragma once
#include "analysis/warning_display.h"

#include <cstdint>
#include <string>
#include <vector>

class CSectionFile;

// What one block has given so far.
struct CWarningBlockRead {
    CWarningDisplay text;   // the scratch text
};

// One key line of the block (the key upper-cased, the value trimmed). 0, or 15009 with the reason
// in *fault for a value that is not what the key takes ("Grid", "Px": two whole numbers; "Angle": a
// whole number).
int ReadWarningKey(CWarningBlockRead& read, const char* key, const char* value, std::string* fault);
// The end of the block: the display item of the title read takes the scratch text's place.
void FinishWarningBlock(const CWarningBlockRead& read, std::vector<CWarningDisplay>& items);

// The keys of one display item, after its block's header, for the file's version.
void WriteWarningKeys(CSectionFile& file, const CWarningDisplay& item);
