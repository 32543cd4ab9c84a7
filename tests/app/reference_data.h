// The fixture files of the batch tests (data/<folder>) and the reference numbers of a reference
// simulator kept beside them: '*' lines are the reference's header (the command that printed it),
// every other line a row of numbers.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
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

} // namespace referencedata
