#include "circuit/cir_file_legacy.h"

#include "support/attr_kinds.h"
#include "circuit/cir_file.h"
#include "circuit/cir_file_positional.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "netlist/value_lists.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "support/message_text.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kFirstLineMax = 49;
constexpr int kCompExpressionSource = 135;   // carries "INPUT EXPR"
constexpr int kCompMutualInductance = 123;
constexpr int kCompAnimatedRelay = 144;
constexpr uint32_t kFirstRelayTimesVersion = 0x90000;   // from here a relay's COLOR is as saved
constexpr uint32_t kFirstPlacementVersion = 0x80000;    // window placements are kept from here
constexpr uint32_t kFirstBorderViewVersion = 0xB0000;   // the view word's border bit is read as is
constexpr unsigned long kViewTitleBlock = 0x80;          // the view word shows the title block
constexpr unsigned long kViewBorder = 0x40;              // and the border
// Up to this version the ranges of logarithmic axes of the plot rows are rewritten on reading.
constexpr uint32_t kLastLogRangeVersion = 0x60000;

std::string TrimmedLine(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    return line.substr(start);
}

// "d.dd" with one or more digits before the point and one or two after it.
bool IsVersionText(const std::string& text)
{
    const size_t point = text.find('.');
    if (point == std::string::npos || point == 0 || text.size() - point - 1 < 1 || text.size() - point - 1 > 2)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != point && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The version word of a version text ("5.03": 0x50003; one digit after the point counts tens).
uint32_t VersionOf(const std::string& text)
{
    const size_t point = text.find('.');
    std::string minor = text.substr(point + 1);
    if (minor.size() == 1)
        minor += '0';
    const unsigned long major = std::strtoul(text.substr(0, point).c_str(), nullptr, 10);
    if (major > 0x7FFF)
        return 0;
    return static_cast<uint32_t>(major << 16) | static_cast<uint32_t>(std::strtoul(minor.c_str(), nullptr, 10));
}

CCircuitFileFormat Refused(int status, int line = 0, std::string reason = {})
{
    CCircuitFileFormat format;
    format.status = status;
    format.line = line;
    format.reason = std::move(reason);
    return format;
}

} // namespace

bool ReplaceWord(std::string& text, const char* word, const char* by)
{
    const size_t n = std::strlen(word);
    bool changed = false;
    auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = 0; at + n <= text.size();) {
        if (strncasecmp(text.c_str() + at, word, n) == 0 && (at == 0 || !wordChar(text[at - 1])) &&
            (at + n == text.size() || !wordChar(text[at + n]))) {
            text.replace(at, n, by);
            at += std::strlen(by);
            changed = true;
        } else {
            ++at;
        }
    }
    return changed;
}

namespace {

// The kind (transient, AC or DC) an "Analysis" value names; -1 for the others.
int LogRangeKindOf(const std::string& value)
{
    for (int kind = kAnalysisTransient; kind <= kAnalysisDc; ++kind)
        if (strcasecmp(value.c_str(), AnalysisKindName(kind)) == 0)
            return kind;
    return -1;
}

// A plot row of a carried WaveForm section of the transient, AC or DC analysis: the row its keys
// make and where its "Analysis" line and its last "Plt", "XRng" and "YRng" lines are.
struct CCarriedPlotRow {
    CKeptSection* section = nullptr;
    int kind = -1;
    CLimitRow row;
    size_t analysisLine = 0;
    size_t groupLine = std::string::npos;
    size_t rangeLines[2] = {std::string::npos, std::string::npos};
};

std::vector<CCarriedPlotRow> CarriedPlotRows(CCTDoc& doc)
{
    std::vector<CCarriedPlotRow> rows;
    for (CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "WaveForm") != 0)
            continue;
        CCarriedPlotRow* row = nullptr;
        for (size_t i = 0; i < section.lines.size(); ++i) {
            std::string key, value;
            if (!SplitKeyLine(section.lines[i], &key, &value))
                continue;
            if (strcasecmp(key.c_str(), "Analysis") == 0) {
                const int kind = LogRangeKindOf(value);
                row = nullptr;
                if (kind >= 0) {
                    row = &rows.emplace_back();
                    row->section = &section;
                    row->kind = kind;
                    row->analysisLine = i;
                }
                continue;
            }
            if (!row)
                continue;
            ApplyPlotRowKey(row->row, key, value);
            if (strcasecmp(key.c_str(), "Plt") == 0)
                row->groupLine = i;
            else if (strcasecmp(key.c_str(), "XRng") == 0)
                row->rangeLines[0] = i;
            else if (strcasecmp(key.c_str(), "YRng") == 0)
                row->rangeLines[1] = i;
        }
    }
    return rows;
}

