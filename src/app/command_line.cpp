#include "app/command_line.h"

#include "platform/folders.h"
#include "support/char_class.h"
#include "support/verbose_log.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

struct SwitchForm {
    const char* name;
    bool takesValue;  // the value follows the name in the same argument ("/ROOT:folder")
};

// Every switch the program knows, in one place.
constexpr SwitchForm kSwitches[] = {
    {"/NOLOGO", false},
    {"/DEBUG", false},
    {"/DEBUGEND", false},
    {"/ROOT:", true},
    // start-up and batch-run switches
    {"/PROBE", false},
    {"/SAVE", false},
    {"/QUIET", false},
    {"/PC", false},
    {"/PA", false},
    {"/P", false},
    {"/S", false},
    {"/SVI", false},
    {"/R", false},
    {"/DEMO", false},
    {"/UseCurrentExe", false},
    // analyses
    {"/T", false},
    {"/A", false},
    {"/D", false},
    {"/HD", false},
    {"/ID", false},
    {"/STABILITY", false},
    {"/DYNAMIC_AC", false},
    {"/DYNAMIC_DC", false},
};

} // namespace

bool IsCommandLineSwitch(const std::string& argument)
{
    for (const SwitchForm& form : kSwitches) {
        const size_t n = std::strlen(form.name);
        if (form.takesValue ? strncasecmp(argument.c_str(), form.name, n) == 0
                            : strcasecmp(argument.c_str(), form.name) == 0)
            return true;
    }
    return false;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        if (IsCommandLineSwitch(argument)) {
            line += argument;
            continue;
        }
        // A file name cannot hold a double quote on the program's command line; drop any.
        line += '"';
        for (char c : argument)
            if (c != '"')
                line += c;
        line += '"';
    }
    return line;
}

int FindCommandLineSwitch(const char* commandLine, const char* name, char* value, int size)
{
    if (value && size > 0)
        value[0] = 0;
    if (!commandLine || !name || !*name)
        return -1;
    const size_t n = std::strlen(name);
    bool quoted = false;
    for (const char* p = commandLine; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || strncasecmp(p, name, n) != 0)
            continue;
        if (value && size > 0) {
            const char* v = p + n;
            int i = 0;
            if (*v == '"') {
                for (++v; *v && *v != '"' && i < size - 1; ++v)
                    value[i++] = *v;
            } else {
                for (; *v && !HasClass(*v, CC_SPACE) && i < size - 1; ++v)
                    value[i++] = *v;
            }
            value[i] = 0;
        }
        return static_cast<int>(p - commandLine);
    }
    return -1;
}

void InitProgramFolders(const char* commandLine)
{
    char folder[4096];
    if (FindCommandLineSwitch(commandLine, "/ROOT:", folder, sizeof folder) >= 0 && folder[0])
        SetRootFolder(folder);
}

void VerboseInit(const char* commandLine)
{
    LogLevel = 0;
    InitProgramFolders(commandLine);
    if (FindCommandLineSwitch(commandLine, "/DEBUG") >= 0)
        LogLevel = 1;
    if (FindCommandLineSwitch(commandLine, "/DEBUGEND") >= 0)
        LogLevel = 2;
    if (LogLevel != 0)
        VerboseStart();
}

namespace {

bool IsBlank(char c)
{
    return c == ' ';
}

void TrimBlanks(std::string& line, size_t* leadingRemoved = nullptr)
{
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) {
        if (leadingRemoved)
            *leadingRemoved = line.size();
        line.clear();
        return;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, first);
    if (leadingRemoved)
        *leadingRemoved = first;
}

// A switch ends at the end of the line, a blank, a double quote, '/' or '='.
bool EndsSwitchWord(char c)
{
    return c == 0 || IsBlank(c) || c == '"' || c == '/' || c == '=';
}

} // namespace

int FindCommandLineSwitch(std::string& line, const char* name, std::string* value)
{
    if (value)
        value->clear();
    if (!name || !*name)
        return -1;
    const size_t n = std::strlen(name);
    size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] == '"') {
            const size_t close = line.find('"', pos + 1);
            if (close == std::string::npos)
                return -1;
            pos = close + 1;
            continue;
        }
        if (line.size() - pos >= n && strncasecmp(line.c_str() + pos, name, n) == 0 &&
            EndsSwitchWord(line.c_str()[pos + n])) {
            // The word that starts here (after its '/') must be exactly the switch.
            size_t end = pos + 1;
            while (end < line.size() && !EndsSwitchWord(line[end]))
                ++end;
            if (end - pos == n)
                break;
        }
        ++pos;
    }
    if (pos >= line.size())
        return -1;
    line.erase(pos, n);
    if (value) {
        size_t q = pos;
        while (q < line.size() && IsBlank(line[q]))
            ++q;
        if (q < line.size() && line[q] == '"') {
            const size_t close = line.find('"', q + 1);
            if (close != std::string::npos) {
                *value = line.substr(q + 1, close - q - 1);
                line.erase(pos, close + 1 - pos);
            }
        }
    }
    size_t leading = 0;
    TrimBlanks(line, &leading);
    pos = pos > leading ? pos - leading : 0;
    return static_cast<int>(std::min(pos, line.size()));
}

