/*
 * Turns worst-case options and tolerance sets into "key=value" lines and reads such lines back.
 * Two tables, one of number formats and one of flags, tie each key to its member, so writer and
 * reader use the same spellings and order. The file version decides which keys are written and
 * whether flag keys are read. Both readers keep a current target that earlier lines have chosen,
 * so the order of lines carries meaning. Keys, names and column texts are compared without case.
 */
#include "analysis/worst_case_options.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <strings.h>

namespace {

// One format's dialog button, file key and default text. The row's index is also its index in
// CWCToleranceList::formats, so the table has to stay in the order of CWCFormatIndex.
struct CFormatRow {
    int button;
    const char* key;
    const char* defaultText;
};
constexpr CFormatRow kFormatRows[kWcFormatCount] = {
    {11542, "FMT_Nominal", "3"},   {11544, "FMT_TOLERANCES", "2F"}, {11546, "FMT_PARAMETER", "3"},
    {11548, "FMT_VARIANCES", "3E"}, {11550, "FMT_SEN", "3E"},        {11552, "FMT_SEN_PER", "3E"},
    {11554, "FMT_OUTPUT", "3"},    {11556, "FMT_PERCENT", "2F"},
};

// The index is the number kept in sortColumn, while the text is what the file stores. The report's
// sort values use the same numbering, so a moved entry would sort by another column; 11 is "RSS
// Variance Low", the default.
constexpr const char* kSortColumnTexts[kWcSortColumnCount] = {
    "Variable",          "Nominal",            "Tolerance",         "RSS Min Tol%",      "RSS Max Tol%",
    "EVA Min Tol%",      "EVA Max Tol%",       "RSS Parameter Low", "RSS Parameter High", "EVA Parameter Low",
    "EVA Parameter High", "RSS Variance Low",  "RSS Variance High", "Sensitivity",       "Sensitivity(%/%)",
};

// The fifteen flags in file order.
struct CFlagRow {
    const char* key;
    // A pointer to member lets one loop write the flags and one lookup read them.
    uint8_t CWCToleranceList::*flag;
};
constexpr CFlagRow kFlagRows[] = {
    {"Do SENS", &CWCToleranceList::doSens},
    {"Do RSS", &CWCToleranceList::doRss},
    {"Do EVA", &CWCToleranceList::doEva},
    {"Do EVAO", &CWCToleranceList::doEvao},
    {"Do MCA", &CWCToleranceList::doMca},
    {"Estimate", &CWCToleranceList::estimate},
    {"TileWindow", &CWCToleranceList::tileWindow},
    {"Excel", &CWCToleranceList::excel},
    {"UpdatePlot", &CWCToleranceList::updatePlot},
    {"PRINT_RSSTable", &CWCToleranceList::printRssTable},
    {"PRINT_EVATable", &CWCToleranceList::printEvaTable},
    {"PRINT_MCDetail", &CWCToleranceList::printMcDetail},
    {"PRINT_Change", &CWCToleranceList::printChange},
    {"PRINT_Value", &CWCToleranceList::printValue},
    {"PRINT_Percent", &CWCToleranceList::printPercent},
};
static_assert(std::size(kFlagRows) == 15);

// The major version stands in the upper 16 bits: 0xA0000 is 10.0, and any 9.x word compares below
// it.
constexpr uint32_t kVersion6 = 0x60000;
constexpr uint32_t kVersion10 = 0xA0000;
constexpr uint32_t kVersion11 = 0xB0000;

// Strips blanks only; tabs and other white space stay. " a b " has its first character at 1 and
// its last at 3, so 3 characters are kept: "a b". A text of blanks alone gives "".
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A "key=value" line split and trimmed; false for a line without "=".
bool SplitKey(const std::string& line, std::string& key, std::string& value)
{
    // The first "=" splits the line, so an output expression that itself holds "=" keeps the rest
    // in its value.
    const size_t equal = line.find('=');
    if (equal == std::string::npos)
        return false;
    key = Trimmed(line.substr(0, equal));
    value = Trimmed(line.substr(equal + 1));
    return true;
}

bool Same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// "True" or "Yes" or a nonzero number.
uint8_t ReadBool(const std::string& value)
{
    if (Same(value, "True") || Same(value, "Yes"))
        return 1;
    // atoi gives 0 for text that does not start with a number, so "False" and an empty value read
    // as 0, while "2" is stored as 1.
    return std::atoi(value.c_str()) != 0 ? 1 : 0;
}

} // namespace

// Looks at characters and parses no number: "-0.00" is false, and "0.05" is true because of its 5.
bool IsNonZeroText(const std::string& text)
{
    return text.find_first_not_of(" 0.+-") != std::string::npos;
}

const char* WcSortColumnText(int column)
{
    return column >= 0 && column < kWcSortColumnCount ? kSortColumnTexts[column] : "";
}

