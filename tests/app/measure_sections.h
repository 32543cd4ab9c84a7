// The "Measurement Values" sections of a numeric output.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace measuresections {

// The rows of every "Measurement Values" section of a numeric output, section by section: name ->
// value text.
inline std::vector<std::map<std::string, std::string>> MeasureSections(const std::string& output)
{
    std::vector<std::map<std::string, std::string>> sections;
    std::istringstream lines(output);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Measurement Values") {
            sections.emplace_back();
            inside = true;
            continue;
        }
        if (!inside || line.rfind("==", 0) == 0 || line == ".Measure")
            continue;
        if (line.empty()) {
            inside = false;
            continue;
        }
        const size_t blank = line.rfind(' ');
        sections.back()[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return sections;
}

// The same with each value read as a number ("Error" reads as 0).
inline std::vector<std::map<std::string, double>> MeasureNumbers(const std::string& output)
{
    std::vector<std::map<std::string, double>> numbers;
    for (const std::map<std::string, std::string>& section : MeasureSections(output)) {
        numbers.emplace_back();
        for (const auto& [name, value] : section)
            numbers.back()[name] = std::atof(value.c_str());
    }
    return numbers;
}

} // namespace measuresections