int FindLetterSwitch(std::string& line, char letter)
{
    const char name[3] = {'/', letter, 0};
    return FindCommandLineSwitch(line, name);
}

std::string GetSwitchText(std::string& line, const char* name, const char* defaultText)
{
    const int found = FindCommandLineSwitch(line, name);
    if (found < 0)
        return defaultText ? defaultText : "";
    size_t i = static_cast<size_t>(found);
    while (i < line.size() && HasClass(line[i], CC_SPACE))
        line[i++] = ' ';
    if (i < line.size() && line[i] == '=')
        line[i++] = ' ';
    while (i < line.size() && HasClass(line[i], CC_SPACE))
        line[i++] = ' ';
    const size_t start = i;
    while (i < line.size() && !HasClass(line[i], CC_SPACE))
        ++i;
    std::string word = line.substr(start, i - start);
    line.replace(start, i - start, i - start, ' ');
    TrimBlanks(line);
    return word;
}

std::string GetSwitchName(std::string& line, const char* name)
{
    std::string rest = line;
    const int found = FindCommandLineSwitch(rest, name);
    if (found < 0)
        return std::string();
    size_t i = static_cast<size_t>(found);
    while (i < rest.size() && HasClass(rest[i], CC_SPACE))
        ++i;
    if (i < rest.size() && rest[i] == '=')
        ++i;
    while (i < rest.size() && HasClass(rest[i], CC_SPACE))
        ++i;
    const size_t close = i < rest.size() && rest[i] == '"' ? rest.find('"', i + 1) : std::string::npos;
    if (close == std::string::npos)
        return GetSwitchText(line, name, "");
    std::string quoted = rest.substr(i + 1, close - i - 1);
    rest.erase(static_cast<size_t>(found), close + 1 - static_cast<size_t>(found));
    TrimBlanks(rest);
    line = rest;
    return quoted;
}

std::string SplitCommandLine(std::string& line)
{
    std::string name;
    bool quoted = false;
    bool bracket = false;
    size_t first = std::string::npos;
    size_t last = 0;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A '/' right after characters of the name is a folder separator of it ("<DIR>/x.cir").
        const bool glued = !name.empty() && i > 0 && !IsBlank(line[i - 1]);
        if (c == '/' && !quoted && !bracket && !glued) {
            while (i < line.size() && !IsBlank(line[i]))
                ++i;
            continue;
        }
        if (c == '"' && !bracket) {
            quoted = !quoted;
        } else if (IsBlank(c) && !quoted && !bracket) {
            if (!name.empty())
                break;
            ++i;
            continue;
        } else {
            if (c == '<' && !quoted)
                bracket = true;
            else if (c == '>' && bracket)
                bracket = false;
            name += c;
        }
        // The quotes of the name go out of the line with it.
        if (first == std::string::npos)
            first = i;
        last = i;
        ++i;
    }
    if (first != std::string::npos)
        line.erase(first, last + 1 - first);
    TrimBlanks(line);
    return name;
}

void BlankWhiteSpace(std::string& line)
{
    for (char& c : line)
        if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            c = ' ';
}

int AnalysisFromSwitch(std::string& line)
{
    struct Row {
        const char* name;
        int analysis;
    };
    // Search order; the first present in priority order wins.
    static constexpr Row kSearch[] = {
        {"/T", kAnalysisTransient},        {"/A", kAnalysisAC},
        {"/D", kAnalysisDC},               {"/DYNAMIC_DC", kAnalysisDynamicDC},
        {"/DYNAMIC_AC", kAnalysisDynamicAC}, {"/HD", kAnalysisHarmonicDistortion},
        {"/ID", kAnalysisIntermodulation}, {"/STABILITY", kAnalysisStability},
    };
    static constexpr int kPriority[] = {kAnalysisStability, kAnalysisIntermodulation,
                                        kAnalysisHarmonicDistortion, kAnalysisDynamicAC,
                                        kAnalysisDynamicDC, kAnalysisDC, kAnalysisAC,
                                        kAnalysisTransient};
    bool present[10] = {};
    for (const Row& row : kSearch)
        if (FindCommandLineSwitch(line, row.name) >= 0)
            present[row.analysis] = true;
    for (int analysis : kPriority)
        if (present[analysis])
            return analysis;
    return -1;
}
