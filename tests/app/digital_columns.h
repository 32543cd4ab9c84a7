// Reading the digital columns of a printed table (D(node) cells hold state letters).
#pragma once
#include "../common/value_table.h"

#include <cmath>
#include <string>
#include <vector>

namespace digitalcolumns {

// A printed digital cell is its state letter ('?' for anything else).
inline char Letter(const std::string& cell) { return cell.size() == 1 ? cell[0] : '?'; }

// The changes of a printed column as "time(ns)letter" words, from its first row on.
inline std::string Changes(const valuetable::ValueTable& table, const std::string& column)
{
    const std::vector<double> times = table.Values("T");
    const std::vector<std::string> values = table.Texts(column);
    std::string text;
    char last = 0;
    for (size_t i = 0; i < values.size() && i < times.size(); ++i) {
        const char letter = Letter(values[i]);
        if (letter == last)
            continue;
        last = letter;
        if (!text.empty())
            text += ' ';
        text += std::to_string(std::lround(times[i] * 1e9)) + letter;
    }
    return text;
}

} // namespace digitalcolumns
