// The comparison of a distortion numeric output with a reference copy of it (the same path plus
// ".Perf"), as batch runs with the performance check make it. Both files are read from their first
// line of column names on: lines that are equal pass, a pair of lines that both begin with "***"
// is passed over, and in a pair that differs every pair of numbers that differ in sign or by a
// relative difference of at least the tolerance is named ("THDV(%V/V) 2.5 vs 2.6").
#pragma once
#include <string>
#include <vector>

// labels: the column names of the output's kind (ColumnName of every column); a line of them
// only is a line of names. The difference text goes into log, "<circuit> generated an error."
// before the first; at most 20 differing lines are named. A file that cannot be opened, or that
// ends before the other, is reported through the message routine. Returns 0 when the files
// match, else 1.
int CompareNumericOutputFiles(const std::string& circuitName, const std::string& path, const std::string& reference,
                              const std::vector<std::string>& labels, double tolerance, std::string& log);