// The other members take their values from their initializers; the formats need the table.
CWCToleranceList::CWCToleranceList()
{
    SetDefaultFormats();
}

void CWCToleranceList::SetDefaultFormats()
{
    for (int i = 0; i < kWcFormatCount; ++i)
        formats[i].Set(kFormatRows[i].defaultText);
}

// The reference is to the list's own format, so a change made through it is a change of the
// options.
CNumFormat& CWCToleranceList::GetFormat(int buttonId)
{
    for (int i = 0; i < kWcFormatCount; ++i)
        if (kFormatRows[i].button == buttonId)
            return formats[i];
    return formats[kWcFmtNominal];
}

std::vector<std::string> CWCToleranceList::WriteFormatKeys() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < kWcFormatCount; ++i)
        lines.push_back(std::string(kFormatRows[i].key) + "=" + formats[i].text);
    return lines;
}

int CWCToleranceList::ReadFormatKey(const std::string& key, const std::string& value)
{
    for (int i = 0; i < kWcFormatCount; ++i)
        if (Same(key, kFormatRows[i].key)) {
            formats[i].Set(value.c_str());
            return 1;
        }
    return 0;
}

int CWCToleranceSet::FindName(const std::string& name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (Same(names[i], name.c_str()))
            return static_cast<int>(i);
    return -1;
}

// A name that differs only in case gets the existing row and the first spelling stays. A new one
// lengthens every set, since a row number indexes the entries of all of them.
int CWCToleranceSet::AddName(const std::string& name)
{
    const int found = FindName(name);
    if (found >= 0)
        return found;
    names.push_back(name);
    ResizeEntries();
    return static_cast<int>(names.size()) - 1;
}

// The column has to be there before the resize, which gives it one empty entry for each name
// already known.
void CWCToleranceSet::AddSet()
{
    columns.emplace_back();
    ResizeEntries();
}

// Restores the rule that each set has as many entries as there are names. Existing entries keep
// their contents and added ones are empty.
void CWCToleranceSet::ResizeEntries()
{
    for (CWCToleranceColumn& column : columns)
        column.entries.resize(names.size());
}

// index + count must not pass the number of columns; the range is not checked here.
void CWCToleranceSet::RemoveColumns(size_t index, size_t count)
{
    const auto first = columns.begin() + static_cast<std::ptrdiff_t>(index);
    columns.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

// Inserts count copies before index; an index equal to the number of columns appends. The entries
// are taken as they come, so a column with another number of rows needs ResizeEntries()
// afterwards.
void CWCToleranceSet::InsertColumns(size_t index, const CWCToleranceColumn& column, size_t count)
{
    columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(index), count, column);
}

// The lines hold no "Analysis" key. ReadWorstCaseSection passes over keys until it has met one, so
// the caller has to put it in front of them.
std::vector<std::string> WriteWorstCaseKeys(const CWCToleranceList& given, uint32_t version)
{
    std::vector<std::string> lines;
    if (!given.used || version < kVersion6)
        return lines;
    // The copy lets "Do EVAO" be cleared, as the reader does it, without changing the caller's
    // options.
    CWCToleranceList options = given;
    if (options.doEva)
        options.doEvao = 0;
    size_t written = 0;
    for (const std::string& output : options.outputs) {
        if (output.empty())
            continue;
        // Files up to 9.x keep at most ten outputs.
        if (version < kVersion10 && written == 10)
            break;
        lines.push_back("Output=" + output);
        ++written;
    }
    // Files before 11 get the outputs and these two fixed lines; flags, formats and sort column
    // are not stored in them.
    if (version < kVersion11) {
        lines.emplace_back("Multiple=True");
        lines.emplace_back("Parameter Type=Component");
        return lines;
    }
    for (const CFlagRow& row : kFlagRows)
        lines.push_back(std::string(row.key) + "=" + (options.*row.flag ? "True" : "False"));
    for (std::string& line : options.WriteFormatKeys())
        lines.push_back(std::move(line));
    // A column out of range writes no key, and reading the section back then gives the default
    // column.
    if (options.sortColumn >= 0 && options.sortColumn < kWcSortColumnCount)
        lines.push_back(std::string("SortColumn=") + kSortColumnTexts[options.sortColumn]);
    return lines;
}

