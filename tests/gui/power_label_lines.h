// What the window tests read of the run values shown on a schematic page.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

// The number a shown value begins with.
inline double ShownValueNumber(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// The two numbers of a complex value's label ("m,p": magnitude and phase by the display choices);
// NaN for a number the text does not hold.
struct CAcValue {
    double first = std::nan("");
    double second = std::nan("");
};
inline CAcValue ParseAcValue(const std::string& text)
{
    CAcValue value;
    char* end = nullptr;
    value.first = std::strtod(text.c_str(), &end);
    if (end && *end == ',')
        value.second = std::strtod(end + 1, nullptr);
    return value;
}

// The lines of a power label: "pg=...", "pd=...", "ps=..." by their first word, and the condition
// (the line without '=') as "condition".
inline std::map<std::string, std::string> PowerLabelLines(const std::string& text)
{
    std::map<std::string, std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t equal = line.find('=');
        lines[equal == std::string::npos ? "condition" : line.substr(0, equal)] =
            equal == std::string::npos ? line : line.substr(equal + 1);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}