// The first two numbers of a range text ("high,low"; 0 for a number not given): false unless
// every part is a number alone (4m, 1Meg). An expression or a quantity such as TMAX has its value
// only in a run, not while the file is read.
bool RangeNumbers(const std::string& text, double values[2])
{
    values[0] = values[1] = 0.0;
    std::string copy = text;
    char* part = copy.data();
    for (int index = 0; *part || index == 0; ++index) {
        char* rest = SplitAtTopComma(part);
        const std::string item = TrimmedLine(part);
        part = rest;
        if (item.empty() && index > 0)
            continue;
        int error = 0;
        const double value = StrToValue(item.c_str(), &error, nullptr, nullptr);
        if (error || item.empty())
            return false;
        if (index < 2)
            values[index] = value;
    }
    return true;
}

// The low end of the range that the plot rows of a kind are measured from: the second number of
// the transient time range, of the AC frequency range or of the range of the first DC variable,
// from the kind's Limits section or the field's default; false when it is no number.
bool RangeLowEnd(const CCTDoc& doc, int kind, double* low)
{
    const int field = kind == kAnalysisDc ? kDcRange1 : kind == kAnalysisAc ? kAcFrequencyRange : kTranTimeRange;
    std::string text = GetLimitFieldDefault(nullptr, kind, field);
    for (const CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "Limits") != 0)
            continue;
        bool ofKind = false;
        for (const std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            if (strcasecmp(key.c_str(), "Analysis") == 0)
                ofKind = LogRangeKindOf(value) == kind;
            else if (ofKind && strcasecmp(key.c_str(), GetLimitFieldKey(kind, field)) == 0)
                text = value;
        }
    }
    double values[2];
    if (!RangeNumbers(text, values))
        return false;
    *low = values[1];
    return true;
}

// Files up to 6.00: each plot row of the transient, AC and DC analyses without a plot group gets
// the smallest group from 1 to 19 that no other row of its analysis has (none when all are taken),
// and each range of a logarithmic axis (the row's LINEARX or LINEARY option not set) that is not
// "Auto" or "N/A" becomes "%g" of |its first number - the low end of its analysis's range| divided
// by the number of points of the row's saved curve; ranges that are no numbers stay as read. The
// carried lines are rewritten, so the circuit is saved as it now reads.
void RewriteOldLogRanges(CCTDoc& doc)
{
    std::vector<CCarriedPlotRow> rows = CarriedPlotRows(doc);
    double low[3] = {};
    bool lowKnown[3] = {};
    for (int kind = kAnalysisTransient; kind <= kAnalysisDc; ++kind)
        lowKnown[kind] = RangeLowEnd(doc, kind, &low[kind]);
    std::array<std::bitset<kMaxPlotGroup + 1>, 3> taken;
    for (const CCarriedPlotRow& carried : rows)
        if (carried.row.HasPlotGroup())
            taken[static_cast<size_t>(carried.kind)].set(
                static_cast<size_t>(std::clamp(carried.row.PlotGroup(), 0, kMaxPlotGroup)));
    // The new lines of each row first; a "Plt" line inserted moves the lines after it.
    std::vector<std::pair<CCarriedPlotRow*, std::string>> newGroups;
    for (CCarriedPlotRow& carried : rows) {
        CLimitRow& row = carried.row;
        if (!row.HasPlotGroup()) {
            auto& used = taken[static_cast<size_t>(carried.kind)];
            for (int group = 1; group <= kMaxPlotGroup; ++group)
                if (!used.test(static_cast<size_t>(group))) {
                    used.set(static_cast<size_t>(group));
                    newGroups.emplace_back(&carried, std::to_string(group));
                    break;
                }
        }
        // A count of 0 (every file up to 6.00 as its program wrote it: the count came with 8.00, and
        // a count below 0 is read as 0) leaves the ranges as read instead of making them infinite.
        if (!lowKnown[carried.kind] || row.savePoints == 0)
            continue;
        const uint16_t linear[2] = {kRowDisplayA, kRowDisplayB};
        const std::string* ranges[2] = {&row.xRange, &row.yRange};
        for (int axis = 0; axis < 2; ++axis) {
            const std::string& text = *ranges[axis];
            if (carried.rangeLines[axis] == std::string::npos || (row.flags & linear[axis]) ||
                strcasecmp(text.c_str(), "Auto") == 0 || strcasecmp(text.c_str(), "N/A") == 0)
                continue;
            double values[2];
            if (!RangeNumbers(text, values))
                continue;
            char rewritten[64];
            std::snprintf(rewritten, sizeof rewritten, "%g",
                          std::fabs(values[0] - low[carried.kind]) / row.savePoints);
            SetKeyValue(carried.section->lines[carried.rangeLines[axis]], rewritten);
        }
    }
    for (auto it = newGroups.rbegin(); it != newGroups.rend(); ++it) {
        CCarriedPlotRow& carried = *it->first;
        std::vector<std::string>& lines = carried.section->lines;
        if (carried.groupLine != std::string::npos)
            SetKeyValue(lines[carried.groupLine], it->second);
        else
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(carried.analysisLine) + 1,
                         "Plt=" + it->second);
    }
}

