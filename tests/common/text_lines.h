// Texts as lines: a text split into its lines, and LF line ends made CR LF.
#pragma once
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text with every LF preceded by a CR, as the program writes its files.
inline std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
