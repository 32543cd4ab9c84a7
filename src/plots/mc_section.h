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
//     TempCase=2 Run=-1 SteppingCase 0=1                     (the case choice, each when not 0)
//     PMExpression=High_Y(V(OUT),1)
// Older versions hold less, or hold it in another form (each version reads and writes its own):
//   below 11.00 no "WinID", "BarCountX", "Tracker Mouse" nor "SteppingCase n"; below 10.00 no Y
//   axis, "FormulaFormat", "Anchor Color" nor "DCVar2Case", and the X keys without their letter
//   ("GridSpacing", "RangeLow", "RangeHigh", "Auto"); below 9.00 no "Run"; below 8.00 no X keys
//   and no "ShowWin", but "Intervals=11"; below 6.00 no "Select Color" nor "Select Box Color".
//   Before 7.00 the expression is a function record: "Function=High_Y", "Expression=V(OUT)",
//   "Boolean=1", "Arg 0=1" ... (a record without "Function" names the expression itself); up to
//   9.00 the expression names the start of a transient run TMIN.
//   A file below 9.00 holds at most 10 histograms of a kind, below 10.00 at most 20.
// The case choice: a key left out is the first value of its quantity, -1 is "All"; the Monte Carlo
// case is the histogram's own X and is never written ("MCCase" is passed over).
// The sections are carried as the file has them; when an analysis opens, those of its kind become
// its histograms, and a save (or the analysis closing) writes them back: a histogram that writes
// what it wrote when it was read leaves its sections as the file had them, byte for byte. Keys the
// histogram does not interpret (the print preview, keys of other windows' sections) are kept and
// written again; keys it knows that the file's version does not hold are passed over.
#pragma once
#include "circuit/circuit_doc.h"

#include <cstdint>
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
// The key lines of a histogram's section, "Analysis" first, as this program's version writes them,
// or as an older version does.
std::vector<std::string> HistogramSectionLines(const CMCDoc& histogram);
std::vector<std::string> HistogramSectionLines(const CMCDoc& histogram, uint32_t version);
// The sections as they are with the histograms of every kind whose analysis is open or that has
// histograms: those of the kind replaced by the histograms' (worst-case gatherers left out). True
// when that changed them.
bool StoreHistogramSections(const CCTDoc& doc, std::vector<CKeptSection>& sections);
// The sections as a file of the version holds them (the circuit writer's copy): each "Monte Carlo"
// section in that version's form (one in the form of another version, as read from an older file,
// read in its form and written again), and of each analysis kind no more histograms than the
// version holds, those beyond left out with their window's sections.
void AdaptHistogramSections(const CCTDoc& doc, std::vector<CKeptSection>& sections, uint32_t version);
