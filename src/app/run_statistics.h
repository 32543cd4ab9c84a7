// The line builders of the Statistics dialog that read a run and its analysis: each appends its
// lines ("Run Time = %g Seconds", "Analog Nodes = %s" ...), numbers grouped by thousands.
#pragma once
#include <string>
#include <vector>

class CG2DDoc;
class CThread;

// Formats and appends one line.
void AddStatLine(std::vector<std::string>& lines, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The number with a "," every three digits.
std::string GroupedCount(long long value);

// The analysis's last run time.
void AddTimeStatistics(std::vector<std::string>& lines, const CG2DDoc& document);
// The run's analog nodes (run may be null: no node line), then the iterations, rejected and
// accepted solutions of the analysis's transient cases.
void AddNodeStatistics(std::vector<std::string>& lines, const CThread* run, const CG2DDoc& document);
// The points of the last branch of the first analog plot, each plot's point count by its Y
// expression, and their total.
void AddWaveformStatistics(std::vector<std::string>& lines, const CG2DDoc& document);
