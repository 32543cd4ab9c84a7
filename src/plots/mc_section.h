// The "Monte Carlo" sections of a circuit file: one per histogram of an analysis kind, in the order
// of the kind's list, each followed by the window's "Tools" and "AObject" sections as the file had
// them:
//     Analysis=Transient
//     Window Placement=... Font=... WinBackGround Color=... Select Color=... Anchor Color=...
//     Select Box Color=... Title=... AutoTitle=Yes ShowWin=True
//     BackGroundColor=#FFFFFF Grid Color=... Fore Color=... Shadow Color=...
//     GridSpacingX="1m" RangeLowX="0" RangeHighX="5m"      (only while X Auto is off)
//     AutoX=False BarCountX="11"
//     GridSpacingY=... RangeLowY=... RangeHighY=...         (only while Y Auto is off)
//     AutoY=True FormulaFormat=3 Format=3 ShowValues=True ShowHits=False Tracker Mouse=False
//     PMExpression=High_Y(V(OUT),1)
// The sections are carried as the file has them; when an analysis opens, those of its kind become
// its histograms, and a save (or the analysis closing) writes them back: a histogram that writes
// what it wrote when it was read leaves its sections as the file had them, byte for byte. Keys the
// histogram does not interpret (the case choice, the print preview) are kept and written again.
#pragma once
#include "circuit/circuit_doc.h"

#include <string>
#include <vector>

// What a histogram read from the file keeps of it.
struct CMCFileRecord {
    std::vector<CKeptSection> sections;     // its section as read, then the sections that followed it
    std::vector<std::string> linesAtRead;   // the lines the histogram wrote just after reading
    std::vector<std::string> otherKeys;     // key lines it does not interpret, in the file's order
    std::string printPreview;               // the "PrintPreview" value; "" none
};

// The histograms of the kind's sections, appended to the circuit's list of the kind over the
// analysis (their parent); while the analysis is open the kind's list is what a save writes. A value that does not read is reported ("Bad value in loading file ...")
// and leaves its default; a section whose "Analysis" names another kind, or none, makes nothing.
void ReadHistogramSections(CCTDoc& doc, int kind, CANDoc& analysis);
// The key lines of a histogram's section, "Analysis" first.
std::vector<std::string> HistogramSectionLines(const CMCDoc& histogram);
// The sections as they are with the histograms of every kind whose analysis is open or that has
// histograms: those of the kind replaced by the histograms' (worst-case gatherers left out). True
// when that changed them.
bool StoreHistogramSections(const CCTDoc& doc, std::vector<CKeptSection>& sections);
