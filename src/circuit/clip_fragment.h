// Schematic fragments of the clipboard list (app/clipboard_list.h): a selection kept as the
// sections a circuit file writes for the same items ("CompDef", "ShapeDef" and "TitleBlockDef" of
// what it uses, then "Comp" with its "Attr" sections, "Wire", "Bus", "Object", "Grid Text" and
// "Flag"), its top-left corner moved to (0,0), and such sections pasted back into a schematic page.
//
//   std::vector<std::string> lines;
//   if (FragmentLinesOfItems(items, &lines) == 0) entry.carriedLines = ...;
//   PasteFragmentLines(doc, section, page, gridX, gridY, lines, "Gain stage", &pasted);
#pragma once
#include "circuit/selection_edits.h"

#include <memory>
#include <string>
#include <vector>

class CCTDoc;

// The undo step of a fragment pasted.
constexpr const char* kPasteFromListAction = "Paste From Clipboard List";

// The section lines (headers included, no empty lines) of copies of the items, moved so that the
// top-left corner of their extent lies at grid point (0,0). Nothing for no items. 0, or the status
// after the message that says why (memory, the temporary file).
int FragmentLinesOfItems(const CPageItems& items, std::vector<std::string>* lines);

// The fragment's sections read into a circuit of their own (its items on section 0, page 0, where
// the fragment placed them). 0 with the circuit; kStatusComponentsMissing or another status of the
// circuit file's reader when they do not read (nothing said); kStatusAlreadyReported after the
// message that says why (memory, the temporary file).
int ReadFragmentLines(const std::vector<std::string>& lines, std::unique_ptr<CCTDoc>* circuit);

// The fragment's items pasted on the page with their corner at the grid point, copies selected in
// pasted, as the one undo step "Paste From Clipboard List" (new part names as for any paste). A
// fragment whose sections do not read, or that holds no item, is refused with a message naming the
// entry (nothing changes, no undo step). 0 or the reported status.
int PasteFragmentLines(CCTDoc& doc, int section, int page, int gridX, int gridY, const std::vector<std::string>& lines,
                       const std::string& entryName, CPageItems* pasted);
