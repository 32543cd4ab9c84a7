/*
 * Reads and writes a measurement set as key lines of the circuit file's kept sections, where an
 * "Analysis" line says which analysis kind the lines after it belong to. Reading splits each line,
 * grows the lists and the matrix as indexed keys arrive, hands the plain keys to AssignKey and
 * tidies the result in FinishSet. Writing produces the lines in a fixed order and touches the kept
 * sections only if they differ from linesAsRead. The order matters for the matrix: "params" lines
 * carry a column but no row and belong to the last "PF" line before them.
 */
#include "plots/measurements_section.h"

#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "netlist/limit_fields.h"
#include "plots/g2d_doc.h"
#include "plots/measurements_data.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace measurements_section {

constexpr char kSection[] = "Measurements";

bool IsMeasurements(const CKeptSection& section)
{
    return strcasecmp(section.name.c_str(), kSection) == 0;
}

const char* Bool(bool value)
{
    return value ? "True" : "False";
}

bool ReadBool(const std::string& value)
{
    // Anything but "True", in any letter case, is false, including "1" and an empty value.
    return strcasecmp(value.c_str(), "True") == 0;
}

// The whole numbers of a list "a,b,..."; false unless exactly count of them.
bool ReadInts(const std::string& value, int* out, int count)
{
    const char* p = value.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // Numbers that end up in int fields are held to a billion either way, so the cast cannot
        // overflow. Out may be partly filled when a later number fails, so callers pass a scratch
        // array and copy from it on success alone.
        const long n = std::strtol(p, &end, 10);
        if (end == p)
            return false;
        out[i] = static_cast<int>(std::clamp<long>(n, -1000000000L, 1000000000L));
        p = end;
        while (*p == ' ')
            ++p;
        // A comma is required between numbers but not after the last: for a count of 2, "10, 20"
        // is accepted while "10", "10,20," and "10,20,30" are refused.
        if (i + 1 < count) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    return *p == 0;
}

std::string Quoted(const std::string& text)
{
    // An empty name stays without quotes, so that Line writes the key alone instead of a pair of
    // quotes.
    return text.empty() ? std::string() : "\"" + text + "\"";
}