// A carried "AObject" picture of a file up to 11.00 names its file in "Text": it becomes the file
// the picture was taken from ("OrgName", after "KeepAspectRatio"), as the current version holds it,
// unless the section names one already.
void NameAnalysisPictureFile(CKeptSection& section)
{
    bool picture = false;
    size_t text = std::string::npos;
    size_t keepAspect = std::string::npos;
    std::string file;
    for (size_t i = 0; i < section.lines.size(); ++i) {
        std::string key, value;
        if (!SplitKeyLine(section.lines[i], &key, &value))
            continue;
        if (strcasecmp(key.c_str(), "Object") == 0)
            picture = strcasecmp(value.c_str(), "Picture") == 0;
        else if (strcasecmp(key.c_str(), "OrgName") == 0)
            return;
        else if (strcasecmp(key.c_str(), "KeepAspectRatio") == 0)
            keepAspect = i;
        else if (strcasecmp(key.c_str(), "Text") == 0 && text == std::string::npos) {
            text = i;
            file = value.size() >= 2 && value.front() == '"' && value.back() == '"' ? value.substr(1, value.size() - 2) : value;
        }
    }
    if (!picture || text == std::string::npos)
        return;
    section.lines.erase(section.lines.begin() + static_cast<std::ptrdiff_t>(text));
    const size_t at = keepAspect == std::string::npos ? text : (keepAspect > text ? keepAspect : keepAspect + 1);
    section.lines.insert(section.lines.begin() + static_cast<std::ptrdiff_t>(at), "OrgName=" + file);
}

// The COLOR of an animated relay of a file before 9.00: a list of five items whose fourth and
// fifth become "1n" and "1m" (items missing before them stay empty).
std::string RelayColorOfOldFile(const std::string& color)
{
    std::vector<std::string> items;
    std::string copy = color;
    for (char* part = copy.data(); *part || items.empty();) {
        char* rest = SplitAtTopComma(part);
        items.emplace_back(part);
        part = rest;
    }
    items.resize(5);
    items[3] = "1n";
    items[4] = "1m";
    std::string text = items[0];
    for (size_t i = 1; i < items.size(); ++i)
        text += "," + items[i];
    return text;
}

// A title block shown without its border in the "View" word of the Circuit section of a file
// before 11.00 is shown with it; the word keeps its form (hexadecimal after "0x", else decimal).
void ShowOldTitleBlockBorder(CCTDoc& doc)
{
    for (CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "Circuit") != 0)
            continue;
        for (std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value) || strcasecmp(key.c_str(), "View") != 0)
                continue;
            const unsigned long word = std::strtoul(value.c_str(), nullptr, 0);
            if (!(word & kViewTitleBlock) || (word & kViewBorder))
                continue;
            const bool hex =
                value.size() > 1 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
            char digits[32];
            std::snprintf(digits, sizeof digits, hex ? "%lX" : "%lu", word | kViewBorder);
            SetKeyValue(line, (hex ? value.substr(0, 2) : std::string()) + digits);
        }
    }
}

// The window placements of a file before 8.00 are dropped: its "Window Placement" sections and
// every key of the carried sections whose name begins with "Window Placement".
void DropOldWindowPlacements(CCTDoc& doc)
{
    std::vector<CKeptSection>& sections = doc.circuitFile.keptSections;
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [](const CKeptSection& section) {
                                      return strcasecmp(section.name.c_str(),
                                                        "Window Placement") == 0;
                                  }),
                   sections.end());
    for (CKeptSection& section : sections)
        section.lines.erase(std::remove_if(section.lines.begin(), section.lines.end(),
                                           [](const std::string& line) {
                                               std::string key, value;
                                               return SplitKeyLine(line, &key, &value) &&
                                                      strncasecmp(key.c_str(), "Window Placement",
                                                                  16) == 0;
                                           }),
                            section.lines.end());
}

} // namespace

bool SplitKeyLine(const std::string& line, std::string* key, std::string* value)
{
    const size_t equal = line.find('=');
    if (equal == std::string::npos)
        return false;
    *key = TrimmedLine(line.substr(0, equal));
    *value = TrimmedLine(line.substr(equal + 1));
    return true;
}

void SetKeyValue(std::string& line, const std::string& value)
{
    line = line.substr(0, line.find('=') + 1) + value;
}

