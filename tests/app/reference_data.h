// The fixture files of the batch tests (data/<folder>) and the reference numbers of a reference
// simulator kept beside them: '*' lines are the reference's header (the command that printed it),
// every other line a row of numbers.
#pragma once
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace referencedata {

inline std::string DataText(const std::string& folder, const std::string& name)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/" + folder + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << folder << "/" << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::vector<double>> Reference(const std::string& folder, const std::string& name)
{
    std::vector<std::vector<double>> rows;
    std::istringstream lines(DataText(folder, name));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '*')
            continue;
        std::istringstream words(line);
        std::vector<double> row;
        for (double value = 0; words >> value;)
            row.push_back(value);
        rows.push_back(row);
    }
    return rows;
}

// The "name value" rows of a reference file, by name as written.
inline std::map<std::string, double> NamedReference(const std::string& folder, const std::string& name)
{
    std::map<std::string, double> values;
    std::istringstream lines(DataText(folder, name));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '*')
            continue;
        std::istringstream words(line);
        std::string key;
        double value = 0.0;
        words >> key >> value;
        values[key] = value;
    }
    return values;
}

// Every printed value of ours within fraction of its column's swing in the reference, at the
// reference's times (the rows line up: each time within timeTolerance); the reference's columns are
// time, then the values in the order of ours.
inline void ExpectFollows(const valuetable::ValueTable& ours, const std::vector<std::vector<double>>& reference,
                          double fraction, double timeTolerance)
{
    ASSERT_FALSE(reference.empty());
    ASSERT_GE(ours.rows.size(), reference.size());
    for (size_t c = 1; c < reference[0].size(); ++c) {
        double low = reference[0][c], high = low;
        for (const std::vector<double>& row : reference) {
            low = std::min(low, row[c]);
            high = std::max(high, row[c]);
        }
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_NEAR(ours.rows[i][0], reference[i][0], timeTolerance);
            EXPECT_NEAR(ours.rows[i][c], reference[i][c], fraction * (high - low))
                << ours.headers[c] << " at " << reference[i][0];
        }
    }
}

} // namespace referencedata
