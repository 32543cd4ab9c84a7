#include "app/options_statement_writer.h"

#include "netlist/global_settings.h"
#include "netlist/option_table.h"
#include "support/number_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include <strings.h>

namespace {

std::string Trimmed(const std::string& line)
{
    size_t begin = 0;
    while (begin < line.size() && std::isspace(static_cast<unsigned char>(line[begin])))
        ++begin;
    size_t end = line.size();
    while (end > begin && std::isspace(static_cast<unsigned char>(line[end - 1])))
        --end;
    return line.substr(begin, end - begin);
}

// Whether the trimmed line begins with the keyword as a whole word (any case).
bool StartsWithWord(const std::string& line, const char* keyword)
{
    const size_t n = std::strlen(keyword);
    if (line.size() < n || strncasecmp(line.c_str(), keyword, n) != 0)
        return false;
    return line.size() == n || std::isspace(static_cast<unsigned char>(line[n]));
}

std::string Formatted(const char* format, const char* key, double value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, key, value);
    return buffer;
}

} // namespace

std::string BuildOptionsStatement(const CRunOptions& options, int method, int width)
{
    std::vector<std::string> words = {".OPTIONS", "ACCT", "LIST", "OPTS"};
    const auto rows = OptionTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        const OptionRow& row = rows[i];
        const std::string key = row.keyword;
        if (row.realSlot) {
            const double value = options.*row.realSlot;
            if ((key == "DEFAD" || key == "DEFAS") && value == 0.0)
                continue;
            std::string text = GlobalSettingText(static_cast<int>(i));
            if (text.empty())
                text = row.standardDefault;
            if (StrToValue(text.c_str(), nullptr, nullptr, nullptr) != value)
                words.push_back(Formatted("%s=%g", key.c_str(), value));
            else
                words.push_back(key + "=" + text);
            continue;
        }
        const int value = options.*row.intSlot;
        switch (row.type) {
        case OptionType::kFlag:
            if (value)
                words.push_back(key);
            break;
        case OptionType::kSwitch: words.push_back(value ? key : key + "=0"); break;
        default: words.push_back(key + "=" + std::to_string(value)); break;
        }
    }
    words.push_back(std::string("METHOD=") + IntegrationMethodName(method));

    std::string statement;
    size_t lineLength = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (i == 0) {
            statement = word;
            lineLength = word.size();
        } else if (width > 0 && lineLength + 1 + word.size() > static_cast<size_t>(width)) {
            statement += "\n+ " + word;
            lineLength = 2 + word.size();
        } else {
            statement += " " + word;
            lineLength += 1 + word.size();
        }
    }
    return statement;
}

std::string ReplaceOptionsStatements(const std::string& text, const std::string& statement, bool* found)
{
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    std::vector<std::string> kept;
    long place = -1;
    int depth = 0;
    bool dropping = false;
    for (const std::string& line : lines) {
        const std::string trimmed = Trimmed(line);
        if (dropping && !trimmed.empty() && trimmed.front() == '+')
            continue;
        dropping = false;
        if (StartsWithWord(trimmed, ".SUBCKT"))
            ++depth;
        else if (StartsWithWord(trimmed, ".ENDS") && depth > 0)
            --depth;
        else if (depth == 0 && StartsWithWord(trimmed, ".OPTIONS")) {
            if (place < 0)
                place = static_cast<long>(kept.size());
            dropping = true;
            continue;
        }
        kept.push_back(line);
    }
    if (found)
        *found = place >= 0;
    if (place < 0) {
        place = static_cast<long>(kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            if (StartsWithWord(Trimmed(kept[i]), ".END"))
                place = static_cast<long>(i);
    }
    std::string result;
    for (size_t i = 0; i <= kept.size(); ++i) {
        if (static_cast<long>(i) == place)
            result += statement + "\n";
        if (i < kept.size())
            result += kept[i] + "\n";
    }
    return result;
}
