// The "Measurement Values" sections of a numeric output.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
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

// The measure of every case file prefix1 .. prefix<cases> (Monte Carlo runs write one a case) in a
// run of steps stepping cases, each of which adds its section to every case file: per stepping
// case the values in case order, each file read with read. A file without its steps sections or
// one of them without the measure is a failure, and the values read before it are given.
inline std::vector<std::vector<double>> SteppedCaseMeasures(const std::function<std::string(const std::string&)>& read,
                                                            const std::string& prefix, int cases, int steps,
                                                            const std::string& name)
{
    std::vector<std::vector<double>> values(static_cast<size_t>(steps));
    for (int index = 1; index <= cases; ++index) {
        const std::string file = prefix + std::to_string(index);
        const std::string text = read(file);
        const auto sections = MeasureSections(text);
        bool complete = sections.size() == static_cast<size_t>(steps);
        for (size_t step = 0; complete && step < sections.size(); ++step)
            complete = sections[step].find(name) != sections[step].end();
        if (!complete) {
            ADD_FAILURE() << file << " has no " << steps << " measures " << name << ":\n" << text.substr(0, 2000);
            return values;
        }
        for (size_t step = 0; step < sections.size(); ++step)
            values[step].push_back(std::stod(sections[step].find(name)->second));
    }
    return values;
}

// The measure of every case file of a run without stepping, in case order.
inline std::vector<double> CaseMeasures(const std::function<std::string(const std::string&)>& read,
                                        const std::string& prefix, int cases, const std::string& name)
{
    return SteppedCaseMeasures(read, prefix, cases, 1, name).front();
}

// The mean and the sample standard deviation of values.
struct CaseMoments {
    double mean = 0.0;
    double deviation = 0.0;
};
inline CaseMoments MomentsOf(const std::vector<double>& values)
{
    CaseMoments moments;
    if (values.empty())
        return moments;
    for (const double value : values)
        moments.mean += value;
    moments.mean /= static_cast<double>(values.size());
    if (values.size() < 2)
        return moments;
    double sum = 0.0;
    for (const double value : values)
        sum += (value - moments.mean) * (value - moments.mean);
    moments.deviation = std::sqrt(sum / static_cast<double>(values.size() - 1));
    return moments;
}

} // namespace measuresections
