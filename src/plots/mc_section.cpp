#include "plots/mc_section.h"

#include "circuit/cir_file.h"
#include "circuit/circuit_properties.h"
#include "plots/mc_doc.h"
#include "plots/window_places.h"
#include "support/text_copy.h"
#include "support/value_text.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

// The helpers have a namespace of their own: in a unity build other files' helpers stand beside them.
namespace mc_section {

constexpr const char* kSectionName = "Monte Carlo";

bool Named(const CKeptSection& section, const char* name)
{
    return strcasecmp(section.name.c_str(), name) == 0;
}

// The sections a window's section carries after it.
bool Follower(const CKeptSection& section)
{
    return Named(section, "Tools") || Named(section, "AObject");
}

// The analysis kind a section names; -1 when it names none.
int SectionKind(const CKeptSection& section)
{
    for (const std::string& line : section.lines) {
        std::string key, value;
        if (SplitKeyLine(line, &key, &value) && strcasecmp(key.c_str(), "Analysis") == 0)
            return AnalysisKindFromName(value.c_str());
    }
    return -1;
}

// A key line: the key and its value; a line without "=" is a key with an empty value.
void KeyOf(const std::string& line, std::string& key, std::string& value)
{
    if (!SplitKeyLine(line, &key, &value)) {
        key = TrimmedCopy(line);
        value.clear();
    }
}

std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// A quoted text's key line; an empty text writes the key alone.
std::string QuotedLine(const char* key, const std::string& text)
{
    return text.empty() ? std::string(key) : std::string(key) + "=\"" + text + "\"";
}

const char* TrueFalse(bool on)
{
    return on ? "True" : "False";
}

bool IsTrue(const std::string& value)
{
    return strcasecmp(value.c_str(), "True") == 0;
}

// The key's value read as a colour: false (and the colour unchanged) when it is neither "None", a
// "#RRGGBB" colour nor a palette number.
bool ReadColor(const std::string& value, uint32_t& color, std::string& reason)
{
    CTextFont font;
    if (!ReadFontText("Color=" + value, &font, &reason)) {
        reason = "'" + value + "' is no colour (None, #RRGGBB or a palette number)";
        return false;
    }
    color = font.color;
    return true;
}

bool ReadFont(const std::string& value, FontSpec& font, std::string& reason)
{
    CTextFont check;
    if (!ReadFontText(value, &check, &reason))
        return false;
    ParseFontSpec(value.c_str(), &font, 0);
    return true;
}

bool ReadFormat(const std::string& value, CNumFormat& format, std::string& reason)
{
    CNumFormat read;
    if (read.Set(value.c_str()) != 0) {
        reason = "'" + value + "' is no number format (digits and E, F or G)";
        return false;
    }
    format = read;
    return true;
}

// The colour keys of the section and the colour entries they hold.
struct CColorKey {
    const char* key;
    int color;
};
constexpr CColorKey kWindowColorKeys[] = {{"WinBackGround Color", kMCWindowBackColor},
                                          {"Select Color", kMCSelectColor},
                                          {"Anchor Color", kMCAnchorColor},
                                          {"Select Box Color", kMCSelectBoxColor}};
constexpr CColorKey kGraphColorKeys[] = {{"BackGroundColor", kMCGraphBackColor},
                                         {"Grid Color", kMCGridColor},
                                         {"Fore Color", kMCBarFrontColor},
                                         {"Shadow Color", kMCBarTopColor}};

// The axis text a key names ("GridSpacingX", "RangeLowY"; the X keys of files before 10.00 without
// the letter); null for another key.
std::string* AxisText(CMCDoc& doc, const std::string& key)
{
    static constexpr const char* kBases[] = {"GridSpacing", "RangeLow", "RangeHigh"};
    for (int field = 0; field < 3; ++field)
        for (int axis = 0; axis < 2; ++axis)
            for (const bool lettered : {true, false}) {
                if (!lettered && axis == 1)
                    continue;
                const std::string name = std::string(kBases[field]) + (lettered ? (axis == 0 ? "X" : "Y") : "");
                if (strcasecmp(key.c_str(), name.c_str()) != 0)
                    continue;
                std::string* texts[] = {doc.gridText, doc.lowText, doc.highText};
                return &texts[field][axis];
            }
    return nullptr;
}

// One key of a histogram's section; false when the histogram does not interpret it.
bool ReadKey(CMCDoc& doc, CMCFileRecord& record, const std::string& key, const std::string& value,
             std::string& oldExpression, std::string& reason, bool& bad)
{
    auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    bad = false;
    for (const auto& keys : {std::cref(kWindowColorKeys), std::cref(kGraphColorKeys)})
        for (const CColorKey& entry : keys.get())
            if (is(entry.key)) {
                bad = !ReadColor(value, doc.colors[static_cast<size_t>(entry.color)].color, reason);
                return true;
            }
    if (std::string* text = AxisText(doc, key)) {
        *text = Unquoted(value);
        return true;
    }
    if (is("WinID")) {
        char* end = nullptr;
        const long id = std::strtol(value.c_str(), &end, 10);
        bad = value.empty() || *end != '\0' || id < 0;
        if (bad)
            reason = "'" + value + "' is no window number";
        else
            doc.windowId = static_cast<int>(id);
    } else if (is("Window Placement")) {
        bad = !ReadPlacementText(value, &doc.placement, &reason);
    } else if (is("Font")) {
        bad = !ReadFont(value, doc.font, reason);
    } else if (is("Title")) {
        doc.title = value;
    } else if (is("AutoTitle")) {
        doc.autoTitle = strcasecmp(value.c_str(), "Yes") == 0;
    } else if (is("ShowWin")) {
        doc.shown = IsTrue(value);
    } else if (is("PrintPreview")) {
        record.printPreview = value;
    } else if (is("AutoX") || is("Auto")) {
        doc.autoAxis[0] = IsTrue(value);
    } else if (is("AutoY")) {
        doc.autoAxis[1] = IsTrue(value);
    } else if (is("BarCountX")) {
        doc.barCountText = Unquoted(value);
    } else if (is("FormulaFormat")) {
        bad = !ReadFormat(value, doc.formulaFormat, reason);
    } else if (is("Format")) {
        bad = !ReadFormat(value, doc.valueFormat, reason);
    } else if (is("ShowValues")) {
        doc.showValues = IsTrue(value);
    } else if (is("ShowHits")) {
        doc.barTopQuantity = IsTrue(value);
    } else if (is("Tracker Mouse")) {
        doc.trackerMouse = IsTrue(value);
    } else if (is("PMExpression")) {
        doc.expression = value;
    } else if (is("Expression")) {
        // The curve of the function records of older files: kept as the file has it, with them.
        oldExpression = value;
        return false;
    } else {
        // "Intervals" is written only to old versions and read by none.
        return is("Intervals");
    }
    return true;
}

// A histogram of the section over the analysis; null when the section names another kind.
std::unique_ptr<CMCDoc> ReadHistogram(CCTDoc& doc, const std::vector<CKeptSection>& sections, size_t at, int kind,
                                      CANDoc& analysis)
{
    const CKeptSection& section = sections[at];
    auto histogram = std::make_unique<CMCDoc>();
    histogram->analysisKind = kind;
    histogram->circuitDocument = &doc;
    histogram->parent = &analysis;
    auto record = std::make_shared<CMCFileRecord>();
    record->sections.push_back(section);
    for (size_t next = at + 1; next < sections.size() && Follower(sections[next]); ++next)
        record->sections.push_back(sections[next]);
    bool analysisSeen = false;
    std::string oldExpression;
    for (size_t line = 0; line < section.lines.size(); ++line) {
        std::string key, value;
        KeyOf(section.lines[line], key, value);
        if (strcasecmp(key.c_str(), "Analysis") == 0) {
            if (AnalysisKindFromName(value.c_str()) != kind)
                return nullptr;
            analysisSeen = true;
            continue;
        }
        // Keys before the analysis is named belong to no window.
        if (!analysisSeen)
            continue;
        std::string reason;
        bool bad = false;
        if (!ReadKey(*histogram, *record, key, value, oldExpression, reason, bad))
            record->otherKeys.push_back(section.lines[line]);
        else if (bad)
            ReportBadKeptValue(doc, section, line, key + ": " + reason);
    }
    if (!analysisSeen)
        return nullptr;
    // Files of the function records name the curve alone.
    if (TrimmedCopy(histogram->expression).empty())
        histogram->expression = oldExpression;
    histogram->fileRecord = record;
    record->linesAtRead = HistogramSectionLines(*histogram);
    return histogram;
}

// Whether the kind's histograms are what a save writes: its analysis is open (its sections were
// read), or it has histograms.
bool KindIsLive(const CCTDoc& doc, int kind)
{
    if (doc.documentKind == kDocText)
        return false;
    if (!doc.histograms[static_cast<size_t>(kind)].empty())
        return true;
    return doc.currentAnalysisDoc && doc.currentAnalysisDoc == doc.AnalysisDoc(kind);
}

bool SameSections(const std::vector<CKeptSection>& a, const std::vector<CKeptSection>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CKeptSection& x, const CKeptSection& y) {
        return x.name == y.name && x.header == y.header && x.slot == y.slot && x.lines == y.lines;
    });
}

} // namespace mc_section

