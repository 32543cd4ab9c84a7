// The statistics file of a Monte Carlo histogram (the window's Statistics command): beside the
// circuit, its name with the analysis letter and "MC" ("divider.TMC" for a transient), holding the
// numeric output's title lines, "<n> Runs", the summary of the plotted quantity (its text, then
// " Low=... Mean=... High=... Standard Deviation=..." in the histogram's value format, the
// population standard deviation) and one line per value: its number left-aligned in the width of
// the largest, the numeric output's separator, the value and the run label of its case
// ("Case=3").
#pragma once
#include <string>

class CMCDoc;
class CG2DDoc;

// The file's text for the histogram of the analysis.
std::string MonteCarloStatisticsText(const CMCDoc& histogram, const CG2DDoc& analysis);
// Writes the file; its path into path. 0, or the status of a refusal already shown (a histogram
// without values, a file that cannot be written).
int WriteMonteCarloStatistics(const CMCDoc& histogram, const CG2DDoc& analysis, std::string& path);
