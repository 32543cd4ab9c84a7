// The "Measurements" sections of a circuit file: one per analysis kind whose measurement set
// (plots/measurements_data.h) holds anything, with the set's options, the bar's placement and
// sizes, its waveforms with their widths and, per function row, the arguments of its cells:
//     Analysis=Transient
//     ShowBar=True ... MeasureFileName
//     Waveform[0]=V(OUT)
//     Width[0]=100
//     PF[0]=Rise_Time
//     params[0]=1,1,0.2,0.8
// Keys are read without case; indexed keys may come in any order and with gaps.
#pragma once
#include <string>
#include <vector>

class CCTDoc;
class CMeasurementsData;
struct CKeptSection;

// Reads the sections of the kind among sections into set. A section whose "Analysis" names no
// analysis kind of the document changes nothing; keys before its first valid "Analysis" are
// ignored. At the end of the section the rectangle of a placement off the screen's top or left is
// put back at (20, 20, 220, 220), and a set with functions and waveforms gets its matrix made
// functions x waveforms (functions without a name dropped with their rows); without both, the
// lists and the matrix are emptied.
void ReadMeasurementsSections(const CCTDoc& doc, const std::vector<CKeptSection>& sections, int kind,
                              CMeasurementsData& set);
// The section's key lines for the set of the kind, "Analysis" first; none when the set holds
// nothing or the kind has no name.
std::vector<std::string> MeasurementsSectionLines(const CMeasurementsData& set, int kind);
// The sections as they are once the measurement sets that the document's analysis documents read
// are stored in them: a set that did not change since it was read leaves its section as it is.
void StoreMeasurementsSections(const CCTDoc& doc, std::vector<CKeptSection>& sections);