CCircuitFileFormat DetectCircuitFormat(const std::string& content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The first line that is neither empty nor a comment, and the two lines after it.
    int firstLine = 0;
    int lineNumber = 0;
    while (start < content.size() && lines.size() < 3) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = TrimmedLine(content.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (lines.empty() && (line.empty() || line[0] == ';'))
            continue;
        if (lines.empty())
            firstLine = lineNumber;
        lines.push_back(std::move(line));
    }
    if (lines.empty())
        return Refused(kStatusNotSchematicCircuit);
    const std::string first = lines[0].substr(0, kFirstLineMax);
    // The header of a protected file is binary: its tag ends at a zero byte.
    if (std::strcmp(first.c_str(), "CRP") == 0)
        return Refused(kStatusProtectedCircuit);
    if (strcasecmp(first.c_str(), "[Main]") == 0)
        return {};
    if (!IsVersionText(first))
        return Refused(kStatusNotSchematicCircuit);
    const uint32_t version = VersionOf(first);
    const std::string product = lines.size() > 1 ? lines[1] : "";
    const std::string maker = lines.size() > 2 ? lines[2] : "";
    const char* wanted = nullptr;
    if (version == 0x10000 || version == 0x20000) {
        if (strcasecmp(product.c_str(), "Ondrix III") == 0)
            return Refused(kStatusNotSchematicCircuit);
        return Refused(kStatusBadFormat, firstLine,
                       "version " + first + " files of releases III and older cannot be read");
    }
    if (version == kRelease4Version)
        wanted = "Ondrix IV";
    else if (version >= kFirstRelease5Version && version <= kLastPositionalVersion)
        wanted = "Ondrix V";
    else
        return Refused(kStatusNotSchematicCircuit);
    if (strcasecmp(product.c_str(), wanted) != 0)
        return Refused(kStatusBadFormat, firstLine + 1,
                       "'" + product.substr(0, 40) + "' stands where the product line '" + wanted + "' belongs");
    if (strcasecmp(maker.c_str(), "Tavlen Software") != 0)
        return Refused(kStatusBadFormat, firstLine + 2,
                       "'" + maker.substr(0, 40) + "' stands where the maker line 'Tavlen Software' belongs");
    CCircuitFileFormat format;
    format.version = version;
    return format;
}

CCircuitFileFormat DetectCircuitFileFormat(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Refused(kStatusNotSchematicCircuit);
    // The first lines are all that is looked at; a line is read at most this far.
    constexpr size_t kLineLimit = 4096;
    std::string head;
    int lines = 0;
    bool seenData = false;
    std::string line;
    while (lines < 3 && std::getline(in, line)) {
        if (head.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);   // a UTF-8 byte-order mark
        if (line.size() > kLineLimit)
            line.resize(kLineLimit);
        const std::string trimmed = TrimmedLine(line);
        head += line + "\n";
        if (!seenData && (trimmed.empty() || trimmed[0] == ';'))
            continue;
        seenData = true;
        ++lines;
    }
    return DetectCircuitFormat(head);
}

int ReadOlderCircuitFormat(const std::string& path, uint32_t version, int flags, std::string* keywordText)
{
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        if (!(flags & kReadQuiet))
            WaitDialog(nullptr, 0, "E", kMsgFileNotFound, path.c_str());
        return flags & kReadQuiet ? kMsgFileNotFound : kStatusAlreadyReported;
    }
    return ReadOlderCircuitText(content, path, version, flags, keywordText);
}

int ReadOlderCircuitText(const std::string& content, const std::string& path, uint32_t version, int flags,
                         std::string* keywordText)
{
    if (version == kRelease4Version && !(flags & kReadQuiet))
        WaitDialog(nullptr, 0, "E", kMsgRelease4Nodes);
    CPositionalFault fault;
    const int status = ConvertPositionalCircuit(content, version, flags, keywordText, &fault);
    if (status == kStatusOk)
        return kStatusOk;
    keywordText->clear();
    if (flags & kReadQuiet)
        return status;
    WaitDialog(nullptr, 0, "E", kMsgCircuitFileFault, path.c_str(), fault.part.c_str(), fault.line, fault.reason.c_str());
    return kStatusAlreadyReported;
}

int ReportOlderFormatRefusal(const CCircuitFileFormat& format, const std::string& path, int flags)
{
    if (format.status == kStatusNotSchematicCircuit || (flags & kReadQuiet))
        return format.status;
    if (format.status == kStatusBadFormat && !format.reason.empty())
        WaitDialog(nullptr, 0, "E", kMsgCircuitFileFault, path.c_str(), "header", format.line, format.reason.c_str());
    else
        WaitDialog(nullptr, 0, "E", format.status, path.c_str());
    return kStatusAlreadyReported;
}