void ReadHistogramSections(CCTDoc& doc, int kind, CANDoc& analysis)
{
    using namespace mc_section;
    if (kind < 0 || kind >= CCTDoc::kAnalysisKinds || doc.documentKind == kDocText)
        return;
    const std::vector<CKeptSection>& sections = doc.circuitFile.keptSections;
    for (size_t at = 0; at < sections.size(); ++at)
        if (Named(sections[at], kSectionName))
            if (std::unique_ptr<CMCDoc> made = ReadHistogram(doc, sections, at, kind, analysis))
                doc.histograms[static_cast<size_t>(kind)].push_back(std::move(made));
}

std::vector<std::string> HistogramSectionLines(const CMCDoc& histogram)
{
    using namespace mc_section;
    std::vector<std::string> lines;
    const char* kindName = AnalysisName(histogram.analysisKind, kCircuitFileVersion);
    lines.push_back(std::string("Analysis=") + (kindName ? kindName : ""));
    if (histogram.windowId != 0)
        lines.push_back("WinID=" + std::to_string(histogram.windowId));
    if (const std::string placement = PlacementText(histogram.placement); !placement.empty())
        lines.push_back("Window Placement=" + placement);
    lines.push_back("Font=" + FontKeyText(histogram.font));
    auto color = [&histogram](int entry) { return ColorKeyText(histogram.Color(entry)); };
    for (const CColorKey& entry : kWindowColorKeys)
        lines.push_back(std::string(entry.key) + "=" + color(entry.color));
    lines.push_back(histogram.title.empty() ? std::string("Title") : "Title=" + histogram.title);
    lines.push_back(std::string("AutoTitle=") + (histogram.autoTitle ? "Yes" : "No"));
    lines.push_back(std::string("ShowWin=") + TrueFalse(histogram.shown));
    if (histogram.fileRecord && !histogram.fileRecord->printPreview.empty())
        lines.push_back("PrintPreview=" + histogram.fileRecord->printPreview);
    for (const CColorKey& entry : kGraphColorKeys)
        lines.push_back(std::string(entry.key) + "=" + color(entry.color));
    for (int axis = 0; axis < 2; ++axis) {
        const std::string letter = axis == 0 ? "X" : "Y";
        if (!histogram.autoAxis[axis]) {
            lines.push_back(QuotedLine(("GridSpacing" + letter).c_str(), histogram.gridText[axis]));
            lines.push_back(QuotedLine(("RangeLow" + letter).c_str(), histogram.lowText[axis]));
            lines.push_back(QuotedLine(("RangeHigh" + letter).c_str(), histogram.highText[axis]));
        }
        lines.push_back("Auto" + letter + "=" + TrueFalse(histogram.autoAxis[axis]));
        if (axis == 0)
            lines.push_back(QuotedLine("BarCountX", histogram.barCountText));
    }
    lines.push_back(std::string("FormulaFormat=") + histogram.formulaFormat.text);
    lines.push_back(std::string("Format=") + histogram.valueFormat.text);
    lines.push_back(std::string("ShowValues=") + TrueFalse(histogram.showValues));
    lines.push_back(std::string("ShowHits=") + TrueFalse(histogram.barTopQuantity));
    lines.push_back(std::string("Tracker Mouse=") + TrueFalse(histogram.trackerMouse));
    if (histogram.fileRecord)
        lines.insert(lines.end(), histogram.fileRecord->otherKeys.begin(), histogram.fileRecord->otherKeys.end());
    lines.push_back("PMExpression=" + histogram.expression);
    return lines;
}

