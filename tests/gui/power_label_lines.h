// What the window tests read of the run values shown on a schematic page.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

// The number a shown value begins with.
inline double ShownValueNumber(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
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