void FixUpOlderCircuit(CCTDoc& doc)
{
    const uint32_t version = doc.circuitFile.version;
    if (version == 0 || version >= kCircuitFileVersion)
        return;
    if (CThread* run = doc.GetThread()) {
        for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next) {
            CCirRecord* object = ObjectOfNode(node);
            if (!object || object->kind != kObjComponent)
                continue;
            auto& attrs = object->attributes;
            auto named = [](const CCirAttrValue& attr, const char* name) {
                return strcasecmp(attr.Name().c_str(), name) == 0;
            };
            if (version <= kOldestKeywordVersion) {
                if (object->compKind == kCompExpressionSource) {
                    for (const CCirAttrValue& attr : attrs)
                        if (named(attr, "EXPR")) {
                            const std::string value = attr.value;
                            object->SetAttrValue(CirAttrKindFromName("INPUT EXPR"), value);
                            break;
                        }
                } else if (object->compKind == kCompMutualInductance) {
                    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                                               [&](const CCirAttrValue& attr) { return named(attr, "Size"); }),
                                attrs.end());
                }
            }
            if (version < kFirstRelayTimesVersion && object->compKind == kCompAnimatedRelay)
                for (CCirAttrValue& attr : attrs)
                    if (named(attr, "COLOR")) {
                        attr.value = RelayColorOfOldFile(attr.value);
                        break;
                    }
            if (version < 0x90000)
                attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                                           [&](const CCirAttrValue& attr) {
                                               return named(attr, "SLIDER_MIN") || named(attr, "SLIDER_MAX");
                                           }),
                            attrs.end());
        }
    }
    // The transient plot rows of files up to 9.00 name the start of the run TMIN.
    if (version <= 0x90000)
        for (CKeptSection& section : doc.circuitFile.keptSections) {
            if (strcasecmp(section.name.c_str(), "WaveForm") != 0)
                continue;
            bool transient = false;
            for (std::string& line : section.lines) {
                std::string key, value;
                if (!SplitKeyLine(line, &key, &value))
                    continue;
                if (strcasecmp(key.c_str(), "Analysis") == 0)
                    transient = LogRangeKindOf(value) == kAnalysisTransient;
                else if (transient && (strcasecmp(key.c_str(), "XRng") == 0 || strcasecmp(key.c_str(), "YRng") == 0) &&
                         ReplaceWord(value, "TMIN", "TSTART"))
                    SetKeyValue(line, value);
            }
        }
    // So do the transient analysis's Fourier range (up to 9.00) and its numeric-output range
    // (below 10.00).
    for (CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "Transient") != 0)
            continue;
        for (std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            const bool fourier = version <= 0x90000 && strcasecmp(key.c_str(), "FFT_Min") == 0;
            const bool numeric = version < 0xA0000 && strcasecmp(key.c_str(), "Num Out Low") == 0;
            if ((fourier || numeric) && ReplaceWord(value, "TMIN", "TSTART"))
                SetKeyValue(line, value);
        }
    }
    if (version <= kLastLogRangeVersion)
        RewriteOldLogRanges(doc);
    if (version < kFirstBorderViewVersion)
        ShowOldTitleBlockBorder(doc);
    if (version < kFirstPlacementVersion)
        DropOldWindowPlacements(doc);
    for (CKeptSection& section : doc.circuitFile.keptSections)
        if (strcasecmp(section.name.c_str(), "AObject") == 0)
            NameAnalysisPictureFile(section);
}

namespace {

constexpr uint32_t kFirstSharedSteppingVersion = 0x60000;   // from here each analysis steps its own
constexpr uint32_t kFirstOwnSettingsVersion = 0x80000;      // from here each keeps its own settings

const char* const kStateVariableNames[] = {"Zero", "Read", "Leave", "Retrace"};
const char* const kSweepTypeNames[] = {"Auto", "Linear", "Log", "List"};

const char* TemperatureTypeName(int method)
{
    return method == 0 ? "Linear" : method == 2 ? "Log" : "List";
}

bool IsKey(const std::string& line, const char* name)
{
    std::string key, value;
    return SplitKeyLine(line, &key, &value) && strcasecmp(key.c_str(), name) == 0;
}

// The kind the line's "Analysis" key names (-1 none), or -2 when the line is no "Analysis" key.
int AnalysisLineKind(const CCTDoc& doc, const std::string& line)
{
    std::string key, value;
    if (!SplitKeyLine(line, &key, &value) || strcasecmp(key.c_str(), "Analysis") != 0)
        return -2;
    return AnalysisKindOfName(doc, value);
}

// What an older file's old run-option word says that current files no longer read from it (the
// run option, the state variables, the AC sweep type), spelled out as the keys that say it now,
// right after the word, so that the keys after them still override them as they override the word.
void SpellOutOldOptionWords(CCTDoc& doc)
{
    for (CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "Limits") != 0)
            continue;
        int kind = -1;
        for (size_t i = 0; i < section.lines.size(); ++i) {
            if (const int named = AnalysisLineKind(doc, section.lines[i]); named != -2) {
                kind = named;
                continue;
            }
            std::string key, value;
            if (kind < 0 || !SplitKeyLine(section.lines[i], &key, &value) ||
                strcasecmp(key.c_str(), "OPT") != 0)
                continue;
            const unsigned long word = std::strtoul(value.c_str(), nullptr, 10);
            std::vector<std::string> keys;
            if (word & 0x300)
                keys.push_back(std::string("RunOption=") + ((word & 0x100) ? "Save" : "Retrieve"));
            if (word & 0xC00)
                keys.push_back(std::string("StateVar=") + ((word & 0x400) ? "Read" : "Leave"));
            if (const unsigned long sweep = (word >> 12) & 3; kind == kAnalysisAc && sweep != 0)
                keys.push_back(std::string("Sweep type=") + kSweepTypeNames[sweep]);
            section.lines.insert(section.lines.begin() + static_cast<long>(i) + 1, keys.begin(),
                                 keys.end());
            i += keys.size();
        }
    }
}