std::string Unquoted(const std::string& value)
{
    // The size test keeps a single quote character from being taken as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// "name[index]" (name without case, an index text of up to 49 digits): the index, else -1.
int IndexedKey(const std::string& key, const char* name)
{
    const size_t length = std::char_traits<char>::length(name);
    if (key.size() < length + 3 || strncasecmp(key.c_str(), name, length) != 0 || key[length] != '[' ||
        key.back() != ']')
        return -1;
    // For "PF[12]" and the name "PF", the two characters from position 3 are taken, giving 12.
    // Signs and spaces are refused, so "PF[-1]" is no index.
    const std::string digits = key.substr(length + 1, key.size() - length - 2);
    if (digits.empty() || digits.size() > 49 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // The upper limit matters because the reader resizes its lists to the index: a stray huge
    // number in the file would otherwise allocate that many entries. 99999 is accepted; 100000 and
    // any text of more than six digits are not.
    const long index = digits.size() > 6 ? -1 : std::atol(digits.c_str());
    return index >= 0 && index < 100000 ? static_cast<int>(index) : -1;
}

// A key line: "key=value", or the key alone for an empty value.
void Line(std::vector<std::string>& lines, const std::string& key, const std::string& value)
{
    lines.push_back(value.empty() ? key : key + "=" + value);
}

std::string Pair(const CMeasurementBarSize& size)
{
    return std::to_string(size.width) + "," + std::to_string(size.height);
}

// The key and the value of a line; a line without '=' is a key with an empty value.
void SplitLine(const std::string& line, std::string& key, std::string& value)
{
    // The second attempt adds the '=' that the split needs, so a line written by Line for an empty
    // value reads back as the same key.
    if (!SplitKeyLine(line, &key, &value)) {
        SplitKeyLine(line + "=", &key, &value);
        value.clear();
    }
}

// One key of the key table assigned; keys it does not hold are ignored.
void AssignKey(CMeasurementsData& set, const std::string& key, const std::string& value)
{
    // A key whose numbers cannot be read falls through the remaining tests, matches none of them
    // and leaves the field at its default. Whole names are compared, so "Float" and "Floating"
    // stay distinct.
    auto is = [&](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    // Four entries are enough for the longest list, "Rect".
    int numbers[4];
    if (is("ShowBar"))
        set.showBar = ReadBool(value);
    else if (is("MRUDockID") && ReadInts(value, numbers, 1))
        set.placement.dockId = numbers[0];
    else if (is("Floating"))
        set.placement.floating = ReadBool(value);
    else if (is("LocalOffset"))
        set.placement.localOffset = ReadBool(value);
    else if (is("Rect") && ReadInts(value, numbers, 4))
        std::copy(numbers, numbers + 4, set.placement.rect);
    else if ((is("Horz") || is("Vert") || is("Float")) && ReadInts(value, numbers, 2))
        (is("Horz") ? set.horz : is("Vert") ? set.vert : set.floatSize) = {numbers[0], numbers[1]};
    else if (is("Format"))
        set.format.Set(value.c_str());
    else if (is("FunctionWidth") && ReadInts(value, numbers, 1))
        set.functionWidth = numbers[0];
    else if (is("MeasureNameWidth") && ReadInts(value, numbers, 1))
        set.measureNameWidth = numbers[0];
    else if (is("MeasureValueWidth") && ReadInts(value, numbers, 1))
        set.measureValueWidth = numbers[0];
    else if (is("LastTab") && ReadInts(value, numbers, 1))
        set.lastTab = numbers[0];
    else if (is("TextDelim") && ReadInts(value, numbers, 1))
        set.textDelim = numbers[0] & 0xFF;
    else if (is("GeneratePerformanceExcel"))
        set.generatePerformanceExcel = ReadBool(value);
    else if (is("GeneratePerformanceTex"))
        set.generatePerformanceText = ReadBool(value);
    else if (is("GenerateMeasureExcel"))
        set.generateMeasureExcel = ReadBool(value);
    else if (is("GenerateMeasureText"))
        set.generateMeasureText = ReadBool(value);
    else if (is("AutoMeasure"))
        set.autoMeasure = ReadBool(value);
    else if (is("PerformanceFileName"))
        set.performanceFileName = Unquoted(value);
    else if (is("MeasureFileName"))
        set.measureFileName = Unquoted(value);
}

void GrowWaveforms(CMeasurementsData& set, int index)
{
    // "Waveform[i]" and "Width[i]" can come in either order, and whichever is first creates the
    // column. Skipped indexes become columns with an empty expression and the default width of
    // 100.
    if (static_cast<int>(set.waveforms.size()) <= index)
        set.waveforms.resize(static_cast<size_t>(index) + 1);
}

// The end of a section that selected the set.
void FinishSet(CMeasurementsData& set)
{
    // Only the left and top edges are tested; a negative one replaces the whole rectangle by the
    // default, so position and size stay consistent.
    if (set.placement.rect[0] < 0 || set.placement.rect[1] < 0) {
        const int rect[4] = {20, 20, 220, 220};
        std::copy(rect, rect + 4, set.placement.rect);
    }
    // A table needs both rows and columns, so if either list is empty everything is dropped and
    // HoldsAnything becomes false. The other options of the set are kept.
    if (set.functions.empty() || set.waveforms.empty()) {
        set.functions.clear();
        set.waveforms.clear();
        set.cells.clear();
        return;
    }
    // This brings the matrix to the size of the lists: "params" columns without a waveform are cut
    // and missing cells are added empty.
    set.SetDimensions(static_cast<int>(set.functions.size()), static_cast<int>(set.waveforms.size()));
    // Gaps in the "PF" numbers left rows without a name. With PF[0] and PF[2] read, row 1 is
    // removed together with its cells and PF[2] becomes row 1. Going from the last row up keeps
    // the indexes still to be visited valid.
    for (int r = static_cast<int>(set.functions.size()) - 1; r >= 0; --r)
        if (set.functions[static_cast<size_t>(r)].empty())
            set.DeleteFunction(r);
}

} // namespace measurements_section

void ReadMeasurementsSections(const CCTDoc& doc, const std::vector<CKeptSection>& sections, int kind,
                              CMeasurementsData& set)
{
    using namespace measurements_section;
    for (const CKeptSection& section : sections) {
        if (!IsMeasurements(section))
            continue;
        bool selected = false;
        bool ours = false;
        int row = 0;
        for (const std::string& line : section.lines) {
            std::string key, value;
            SplitLine(line, key, value);
            if (strcasecmp(key.c_str(), "Analysis") == 0) {
                const int named = AnalysisKindOfName(doc, value);
                selected = named >= 0 && named < kLimitKindCount;
                // Lines before the first "Analysis" line, and those after one that names another
                // kind or none that is known, are skipped.
                ours = selected && named == kind;
                if (ours)
                    row = 0;
                continue;
            }
            if (!ours)
                continue;
            if (const int i = IndexedKey(key, "Waveform"); i >= 0) {
                GrowWaveforms(set, i);
                set.waveforms[static_cast<size_t>(i)].text = value;
            } else if (const int w = IndexedKey(key, "Width"); w >= 0) {
                GrowWaveforms(set, w);
                set.waveforms[static_cast<size_t>(w)].width = std::clamp(std::atoi(value.c_str()), 0, 800);
            } else if (const int f = IndexedKey(key, "PF"); f >= 0) {
                if (static_cast<int>(set.functions.size()) <= f)
                    set.functions.resize(static_cast<size_t>(f) + 1);
                set.functions[static_cast<size_t>(f)] = value;
                // The row is remembered for the "params" lines that follow; until a "PF" line
                // comes they go to row 0.
                row = f;
            } else if (const int c = IndexedKey(key, "params"); c >= 0) {
                // Taking the larger of the old and the needed size means the matrix only grows
                // here. A "params[0]" after "params[3]" would otherwise cut three columns already
                // read.
                set.SetDimensions(std::max(set.Rows(), row + 1), std::max(set.Columns(), c + 1));
                set.cells[static_cast<size_t>(row)][static_cast<size_t>(c)].text = value;
            } else {
                AssignKey(set, key, value);
            }
        }
        (void)selected;
        if (ours)
            FinishSet(set);
    }
}

std::vector<std::string> MeasurementsSectionLines(const CMeasurementsData& set, int kind)
{
    using namespace measurements_section;
    std::vector<std::string> lines;
    const char* name = kind >= 0 ? AnalysisKindName(kind) : "";
    // An empty result means that there is no section to store, which the caller uses to drop an
    // existing one.
    if (!set.HoldsAnything() || !name || !*name)
        return lines;
    const CMeasurementPlacement& p = set.placement;
    Line(lines, "Analysis", name);
    Line(lines, "ShowBar", Bool(set.showBar));
    Line(lines, "MRUDockID", std::to_string(p.dockId));
    Line(lines, "Floating", Bool(p.floating));
    Line(lines, "LocalOffset", Bool(p.localOffset));
    char rect[64];
    // The fixed buffer is large enough: four ints of at most 11 characters, three commas and the
    // terminator take 48 of its 64 bytes.
    std::snprintf(rect, sizeof rect, "%d,%d,%d,%d", p.rect[0], p.rect[1], p.rect[2], p.rect[3]);
    Line(lines, "Rect", rect);
    Line(lines, "Horz", Pair(set.horz));
    Line(lines, "Vert", Pair(set.vert));
    Line(lines, "Float", Pair(set.floatSize));
    Line(lines, "Format", set.format.text);
    Line(lines, "FunctionWidth", std::to_string(set.functionWidth));
    Line(lines, "MeasureNameWidth", std::to_string(set.measureNameWidth));
    Line(lines, "MeasureValueWidth", std::to_string(set.measureValueWidth));
    Line(lines, "LastTab", std::to_string(set.lastTab));
    Line(lines, "TextDelim", std::to_string(set.textDelim));
    Line(lines, "GeneratePerformanceExcel", Bool(set.generatePerformanceExcel));
    // The key has no final "t", unlike the one for the .Measure text. AssignKey compares with the
    // same spelling, so changing it in one place would lose the option on the next read.
    Line(lines, "GeneratePerformanceTex", Bool(set.generatePerformanceText));
    Line(lines, "GenerateMeasureExcel", Bool(set.generateMeasureExcel));
    Line(lines, "GenerateMeasureText", Bool(set.generateMeasureText));
    Line(lines, "AutoMeasure", Bool(set.autoMeasure));
    Line(lines, "PerformanceFileName", Quoted(set.performanceFileName));
    Line(lines, "MeasureFileName", Quoted(set.measureFileName));
    for (size_t i = 0; i < set.waveforms.size(); ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        Line(lines, "Waveform" + index, set.waveforms[i].text);
        Line(lines, "Width" + index, std::to_string(set.waveforms[i].width));
    }
    for (size_t k = 0; k < set.functions.size(); ++k) {
        // Each function line comes directly before its own "params" lines, because the reader
        // takes the row from it. A cell the matrix lacks is written as an empty one, so the lines
        // always cover the whole waveform list.
        Line(lines, "PF[" + std::to_string(k) + "]", set.functions[k]);
        for (size_t i = 0; i < set.waveforms.size(); ++i) {
            const std::string text = k < set.cells.size() && i < set.cells[k].size() ? set.cells[k][i].text : "";
            Line(lines, "params[" + std::to_string(i) + "]", text);
        }
    }
    return lines;
}

void StoreMeasurementsSections(const CCTDoc& doc, std::vector<CKeptSection>& sections)
{
    using namespace measurements_section;
    for (int kind = 0; kind < kLimitKindCount; ++kind) {
        const CG2DDoc* analysis = doc.AnalysisDoc(kind);
        // A document without a set was never asked for its measurements, so its section in the
        // file is left alone.
        if (!analysis || !analysis->measurements)
            continue;
        const std::vector<std::string> lines = MeasurementsSectionLines(*analysis->measurements, kind);
        // This also covers a set that was empty when read and still is: both lists are empty and
        // no section is added.
        if (lines == analysis->measurements->linesAsRead)
            continue;
        // The section of the kind: rewritten, added, or dropped when the set holds nothing now.
        auto found = sections.end();
        // The search ends at the first section with an "Analysis" line of this kind: the break
        // leaves the lines, and the loop condition then stops the sections.
        for (auto it = sections.begin(); it != sections.end() && found == sections.end(); ++it) {
            if (!IsMeasurements(*it))
                continue;
            for (const std::string& line : it->lines) {
                std::string key, value;
                SplitLine(line, key, value);
                if (strcasecmp(key.c_str(), "Analysis") == 0 && AnalysisKindOfName(doc, value) == kind) {
                    found = it;
                    break;
                }
            }
        }
        if (found != sections.end()) {
            if (lines.empty()) {
                // Erasing invalidates the iterator, which is not used again; the next kind starts
                // a search of its own.
                sections.erase(found);
            } else {
                found->lines = lines;
                // Line ends kept for the old lines would not fit the new ones, whose number can
                // differ.
                found->lineEnds.clear();
            }
        } else if (!lines.empty()) {
            // A kind without a section of its own gets a new one after the sections already there,
            // whose order does not change.
            CKeptSection section = NewCarriedSection(kSection);
            section.lines = lines;
            sections.push_back(std::move(section));
        }
    }
}