void ReadWorstCaseSection(const std::vector<std::string>& lines, uint32_t version,
                          const std::function<CWCToleranceList*(const std::string& analysis)>& target)
{
    CWCToleranceList* options = nullptr;
    // The two flags may come in either order, so the rule is applied when a set-up's keys have
    // ended: at the next "Analysis" and after the last line.
    const auto finish = [&options] {
        if (options && options->doEva)
            options->doEvao = 0;
    };
    for (const std::string& line : lines) {
        std::string key, value;
        if (!SplitKey(line, key, value))
            continue;
        if (Same(key, "Analysis")) {
            finish();
            // A null target makes the keys up to the next "Analysis" pass unread. Only used and
            // sortColumn are reset here: outputs are appended to those the target already has, and
            // a flag without a key keeps its value.
            options = target(value);
            if (options) {
                options->used = 1;
                options->sortColumn = kWcDefaultSortColumn;
            }
            continue;
        }
        if (!options)
            continue;
        // In an older file a flag key goes on to ReadFormatKey, which knows no such key and leaves
        // the options alone.
        if (version >= kVersion11) {
            const auto flag = std::find_if(std::begin(kFlagRows), std::end(kFlagRows),
                                           [&key](const CFlagRow& row) { return Same(key, row.key); });
            if (flag != std::end(kFlagRows)) {
                options->*(flag->flag) = ReadBool(value);
                continue;
            }
        }
        if (Same(key, "Output")) {
            options->outputs.push_back(value);
        } else if (Same(key, "SortColumn")) {
            for (int column = 0; column < kWcSortColumnCount; ++column)
                if (Same(value, kSortColumnTexts[column]))
                    options->sortColumn = column;
        } else {
            options->ReadFormatKey(key, value);
        }
    }
    finish();
}

// A set's name comes before its rows, and an input's name before its texts, because the reader
// assigns each text to the set and input named last.
std::vector<std::string> WriteToleranceSection(const CWCToleranceSet& sets)
{
    std::vector<std::string> lines = {"Var Width=" + std::to_string(sets.varWidth),
                                      "Nominal Width=" + std::to_string(sets.nominalWidth),
                                      "Tol Width=" + std::to_string(sets.tolWidth)};
    for (const CWCToleranceColumn& column : sets.columns) {
        lines.push_back("Tol Name=" + column.name);
        lines.push_back("Col Width=" + std::to_string(column.columnWidth));
        for (size_t row = 0; row < sets.names.size() && row < column.entries.size(); ++row) {
            const CWCToleranceEntry& entry = column.entries[row];
            // The name is written even when its three texts are empty, so the row is still there
            // after reading.
            lines.push_back("Input Name=" + sets.names[row]);
            if (!entry.negText.empty())
                lines.push_back("Neg=" + entry.negText);
            if (!entry.posText.empty())
                lines.push_back("Pos=" + entry.posText);
            if (!entry.rndText.empty())
                lines.push_back("Rnd=" + entry.rndText);
        }
    }
    return lines;
}

void ReadToleranceSection(const std::vector<std::string>& lines, CWCToleranceSet& sets)
{
    int set = -1;   // the current set and name; keys before both are passed over
    int row = -1;
    for (const std::string& line : lines) {
        std::string key, value;
        if (!SplitKey(line, key, value))
            continue;
        if (Same(key, "Var Width")) {
            sets.varWidth = std::atoi(value.c_str());
        } else if (Same(key, "Nominal Width")) {
            sets.nominalWidth = std::atoi(value.c_str());
        } else if (Same(key, "Tol Width")) {
            sets.tolWidth = std::atoi(value.c_str());
        } else if (Same(key, "Tol Name")) {
            sets.AddSet();
            set = static_cast<int>(sets.columns.size()) - 1;
            sets.columns.back().name = value;
            // A new set has no current input yet; without this its first texts could go to the
            // previous set's last input.
            row = -1;
        } else if (Same(key, "Col Width")) {
            if (set >= 0)
                sets.columns[static_cast<size_t>(set)].columnWidth = std::atoi(value.c_str());
        } else if (Same(key, "Input Name")) {
            // AddName lengthens the entries of every set, which keeps row a valid index in the
            // current one.
            row = sets.AddName(value);
        } else if (set >= 0 && row >= 0) {
            CWCToleranceEntry& entry = sets.columns[static_cast<size_t>(set)].entries[static_cast<size_t>(row)];
            // The check below runs after either key, so the order does not matter: Neg "5" with
            // Pos "0" ends with an empty Pos both ways, while Neg "0" with Pos "5" keeps both.
            if (Same(key, "Neg") || Same(key, "Pos")) {
                (Same(key, "Neg") ? entry.negText : entry.posText) = value;
                // A nonzero Neg wins over a Pos that is zero.
                if (IsNonZeroText(entry.negText) && !IsNonZeroText(entry.posText))
                    entry.posText.clear();
            } else if (Same(key, "Rnd")) {
                entry.rndText = value;
            } else if (Same(key, "Random")) {
                entry.rndText = value;
                // "Random" values are percentages without the sign: "5" becomes "5%", and a zero
                // or empty value stays as it is.
                if (IsNonZeroText(value))
                    entry.rndText += '%';
            }
        }
    }
}