// The keys appended to the part of the last Limits section that names the kind (a new Limits
// section when none does), so that they override what the sections said of it before.
void AppendLimitsKeys(CCTDoc& doc, int kind, const std::vector<std::string>& keys)
{
    if (keys.empty())
        return;
    CKeptSection* found = nullptr;
    size_t end = 0;
    for (CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "Limits") != 0)
            continue;
        bool inside = false;
        for (size_t i = 0; i < section.lines.size(); ++i) {
            const int named = AnalysisLineKind(doc, section.lines[i]);
            if (named == -2)
                continue;
            if (inside)
                end = i;
            inside = named == kind;
            if (inside)
                found = &section;
        }
        if (inside)
            end = section.lines.size();
    }
    if (!found) {
        found = &doc.circuitFile.keptSections.emplace_back(NewCarriedSection("Limits"));
        found->lines.push_back(std::string("Analysis=") + AnalysisKindName(kind));
        end = found->lines.size();
    }
    found->lines.insert(found->lines.begin() + static_cast<long>(end), keys.begin(), keys.end());
}

// The operating-point switch of the kind, written where current files read it: the "OperPoint"
// key of its analysis window section (the last one gets it when none has it; a new section when
// there is none), and bit 6 of the old run-option words of its Limits sections, read after it.
void CarryOperPoint(CCTDoc& doc, int kind, bool on)
{
    const char* value = on ? "True" : "False";
    CKeptSection* window = nullptr;
    bool keyed = false;
    for (CKeptSection& section : doc.circuitFile.keptSections) {
        const std::string name = section.name == "Distortion" ? "HmDistortion" : section.name;
        if (strcasecmp(name.c_str(), AnalysisKindName(kind)) == 0) {
            window = &section;
            for (std::string& line : section.lines)
                if (IsKey(line, "OperPoint"))
                    SetKeyValue(line, value), keyed = true;
            continue;
        }
        if (strcasecmp(section.name.c_str(), "Limits") != 0)
            continue;
        int part = -1;
        for (std::string& line : section.lines) {
            if (const int named = AnalysisLineKind(doc, line); named != -2)
                part = named;
            else if (part == kind && IsKey(line, "OPT")) {
                const std::string text = line.substr(line.find('=') + 1);
                unsigned long word = std::strtoul(text.c_str(), nullptr, 10);
                word = on ? word | 0x40 : word & ~0x40UL;
                SetKeyValue(line, std::to_string(word));
            }
        }
    }
    if (keyed)
        return;
    if (!window)
        window = &doc.circuitFile.keptSections.emplace_back(
            NewCarriedSection(AnalysisKindName(kind)));
    window->lines.push_back(std::string("OperPoint=") + value);
}

bool SameSteps(const CStepParam& a, const CStepParam& b)
{
    return a.flags == b.flags && a.name == b.name && a.parameter == b.parameter &&
           a.from == b.from && a.to == b.to && a.step == b.step;
}

void CarryStepping(CCTDoc& doc, int kind, const CG2DDoc& analysis)
{
    CarrySteppingSections(doc, doc.circuitFile.keptSections, kind, analysis);
}

// What the fix-ups of an older file change in an analysis document that its carried sections may
// no longer say once the file is saved at the current version.
struct CSharedSettings {
    std::string temperature;
    int temperatureMethod = 0;
    int stateVariables = 0;
    bool operPoint = false;
    int dcSweepMethod[2] = {0, 0};
    std::array<CStepParam, kStepEntryCount> steps;

    explicit CSharedSettings(const CG2DDoc& analysis)
        : temperatureMethod(analysis.temperatureMethod),
          stateVariables(analysis.stateVariablesOption), operPoint(analysis.operPointOption),
          dcSweepMethod{analysis.dcSweepMethod[0], analysis.dcSweepMethod[1]},
          steps(analysis.stepEntries)
    {
        const int field = GetTemperatureFieldIndex(analysis.analysisKind);
        if (field >= 0)
            temperature = analysis.limits.Text(field);
    }
};

