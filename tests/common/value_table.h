// The "Waveform Values" tables of a numeric output read back as numbers, for tests that check what a
// run printed.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace valuetable {

// One table: its column headers and its rows of numbers.
struct ValueTable {
    std::vector<std::string> headers;
    std::vector<std::vector<double>> rows;
    std::vector<std::vector<std::string>> texts;   // every cell as printed
    int Column(const std::string& header) const
    {
        for (size_t i = 0; i < headers.size(); ++i)
            if (headers[i] == header)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<double> Values(const std::string& header) const
    {
        std::vector<double> values;
        const int column = Column(header);
        if (column >= 0)
            for (const std::vector<double>& row : rows)
                values.push_back(row[static_cast<size_t>(column)]);
        return values;
    }
    // The cells of a column as printed (digital columns print state letters).
    std::vector<std::string> Texts(const std::string& header) const
    {
        std::vector<std::string> cells;
        const int column = Column(header);
        if (column >= 0)
            for (const std::vector<std::string>& row : texts)
                cells.push_back(row[static_cast<size_t>(column)]);
        return cells;
    }
};

// The blank-separated words of a line.
inline std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Every table after a "Waveform Values" title: a header line, a units line, rows up to a blank
// line. A row that does not read as numbers ends the parse with the tables read before its own; a
// cell that is one digital state letter (R, F, X, Z, ?) reads as NaN and keeps its text.
inline std::vector<ValueTable> ParseTables(const std::string& report)
{
    std::vector<ValueTable> tables;
    const std::string title = "Waveform Values\n===============\n";
    for (size_t at = report.find(title); at != std::string::npos; at = report.find(title, at + 1)) {
        std::istringstream in(report.substr(at + title.size()));
        std::string line;
        ValueTable table;
        std::getline(in, line);
        table.headers = Words(line);
        std::getline(in, line);   // units
        while (std::getline(in, line) && !Words(line).empty()) {
            std::vector<double> row;
            const std::vector<std::string> words = Words(line);
            for (const std::string& word : words) {
                if (word.size() == 1 && std::string("RFXZ?").find(word[0]) != std::string::npos) {
                    row.push_back(std::nan(""));
                    continue;
                }
                char* end = nullptr;
                const double value = std::strtod(word.c_str(), &end);
                if (end == word.c_str() || *end != 0)
                    return tables;
                row.push_back(value);
            }
            if (row.size() != table.headers.size())
                return tables;
            table.rows.push_back(row);
            table.texts.push_back(words);
        }
        tables.push_back(table);
    }
    return tables;
}

// The first table; an empty one when there is none or a row of it does not read as numbers.
inline ValueTable ParseWaveformValues(const std::string& report)
{
    std::vector<ValueTable> tables = ParseTables(report);
    return tables.empty() ? ValueTable{} : tables.front();
}

// The (first column, second column) points of the first table (a transient's (t, V) rows), of a
// numeric output file as it is written (CR LF line ends).
inline std::vector<std::pair<double, double>> FirstCurve(std::string report)
{
    report.erase(std::remove(report.begin(), report.end(), '\r'), report.end());
    std::vector<std::pair<double, double>> points;
    for (const std::vector<double>& row : ParseWaveformValues(report).rows)
        if (row.size() >= 2)
            points.emplace_back(row[0], row[1]);
    return points;
}

// The value of a column in the row whose first column is x (within 1e-13); NaN when no row is
// there, which fails any comparison it meets.
inline double ValueAt(const ValueTable& table, double x, size_t column)
{
    for (const std::vector<double>& row : table.rows)
        if (std::abs(row[0] - x) < 1e-13 && column < row.size())
            return row[column];
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace valuetable
