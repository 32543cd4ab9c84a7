// The keys of a 2D analysis window's section ("Transient", "AC" ...) that hold how the window shows
// its plots and what its numeric output holds: the View and tracker options, the cursor options,
// the stability margin displays and the mode a run ends in; the colours and pens of the grid, the
// graph background and the baseline; the static grids, the scaling switches and the grid counts;
// the numeric output's sections, layout, range, file name, header and delimiter.
#pragma once
#include <string>
#include <vector>

class CG2DDoc;
struct CCurveStyle;

// Brings the keys of the section's lines to what the document of the kind holds (a line that reads
// as the held value stays as written; a value equal to what the key's absence reads as adds no line).
void StoreWindowDisplayKeys(std::vector<std::string>& lines, const CG2DDoc& doc, int kind);
// Reads one key line of the section into the document; false for a key of none of these.
bool ApplyWindowDisplayKey(CG2DDoc& doc, int kind, const std::string& key, const std::string& value);

// The curve style keys of a plot row's WaveForm section ("DPS", "CS", "Line Color", "Text Color",
// "Pattern", "Rainbow", "LWdth"), brought to the row's style; a value a row without the key reads
// as (the style of a new row) adds no line.
void StoreCurveStyleKeys(std::vector<std::string>& lines, const CCurveStyle& style);
// Reads one of them into the style; false for another key.
bool ApplyCurveStyleKey(CCurveStyle& style, const std::string& key, const std::string& value);