// The carried sections made to say what the fix-ups gave the document of the kind, where it
// differs from what they said before (`before`).
void CarrySharedSettings(CCTDoc& doc, int kind, const CSharedSettings& before)
{
    const CG2DDoc& analysis = *doc.AnalysisDoc(kind);
    const CSharedSettings now(analysis);
    std::vector<std::string> keys;
    if (now.temperature != before.temperature)
        keys.push_back(std::string(GetLimitFieldKey(kind, GetTemperatureFieldIndex(kind))) + "=" +
                       now.temperature);
    if (now.temperatureMethod != before.temperatureMethod)
        keys.push_back(std::string("Temperature Type=") +
                       TemperatureTypeName(now.temperatureMethod));
    if (now.stateVariables != before.stateVariables && now.stateVariables >= 0 &&
        now.stateVariables < 4)
        keys.push_back(std::string("StateVar=") + kStateVariableNames[now.stateVariables]);
    if (kind == kAnalysisDc)
        for (int variable = 0; variable < 2; ++variable) {
            const int method = now.dcSweepMethod[variable];
            if (method == before.dcSweepMethod[variable] || method < 0 || method > 3)
                continue;
            const char* name =
                method == kSweepNone && variable == 1 ? "None" : kSweepTypeNames[method];
            keys.push_back("Sweep" + std::to_string(variable + 1) + " type=" + name);
        }
    AppendLimitsKeys(doc, kind, keys);
    if (now.operPoint != before.operPoint)
        CarryOperPoint(doc, kind, now.operPoint);
    bool sameSteps = true;
    for (size_t i = 0; i < now.steps.size(); ++i)
        sameSteps = sameSteps && SameSteps(now.steps[i], before.steps[i]);
    if (!sameSteps)
        CarryStepping(doc, kind, analysis);
}

} // namespace

void FixUpOlderAnalysisDocs(CCTDoc& doc, int lastLimitsKind)
{
    const uint32_t version = doc.circuitFile.version;
    const CG2DDoc* transient = doc.AnalysisDoc(kAnalysisTransient);
    if (version == 0 || version >= kCircuitFileVersion || !transient)
        return;
    if (version < kFirstOwnSettingsVersion)
        SpellOutOldOptionWords(doc);
    // A Stepping section of a file below 6.00 is the transient analysis's unless it names another.
    if (version < kFirstSharedSteppingVersion)
        for (CKeptSection& section : doc.circuitFile.keptSections)
            if (strcasecmp(section.name.c_str(), "Stepping") == 0 &&
                (section.lines.empty() || AnalysisLineKind(doc, section.lines.front()) == -2))
                section.lines.insert(section.lines.begin(), "Analysis=Transient");
    std::vector<CSharedSettings> before;
    for (int kind = 0; kind < kLimitKindCount && doc.AnalysisDoc(kind); ++kind)
        before.emplace_back(*doc.AnalysisDoc(kind));
    const int temperatureField = GetTemperatureFieldIndex(kAnalysisTransient);
    for (int kind = kAnalysisTransient + 1; kind < kLimitKindCount; ++kind) {
        CG2DDoc* other = doc.AnalysisDoc(kind);
        if (!other)
            continue;
        if (version <= kOldestKeywordVersion) {
            other->steppingSwitch = transient->steppingSwitch;
            other->stepEntries = transient->stepEntries;
        }
        if (version < kFirstOwnSettingsVersion) {
            const int field = GetTemperatureFieldIndex(kind);
            if (field >= 0 && temperatureField >= 0)
                other->limits.SetText(field, transient->limits.Text(temperatureField));
            other->temperatureMethod = transient->temperatureMethod;
            other->stateVariablesOption = transient->stateVariablesOption;
            other->stateVariablesMode = transient->stateVariablesMode;
            other->operPointOption = transient->operPointOption;
        }
    }
    if (version == kOldestKeywordVersion && lastLimitsKind >= 0) {
        CG2DDoc* last = doc.AnalysisDoc(lastLimitsKind);
        const std::string second = TrimmedLine(last->limits.Text(kDcName2));
        const bool named =
            !second.empty() && strcasecmp(second.c_str(), "None") != 0 && second != "0";
        last->dcSweepMethod[0] = kSweepNone;   // Auto
        last->dcSweepMethod[1] = named ? kSweepLinear : kSweepNone;
    }
    for (size_t kind = 0; kind < before.size(); ++kind)
        CarrySharedSettings(doc, static_cast<int>(kind), before[kind]);
}

namespace {

constexpr std::pair<uint32_t, const char*> kStepMethodNames[] = {
    {kStepLinear, "Linear"}, {kStepList, "List"}, {kStepLog, "Log"}};
constexpr std::pair<uint32_t, const char*> kStepTypeNames[] = {
    {kStepModelParam, "Model"}, {kStepComponent, "Component"}, {kStepSymbolic, "Symbolic"}, {kStepVariable, "Variable"}};

uint32_t StepFlagOfName(std::span<const std::pair<uint32_t, const char*>> names, const std::string& value)
{
    for (const auto& [flag, name] : names)
        if (strcasecmp(value.c_str(), name) == 0)
            return flag;
    return 0;
}

} // namespace

