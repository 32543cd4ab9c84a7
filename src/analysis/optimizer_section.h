// The optimizer set-up of an analysis as its circuit's file keeps it: read from the carried
// "Optimize" sections, and stored back as the section of that analysis when the set-up was edited
// (a set-up that reads back as it was read leaves the sections, and so the file, as they were).
#pragma once
#include "analysis/optimizer_setup.h"
#include "support/num_format.h"

#include <string>
#include <vector>

class CCTDoc;

// The set-up of the analysis kind (0 transient, 1 AC, 2 DC ...) from the circuit's sections.
void LoadOptimizeSetUp(const CCTDoc& circuit, int kind, COptimizeData& data);
// The lines of the kind's section as the program's file version writes them (with the set-up's
// format).
std::vector<std::string> OptimizeSectionLines(const COptimizeData& data, int kind);
// Stores the set-up as the kind's "Optimize" section, written for the program's file version: the
// section that names the kind alone is rewritten, the kind's keys of a section that names several
// kinds go to a section of their own, else the section is added. True, and the circuit marked
// changed, when the sections changed.
bool StoreOptimizeSetUp(CCTDoc& circuit, int kind, const COptimizeData& data);
// The number format of the set-up's section, or the fallback when the section gives none.
CNumFormat OptimizerFormatOf(const COptimizeData& data, const CNumFormat& fallback);