bool StoreHistogramSections(const CCTDoc& doc, std::vector<CKeptSection>& sections)
{
    using namespace mc_section;
    const std::vector<CKeptSection> before = sections;
    const int slot = 82;   // the place of "Monte Carlo" in the writer's order (circuit/cir_file.cpp)
    for (int kind = 0; kind < CCTDoc::kAnalysisKinds; ++kind) {
        if (!KindIsLive(doc, kind))
            continue;
        // The kind's sections and those that follow them go; the histograms' take their place,
        // before the first section of a later kind.
        std::vector<CKeptSection> kept;
        size_t insertAt = std::string::npos;
        bool dropping = false;
        for (CKeptSection& section : sections) {
            if (Named(section, kSectionName)) {
                const int sectionKind = SectionKind(section);
                dropping = sectionKind == kind;
                if (sectionKind > kind && insertAt == std::string::npos)
                    insertAt = kept.size();
            } else if (!Follower(section)) {
                dropping = false;
            }
            if (!dropping)
                kept.push_back(std::move(section));
            else if (insertAt == std::string::npos)
                insertAt = kept.size();
        }
        if (insertAt == std::string::npos) {
            // After the last window section of the slot and what follows it.
            insertAt = kept.size();
            for (size_t i = kept.size(); i-- > 0;)
                if (kept[i].slot == slot && Named(kept[i], kSectionName)) {
                    insertAt = i + 1;
                    while (insertAt < kept.size() && Follower(kept[insertAt]))
                        ++insertAt;
                    break;
                }
        }
        std::vector<CKeptSection> written;
        for (const std::unique_ptr<CMCDoc>& histogram : doc.histograms[static_cast<size_t>(kind)]) {
            if (histogram->worstCase)
                continue;
            const CMCFileRecord* record = histogram->fileRecord.get();
            std::vector<std::string> lines = HistogramSectionLines(*histogram);
            if (record && lines == record->linesAtRead) {
                written.insert(written.end(), record->sections.begin(), record->sections.end());
                continue;
            }
            CKeptSection section;
            section.slot = slot;
            section.name = kSectionName;
            section.lines = std::move(lines);
            written.push_back(std::move(section));
            if (record)
                written.insert(written.end(), std::next(record->sections.begin()), record->sections.end());
        }
        kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(written.begin()),
                    std::make_move_iterator(written.end()));
        sections = std::move(kept);
    }
    return !SameSections(before, sections);
}