void ApplySteppingKey(const std::string& key, const std::string& value, CStepParam& entry, int32_t& simultaneous)
{
    if (strcasecmp(key.c_str(), "Simultaneous") == 0)
        simultaneous = strcasecmp(value.c_str(), "Yes") == 0 ? 1 : 0;
    else if (strcasecmp(key.c_str(), "Method") == 0)
        entry.flags |= StepFlagOfName(kStepMethodNames, value);
    else if (strcasecmp(key.c_str(), "Parameter Type") == 0)
        entry.flags |= StepFlagOfName(kStepTypeNames, value);
    else if (strcasecmp(key.c_str(), "Status") == 0 && strcasecmp(value.c_str(), "On") == 0)
        entry.flags |= kStepInUse;
    else if (strcasecmp(key.c_str(), "Name") == 0)
        entry.name = value;
    else if (strcasecmp(key.c_str(), "Param") == 0)
        entry.parameter = value;
    else if (strcasecmp(key.c_str(), "From") == 0)
        entry.from = value;
    else if (strcasecmp(key.c_str(), "To") == 0)
        entry.to = value;
    else if (strcasecmp(key.c_str(), "Value") == 0)
        entry.step = value;
}

void ReadSteppingSections(const CCTDoc& doc, const std::vector<CKeptSection>& sections, int kind,
                          std::array<CStepParam, kStepEntryCount>& entries, int32_t& simultaneous)
{
    for (const CKeptSection& section : sections) {
        if (strcasecmp(section.name.c_str(), "Stepping") != 0)
            continue;
        bool ours = doc.circuitFile.version < kFirstSharedSteppingVersion && kind == kAnalysisTransient;
        CStepParam* entry = nullptr;
        for (const std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            if (strcasecmp(key.c_str(), "Analysis") == 0) {
                ours = AnalysisKindOfName(doc, value) == kind;
                entry = nullptr;
                continue;
            }
            if (!ours)
                continue;
            if (strcasecmp(key.c_str(), "Index") == 0) {
                const int index = std::atoi(value.c_str());
                entry = &entries[static_cast<size_t>(index >= 1 && index <= kStepEntryCount ? index - 1 : 0)];
                entry->flags = 0;
                continue;
            }
            if (entry)
                ApplySteppingKey(key, value, *entry, simultaneous);
        }
    }
}

void CarrySteppingSections(const CCTDoc& doc, std::vector<CKeptSection>& sections, int kind, const CG2DDoc& analysis)
{
    for (CKeptSection& section : sections) {
        if (strcasecmp(section.name.c_str(), "Stepping") != 0)
            continue;
        int part = kAnalysisTransient;
        std::vector<std::string> kept;
        for (const std::string& line : section.lines) {
            if (const int named = AnalysisLineKind(doc, line); named != -2)
                part = named;
            if (part != kind)
                kept.push_back(line);
        }
        section.lines = std::move(kept);
    }
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [](const CKeptSection& section) {
                                      return strcasecmp(section.name.c_str(), "Stepping") == 0 &&
                                             section.lines.empty();
                                  }),
                   sections.end());
    bool first = true;
    for (size_t i = 0; i < analysis.stepEntries.size(); ++i) {
        const CStepParam& entry = analysis.stepEntries[i];
        const bool last = i + 1 == analysis.stepEntries.size();
        // With no quantity to say, the first says how the document steps them.
        if (SameSteps(entry, CStepParam{}) && !(first && last && analysis.steppingSimultaneous))
            continue;
        CKeptSection& section = sections.emplace_back(NewCarriedSection("Stepping"));
        section.lines = {std::string("Analysis=") + AnalysisKindName(kind),
                         "Index=" + std::to_string(first && last ? 1 : i + 1)};
        if (first && analysis.steppingSimultaneous)
            section.lines.push_back("Simultaneous=Yes");
        first = false;
        if (entry.InUse())
            section.lines.push_back("Status=On");
        for (const auto& [flag, name] : kStepMethodNames)
            if (entry.flags & flag)
                section.lines.push_back(std::string("Method=") + name);
        for (const auto& [flag, name] : kStepTypeNames)
            if (entry.flags & flag)
                section.lines.push_back(std::string("Parameter Type=") + name);
        const std::pair<const char*, const std::string*> texts[] = {
            {"Name", &entry.name}, {"Param", &entry.parameter}, {"From", &entry.from},
            {"To", &entry.to}, {"Value", &entry.step}};
        for (const auto& [key, text] : texts)
            if (!text->empty())
                section.lines.push_back(std::string(key) + "=" + *text);
    }
}
