#include "results/distortion_compare.h"

#include "support/number_text.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <strings.h>

namespace {

constexpr int kLineSize = 2500;
constexpr int kMostDifferences = 20;

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

bool IsLabelLine(const std::string& line, const std::vector<std::string>& labels)
{
    const std::vector<std::string> words = Words(line);
    return !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](const std::string& label) { return strcasecmp(label.c_str(), word.c_str()) == 0; });
    });
}

// The number a word of the tables spells ("3.5m", "-1.2E-3"), false for any other word.
bool WordNumber(const std::string& word, double& value)
{
    const unsigned char first = static_cast<unsigned char>(word[0]);
    if (!std::isdigit(first) && first != '-' && first != '+' && first != '.')
        return false;
    int error = 0;
    value = StrToValue(word.c_str(), &error, nullptr, nullptr);
    return error == 0;
}

// The lines of a differing pair whose numbers differ beyond the tolerance, each "<name><unit> a vs b".
std::string NumberDifferences(const std::string& line, const std::string& other, const std::string& names,
                              const std::string& units, double tolerance)
{
    const std::vector<std::string> a = Words(line), b = Words(other), n = Words(names), u = Words(units);
    std::string text;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        double x = 0.0, y = 0.0;
        if (!WordNumber(a[i], x) || !WordNumber(b[i], y) || x == y)
            continue;
        const bool opposite = (x < 0.0 && y > 0.0) || (x > 0.0 && y < 0.0);
        if (!opposite && !(std::fabs(x - y) / std::max(std::fabs(x), std::fabs(y)) >= tolerance))
            continue;
        if (!text.empty())
            text += "\n";
        text += (i < n.size() ? n[i] : std::string()) + (i < u.size() ? u[i] : std::string()) + " " + a[i] + " vs " +
                b[i];
    }
    return text;
}

// Reads the next line of the file that is neither empty nor a comment; false at its end.
bool NextLine(CTextFile& file, std::string& line)
{
    char buffer[kLineSize];
    if (file.ReadDataLine(buffer, kLineSize, 1) != 0 || buffer[0] == 0)
        return false;
    line = buffer;
    return true;
}

} // namespace

int CompareNumericOutputFiles(const std::string& circuitName, const std::string& path, const std::string& reference,
                              const std::vector<std::string>& labels, double tolerance, std::string& log)
{
    CTextFile files[2];
    const std::string* paths[2] = {&path, &reference};
    for (int i = 0; i < 2; ++i)
        if (const int failed = files[i].OpenSource(paths[i]->c_str(), kRangeWholeFile)) {
            WaitDialog(nullptr, 0, "E", failed, paths[i]->c_str());
            return 1;
        }
    // Both files from their first line of column names on.
    std::string lines[2];
    bool more[2];
    for (int i = 0; i < 2; ++i)
        while ((more[i] = NextLine(files[i], lines[i])) && !IsLabelLine(lines[i], labels)) {
        }
    int result = 0;
    int differences = 0;
    // The first lines that are equal in both files name the columns and give their units; the
    // line of names found above is the first when the two agree.
    std::string names, units;
    int known = 0;
    if (more[0] && more[1] && lines[0] == lines[1]) {
        names = lines[0];
        known = 1;
    }
    while (more[0] && more[1] && differences < kMostDifferences) {
        more[0] = NextLine(files[0], lines[0]);
        more[1] = NextLine(files[1], lines[1]);
        if (!more[0] || !more[1])
            break;
        const std::string& line = lines[0];
        const std::string& other = lines[1];
        if (line.rfind("***", 0) == 0 && other.rfind("***", 0) == 0)
            continue;
        if (line == other) {
            if (known < 2)
                (known++ == 0 ? names : units) = line;
            continue;
        }
        const std::string text =
            known >= 2 ? NumberDifferences(line, other, names, units, tolerance) : line + "\n" + other;
        if (text.empty())
            continue;
        log += differences++ == 0 ? circuitName + " generated an error.\n" + text + "\n" : text + "\n";
        result = 1;
    }
    if (differences < kMostDifferences && more[0] != more[1]) {
        MessagePrintf(nullptr, 0, "%%EFiles don't match %s %s", more[0] ? lines[0].c_str() : "",
                      more[1] ? lines[1].c_str() : "");
        result = 1;
    }
    return result;
}
