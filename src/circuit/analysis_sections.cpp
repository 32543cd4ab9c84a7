#include "circuit/analysis_sections.h"
#include "circuit/watch_sections.h"
#include "circuit/analysis_section_keys.h"
#include "circuit/window_display_keys.h"

#include "circuit/cir_file.h"
#include "circuit/cir_file_legacy.h"
#include "circuit/circuit_doc.h"
#include "circuit/schematic_print.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/limit_fields.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/mc_section.h"
#include "plots/measurements_section.h"
#include "platform/draw_styles.h"
#include "support/value_text.h"
#include "engine/sim_state.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <utility>

namespace analysis_sections {

bool SameWord(const std::string& text, const char* word)
{
    return strcasecmp(text.c_str(), word) == 0;
}

// The last line of the key (the one the reader takes); -1 when none.
int FindKeyLine(const CLines& lines, const char* key)
{
    int found = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, value;
        if (SplitKeyLine(lines[i], &name, &value) && SameWord(name, key))
            found = static_cast<int>(i);
    }
    return found;
}

// The key brought to the document's text. holds tells whether a value as read gives what the
// document holds, absentHolds whether the key's absence does: such a line (or absence) stays as it
// is. Otherwise a line gets the text as its value, or is taken out for an empty text; a missing key
// is added at the end.
void StoreKey(CLines& lines, const char* key, const std::string& text,
              const std::function<bool(const std::string&)>& holds, bool absentHolds)
{
    const int at = FindKeyLine(lines, key);
    if (at < 0) {
        if (!absentHolds && !text.empty())
            lines.push_back(std::string(key) + "=" + text);
        return;
    }
    std::string name, value;
    SplitKeyLine(lines[static_cast<size_t>(at)], &name, &value);
    if (holds(value))
        return;
    if (text.empty())
        lines.erase(lines.begin() + at);
    else
        SetKeyValue(lines[static_cast<size_t>(at)], text);
}

// A text key whose absence reads as absentText.
void StoreText(CLines& lines, const char* key, const std::string& text, const std::string& absentText = {})
{
    StoreKey(lines, key, text, [&text](const std::string& read) { return read == text; }, text == absentText);
}

// A key of a fixed set of names, read without case (a name not in the set leaves the default, which
// is also what absence gives).
void StoreChoice(CLines& lines, const char* key, std::span<const char* const> names, int code, int absentCode)
{
    auto codeOf = [&names, absentCode](const std::string& read) {
        for (size_t i = 0; i < names.size(); ++i)
            if (SameWord(read, names[i]))
                return static_cast<int>(i);
        return absentCode;
    };
    const std::string text = code >= 0 && code < static_cast<int>(names.size()) ? names[static_cast<size_t>(code)] : "";
    StoreKey(lines, key, text, [&](const std::string& read) { return codeOf(read) == code; }, code == absentCode);
}

// The plot-options word of a row: the bits the "Options" key holds.
constexpr uint16_t kOptionBits = kRowPrintOnly | kRowDisplayA | kRowDisplayB;

uint16_t OptionBitsOf(const std::string& text)
{
    uint16_t bits = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        std::string word = text.substr(start, comma - start);
        while (!word.empty() && word.front() == ' ')
            word.erase(0, 1);
        while (!word.empty() && word.back() == ' ')
            word.pop_back();
        if (SameWord(word, "OUTPUT"))
            bits |= kRowPrintOnly;
        else if (SameWord(word, "LINEARX"))
            bits |= kRowDisplayA;
        else if (SameWord(word, "LINEARY"))
            bits |= kRowDisplayB;
        start = comma + 1;
    }
    return bits;
}

std::string OptionText(uint16_t bits)
{
    std::string text;
    for (const auto& [bit, word] : {std::pair{kRowPrintOnly, "OUTPUT"}, std::pair{kRowDisplayA, "LINEARX"},
                                    std::pair{kRowDisplayB, "LINEARY"}})
        if (bits & bit)
            text += (text.empty() ? "" : ",") + std::string(word);
    return text;
}

// The kind an analysis section names by its "Analysis" key; -1 when none of kinds 0 to 5.
int SectionKind(const CCTDoc& doc, const CKeptSection& section)
{
    const int at = FindKeyLine(section.lines, "Analysis");
    if (at < 0)
        return -1;
    std::string name, value;
    SplitKeyLine(section.lines[static_cast<size_t>(at)], &name, &value);
    const int kind = AnalysisKindOfName(doc, value);
    return kind < kLimitKindCount ? kind : -1;
}

bool IsLimits(const CKeptSection& section)
{
    return SameWord(section.name, "Limits");
}

bool IsWaveForm(const CKeptSection& section)
{
    return SameWord(section.name, "WaveForm");
}

bool IsSection(const CKeptSection& section, const char* name)
{
    return SameWord(section.name, name);
}

// A text without the double quotes round it.
std::string WithoutQuotes(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The number after a key's prefix ("CurrentPage 3": 3) when the key begins with it and the number
// is below count; -1 otherwise.
int KeyIndex(const std::string& key, const char* prefix, int count)
{
    const size_t length = std::strlen(prefix);
    if (key.size() <= length || strncasecmp(key.c_str(), prefix, length) != 0)
        return -1;
    const std::string digits = key.substr(length);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int index = std::atoi(digits.c_str());
    return index < count ? index : -1;
}

// The first page of the document's page table, which a pane without a page of its own shows.
std::string FirstPageName(const CG2DDoc& analysis)
{
    return analysis.plotPages.empty() ? std::string("Main") : analysis.plotPages.front().name;
}

// The kind an "APage" section belongs to: the kind its "Analysis" key names, else the kind of the
// analysis window section it follows; -1 when neither is one of kinds 0 to 5.
int PageSectionKind(const CCTDoc& doc, const CKeptSection& section)
{
    if (const int kind = SectionKind(doc, section); kind >= 0)
        return kind;
    const int kind = section.slot - NewCarriedSection("Transient").slot;
    return kind >= 0 && kind < kLimitKindCount ? kind : -1;
}

// The "Name" of an "APage" section, without its quotes.
std::string PageSectionName(const CKeptSection& section)
{
    const int at = FindKeyLine(section.lines, "Name");
    if (at < 0)
        return {};
    std::string name, value;
    SplitKeyLine(section.lines[static_cast<size_t>(at)], &name, &value);
    return WithoutQuotes(value);
}

std::string HeightText(double percent)
{
    if (percent == 0.0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", percent);
    return text;
}

void StorePanes(CLines& lines, const CG2DDoc& analysis)
{
    const CPanePages& panes = analysis.panes;
    for (int n = 0; n < kPaneGridSize; ++n) {
        for (const bool row : {true, false}) {
            const int size = row ? panes.rowSizes[static_cast<size_t>(n)] : panes.columnSizes[static_cast<size_t>(n)];
            const std::string key = (row ? "SplitterRow " : "SplitterCol ") + std::to_string(n);
            StoreKey(lines, key.c_str(), size > 0 ? std::to_string(size) : std::string(),
                     [size](const std::string& read) { return std::atoi(read.c_str()) == std::max(size, 0); }, size <= 0);
        }
    }
    const std::string first = FirstPageName(analysis);
    for (int n = 0; n < kPaneSlots; ++n) {
        const std::string& name = panes.pageName[static_cast<size_t>(n)];
        const std::string key = "CurrentPage " + std::to_string(n);
        // A pane without a page shows the first one: naming it is no change.
        const bool shown = name.empty() || strcasecmp(name.c_str(), first.c_str()) == 0;
        StoreKey(lines, key.c_str(), name.empty() ? std::string() : "\"" + name + "\"",
                 [&name](const std::string& read) { return WithoutQuotes(read) == name; }, shown);
    }
}

void StorePage(CLines& lines, const CPlotPage& page)
{
    const CPrintPreviewMark mark = page.printPreview;
    StoreKey(lines, "PrintPreview", PrintPreviewText(mark),
             [mark](const std::string& read) {
                 CPrintPreviewMark was;
                 return ParsePrintPreview(read, &was) && was == mark;
             },
             mark == CPrintPreviewMark{});
    for (int n = 0; n < kPageGroups; ++n) {
        const double percent = page.requestedPercent[n];
        const std::string key = "Height_" + std::to_string(n);
        StoreKey(lines, key.c_str(), HeightText(percent),
                 [percent](const std::string& read) { return std::atof(read.c_str()) == percent; }, percent == 0.0);
    }
}

// The names of the sweep types (the second DC variable's first one is "None") and of the row states.
constexpr const char* kSweeps[] = {"Auto", "Linear", "Log", "List"};
constexpr const char* kSecondSweeps[] = {"None", "Linear", "Log", "List"};
constexpr const char* kRowStates[] = {"Enable", "Hide", "DontRun"};
constexpr const char* kStateVariables[] = {"Zero", "Read", "Leave", "Retrace"};
constexpr const char* kRunOptions[] = {"Normal", "Save", "Retrieve"};
constexpr const char* kTemperatureTypes[] = {"Linear", "List", "Log"};

// A true/false key; its absence reads as false.
void StoreSwitch(CLines& lines, const char* key, bool on)
{
    StoreKey(lines, key, on ? "True" : "False", [on](const std::string& read) { return SameWord(read, "True") == on; },
             !on);
}

// The value of the key's line as read ("" when the key is absent).
std::string KeyValue(const CLines& lines, const char* key)
{
    const int at = FindKeyLine(lines, key);
    std::string name, value;
    if (at >= 0)
        SplitKeyLine(lines[static_cast<size_t>(at)], &name, &value);
    return value;
}

// The run options of a Limits section. Absent keys, and names the reader does not know, leave the
// document's defaults (normal runs, state variables zeroed, linear temperatures, all values saved).
void StoreRunOptions(CLines& lines, const CG2DDoc& analysis)
{
    StoreChoice(lines, "StateVar", kStateVariables, analysis.stateVariablesOption, 0);
    const int run = analysis.runOption;
    // "Save V and I" is a save of the voltages and currents only.
    auto runOf = [](const std::string& read) {
        for (int code = 0; code < 3; ++code)
            if (SameWord(read, kRunOptions[code]))
                return code;
        return SameWord(read, "Save V and I") ? 1 : 0;
    };
    StoreKey(lines, "RunOption", run >= 0 && run < 3 ? kRunOptions[run] : "",
             [&](const std::string& read) { return runOf(read) == run; }, run == 0);
    if (run == 1) {
        const bool voltages = analysis.saveContent == kSnapshotLevelVI;
        const bool readVoltages = SameWord(KeyValue(lines, "RunOption"), "Save V and I");
        StoreKey(lines, "SaveMode", voltages ? "SaveVandI" : "SaveAll",
                 [voltages](const std::string& read) { return SameWord(read, "SaveVandI") == voltages; },
                 voltages == readVoltages);
    }
    const int method = analysis.temperatureMethod;
    StoreKey(lines, "Temperature Type", method >= 0 && method < 3 ? kTemperatureTypes[method] : "",
             [method](const std::string& read) {
                 return (SameWord(read, "Linear") ? 0 : SameWord(read, "Log") ? 2 : 1) == method;
             },
             method == 0);
    StoreSwitch(lines, "Accumulate Plots", analysis.accumulatePlots != 0);
    StoreSwitch(lines, "IgnoreExprErrors", analysis.ignoreExpressionErrors != 0);
}

// The placements of the kind's windows and the numeric output's font. A line whose value does not
// read held the default the reader took: it stays while the document still holds that default.
void StoreWindowPlaces(CLines& lines, const CAnalysisWindowPlaces& places)
{
    const CAnalysisWindowPlaces defaults;
    for (const auto& [key, placement, initial] :
         {std::tuple{"Window Placement", &places.window, &defaults.window},
          std::tuple{"Window Placement in Probe", &places.probe, &defaults.probe},
          std::tuple{"Num Out Window Placement", &places.numericOutput, &defaults.numericOutput}}) {
        const WinPlacement& held = *placement;
        const bool isDefault = SamePlacement(held, *initial);
        StoreKey(lines, key, PlacementText(held),
                 [&](const std::string& read) {
                     WinPlacement value;
                     std::string reason;
                     return ReadPlacementText(read, &value, &reason) ? SamePlacement(value, held) : isDefault;
                 },
                 isDefault);
    }
    const CTextFont& font = places.numericOutputFont;
    const bool isDefault = font == defaults.numericOutputFont;
    StoreKey(lines, "Num Out Font", FontText(font),
             [&](const std::string& read) {
                 CTextFont value = defaults.numericOutputFont;
                 std::string reason;
                 return ReadFontText(read, &value, &reason) ? value == font : isDefault;
             },
             isDefault);
}

// The plot scale choices of a kind's window section that the window's commands change (the
// horizontal cursor is one of the Scope switches of StoreWindowDisplayKeys). Absent, each reads as
// off.
void StorePlotDisplayKeys(CLines& lines, const CG2DDoc& analysis)
{
    const bool sameY = analysis.sameYScales != 0;
    StoreKey(lines, "Same Y Scales", sameY ? "Yes" : "No",
             [sameY](const std::string& read) { return SameWord(read, "Yes") == sameY; }, !sameY);
    StoreSwitch(lines, "Keep X Scales The Same", analysis.keepXScalesSame != 0);
}

// The analysis options of a kind's window section ("Transient", "AC" ...).
void StoreWindowOptions(CLines& lines, const CG2DDoc& analysis, int kind)
{
    if (kind != 2)
        StoreSwitch(lines, "OperPoint", analysis.operPointOption);
    if (kind == 0) {
        StoreSwitch(lines, "OperPointOnly", analysis.operPointOnlyOption);
        StoreSwitch(lines, "FixedTimeStep", analysis.fixedTimeStepOption != 0);
    }
    StoreSwitch(lines, "AutoScaleRanges", analysis.autoScaleRanges);
    // The window title: "AutoTitle" reads "Yes" as automatic and any other value as the user's
    // "Title"; without the key the title is automatic.
    StoreText(lines, "Title", analysis.titleText);
    const bool autoTitle = analysis.autoTitle != 0;
    StoreKey(lines, "AutoTitle", autoTitle ? "Yes" : "No",
             [autoTitle](const std::string& read) { return SameWord(read, "Yes") == autoTitle; }, autoTitle);
    StoreWindowPlaces(lines, analysis.windowPlaces);
    const auto yesNo = [&lines](const char* key, bool on) {
        StoreKey(lines, key, on ? "Yes" : "No", [on](const std::string& read) { return SameWord(read, "Yes") == on; }, !on);
    };
    yesNo("PrinterAutoTile", analysis.printAutoTile);
    yesNo("PrinterBlackBorder", analysis.printBlackBorder);
    StoreSwitch(lines, "Print Individual Pages", analysis.printIndividualPages);
    StorePlotDisplayKeys(lines, analysis);
    StoreWindowDisplayKeys(lines, analysis, kind);
}

void StoreLimits(CLines& lines, const CG2DDoc& analysis, int kind)
{
    for (int field = 0; field < GetLimitFieldCount(kind); ++field)
        StoreText(lines, GetLimitFieldKey(kind, field), analysis.limits.Text(field),
                  GetLimitFieldDefault(&analysis, kind, field));
    // Absent sweep types leave the document's defaults.
    if (kind == 1 || kind == 5)
        StoreChoice(lines, "Sweep type", kSweeps, analysis.acSweepMethod, kSweepLog);
    if (kind == 2) {
        StoreChoice(lines, "Sweep1 type", kSweeps, analysis.dcSweepMethod[0], kSweepLinear);
        StoreChoice(lines, "Sweep2 type", kSecondSweeps, analysis.dcSweepMethod[1], kSweepNone);
    }
    StoreRunOptions(lines, analysis);
    // How a transient, AC or DC run waits at its points; absent keys: it does not wait.
    if (kind == 0 || kind == 1 || kind == 2) {
        const CAnimateSettings& animate = analysis.animate;
        StoreKey(lines, "AnimateWait", AnimateWaitName(animate.waitMode),
                 [&animate](const std::string& read) { return AnimateWaitCode(read) == animate.waitMode; },
                 animate.waitMode == kAnimateNone);
        StoreKey(lines, "AnimateWaitTime", std::to_string(animate.delay),
                 [&animate](const std::string& read) { return std::strtoul(read.c_str(), nullptr, 10) == animate.delay; },
                 animate.delay == 0);
        StoreText(lines, "AnimatePressAfter", animate.waitAfter);
    }
}

// The chart types of a plot row ("Chart Type"), written when not "Rect".
constexpr const char* kChartTypes[] = {"Rect", "Polar", "Smith"};

void StorePlotRow(CLines& lines, const CLimitRow& row, int kind)
{
    const std::string group = row.plotGroup.substr(0, 3);
    StoreKey(lines, "Plt", group, [&group](const std::string& read) { return read.substr(0, 3) == group; },
             group.empty());
    StoreText(lines, "Page", row.page);
    StoreText(lines, "Alias", row.alias);
    StoreText(lines, "XExp", row.xExpression);
    StoreText(lines, "YExp", row.yExpression);
    StoreText(lines, "XRng", row.xRange);
    StoreText(lines, "YRng", row.yRange);
    const uint16_t bits = row.flags & kOptionBits;
    StoreKey(lines, "Options", OptionText(bits), [bits](const std::string& read) { return OptionBitsOf(read) == bits; },
             bits == 0);
    StoreChoice(lines, "Enable", kRowStates, row.rowState, kRowStatePlotted);
    StoreSwitch(lines, "Show Data Points", row.showDataPoints != 0);
    StoreSwitch(lines, "Show Data Points LabelY", row.showDataPointsLabelY != 0);
    StoreText(lines, "Data Points", row.dataPoints);
    StoreChoice(lines, "Chart Type", kChartTypes, row.chartType, 0);
    // The scale factor of an AC or stability chart, written as a quoted text when it is not "1".
    const bool factor = (kind == 1 || kind == 5) && row.chartType != 0 && row.smithScaleFactor != "1";
    const std::string text = factor ? "\"" + row.smithScaleFactor + "\"" : std::string();
    StoreKey(lines, "SmithScaleFactor", text,
             [&text, factor](const std::string& read) { return factor && read == text; }, !factor);
    StoreCurveStyleKeys(lines, row.style);
}

// Where a new section of the kind goes: after the last Limits or WaveForm section of the kind or
// of a kind before it, else before the first of them.
size_t PlaceForKind(const CCTDoc& doc, const std::vector<CKeptSection>& sections, int kind)
{
    size_t place = sections.size();
    bool afterOwn = false;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!IsLimits(sections[i]) && !IsWaveForm(sections[i]))
            continue;
        const int sectionKind = SectionKind(doc, sections[i]);
        if (sectionKind >= 0 && sectionKind <= kind) {
            place = i + 1;
            afterOwn = true;
        } else if (!afterOwn && place == sections.size()) {
            place = i;
        }
    }
    return place;
}

void StoreKind(const CCTDoc& doc, std::vector<CKeptSection>& sections, int kind)
{
    const CG2DDoc* analysis = doc.AnalysisDoc(kind);
    if (!analysis)
        return;
    const std::string header = std::string("Analysis=") + AnalysisKindName(kind);
    const int limitsSlot = NewCarriedSection("Limits").slot;
    // The Limits section of the kind, or a new one when the document differs from what a file
    // without it reads as.
    size_t limits = sections.size();
    for (size_t i = 0; i < sections.size() && limits == sections.size(); ++i)
        if (IsLimits(sections[i]) && SectionKind(doc, sections[i]) == kind)
            limits = i;
    if (limits < sections.size()) {
        StoreLimits(sections[limits].lines, *analysis, kind);
    } else {
        CKeptSection section = NewCarriedSection("Limits");
        section.lines.push_back(header);
        StoreLimits(section.lines, *analysis, kind);
        if (section.lines.size() > 1)
            sections.insert(sections.begin() + static_cast<std::ptrdiff_t>(PlaceForKind(doc, sections, kind)),
                            std::move(section));
    }
    // One WaveForm section per user row, in row order, up to the first row a run derived.
    std::vector<const CLimitRow*> rows;
    for (const CLimitRow& row : analysis->plotRows) {
        if (row.parentRow >= 0)
            break;
        rows.push_back(&row);
    }
    size_t next = 0;
    for (size_t i = 0; i < sections.size();) {
        if (!IsWaveForm(sections[i]) || SectionKind(doc, sections[i]) != kind) {
            ++i;
            continue;
        }
        if (next < rows.size()) {
            StorePlotRow(sections[i].lines, *rows[next++], kind);
            ++i;
        } else {
            sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (; next < rows.size(); ++next) {
        CKeptSection section = NewCarriedSection("WaveForm");
        section.slot = limitsSlot;
        section.lines.push_back(header);
        StorePlotRow(section.lines, *rows[next], kind);
        sections.insert(sections.begin() + static_cast<std::ptrdiff_t>(PlaceForKind(doc, sections, kind)),
                        std::move(section));
    }
    // The analysis options of the kind's window section.
    auto window = std::find_if(sections.begin(), sections.end(), [&](const CKeptSection& section) {
        return !IsLimits(section) && !IsWaveForm(section) && AnalysisKindOfName(doc, section.name) == kind;
    });
    if (window != sections.end()) {
        StoreWindowOptions(window->lines, *analysis, kind);
    } else {
        CKeptSection section = NewCarriedSection(AnalysisKindName(kind));
        StoreWindowOptions(section.lines, *analysis, kind);
        if (!section.lines.empty())
            sections.push_back(std::move(section));
    }
    // The pane grid and the panes' pages.
    auto pane = std::find_if(sections.begin(), sections.end(), [&](const CKeptSection& section) {
        return IsSection(section, "Pane") && SectionKind(doc, section) == kind;
    });
    if (pane != sections.end()) {
        StorePanes(pane->lines, *analysis);
    } else {
        CKeptSection section = NewCarriedSection("Pane");
        section.lines.push_back(header);
        StorePanes(section.lines, *analysis);
        if (section.lines.size() > 1)
            sections.push_back(std::move(section));
    }
    // The plot pages by name; a page no section names gets one once the user gave it heights.
    for (const CPlotPage& page : analysis->plotPages) {
        auto named = std::find_if(sections.begin(), sections.end(), [&](const CKeptSection& section) {
            return IsSection(section, "APage") && PageSectionKind(doc, section) == kind &&
                   strcasecmp(PageSectionName(section).c_str(), page.name.c_str()) == 0;
        });
        if (named != sections.end()) {
            StorePage(named->lines, page);
            continue;
        }
        CKeptSection section = NewCarriedSection("APage");
        section.slot = NewCarriedSection("Transient").slot + kind;
        section.lines = {header, "Name=\"" + page.name + "\""};
        StorePage(section.lines, page);
        if (section.lines.size() > 2)
            sections.push_back(std::move(section));
    }
}

// The settings of a dynamic mode in its own Limits section ("Analysis=DynamicAC" or "DynamicDC"),
// made when the mode's document differs from what a file without it reads as.
void StoreDynamicKind(const CCTDoc& doc, std::vector<CKeptSection>& sections, int mode)
{
    const CG2DDoc* analysis = doc.AnalysisDoc(mode);
    if (!analysis)
        return;
    const CDynamicSettings& settings = analysis->dynamic;
    const char* name = mode == kDynamicAc ? "DynamicAC" : "DynamicDC";
    auto store = [&](CLines& lines) {
        StoreText(lines, "Temp", settings.temperature);
        if (mode == kDynamicAc)
            StoreText(lines, "FreqList", settings.frequencyList);
        StoreText(lines, "SliderPer", settings.sliderStep);
        if (mode == kDynamicAc) {
            const CDynamicSettings defaults;
            const auto choice = [&lines](const char* key, int code, int absent, int (*ofName)(const std::string&)) {
                const char* text = DynamicValueFileName(code);
                StoreKey(lines, key, text ? text : "",
                         [=](const std::string& read) {
                             const int readCode = ofName(read);
                             return (readCode ? readCode : absent) == code;
                         },
                         code == absent);
            };
            choice("FirstValueDisplay", settings.firstValue, defaults.firstValue, &DynamicFirstValueOfName);
            choice("SecondValueDisplay", settings.secondValue, defaults.secondValue, &DynamicSecondValueOfName);
        }
        const bool placed = settings.placeText != 0;
        StoreKey(lines, "PlaceText", placed ? "True" : "False",
                 [placed](const std::string& read) { return SameWord(read, "True") == placed; }, placed);
        // The banner's place as the lines give it now ("TextPx" or "TextGrid"): kept when it is the same.
        CDynamicSettings read;
        for (const std::string& line : lines) {
            std::string key, value;
            if (SplitKeyLine(line, &key, &value))
                ApplyDynamicLimitKey(read, key, value);
        }
        if (settings.bannerX >= 0 && settings.bannerY >= 0 &&
            (read.bannerX != settings.bannerX || read.bannerY != settings.bannerY)) {
            // One place in pixels: a place in grid units would stand beside it.
            for (int at = FindKeyLine(lines, "TextGrid"); at >= 0; at = FindKeyLine(lines, "TextGrid"))
                lines.erase(lines.begin() + at);
            StoreText(lines, "TextPx", std::to_string(settings.bannerX) + "," + std::to_string(settings.bannerY));
        }
    };
    for (CKeptSection& section : sections) {
        const int at = FindKeyLine(section.lines, "Analysis");
        std::string key, value;
        if (IsLimits(section) && at >= 0 && SplitKeyLine(section.lines[static_cast<size_t>(at)], &key, &value) &&
            SameWord(value, name)) {
            store(section.lines);
            return;
        }
    }
    CKeptSection section = NewCarriedSection("Limits");
    section.lines.push_back(std::string("Analysis=") + name);
    store(section.lines);
    if (section.lines.size() > 1)
        sections.insert(sections.begin() + static_cast<std::ptrdiff_t>(PlaceForKind(doc, sections, kLimitKindCount)),
                        std::move(section));
}

bool SameSections(const std::vector<CKeptSection>& a, const std::vector<CKeptSection>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].header != b[i].header || a[i].slot != b[i].slot || a[i].lines != b[i].lines)
            return false;
    return true;
}

void ReadPages(CCTDoc& doc)
{
    for (const CKeptSection& section : doc.circuitFile.keptSections) {
        const bool pane = IsSection(section, "Pane");
        if (!pane && !IsSection(section, "APage"))
            continue;
        const int kind = pane ? SectionKind(doc, section) : PageSectionKind(doc, section);
        CG2DDoc* analysis = kind >= 0 ? doc.AnalysisDoc(kind) : nullptr;
        if (!analysis)
            continue;
        if (!pane) {
            CPlotPage page{PageSectionName(section)};
            for (const std::string& line : section.lines) {
                std::string key, value;
                if (!SplitKeyLine(line, &key, &value))
                    continue;
                if (const int n = KeyIndex(key, "Height_", kPageGroups); n >= 0)
                    page.requestedPercent[n] = std::atof(value.c_str());
                else if (strcasecmp(key.c_str(), "PrintPreview") == 0)
                    ParsePrintPreview(value, &page.printPreview);
            }
            analysis->plotPages.push_back(page);
            continue;
        }
        for (const std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            if (const int n = KeyIndex(key, "SplitterRow ", kPaneGridSize); n >= 0)
                analysis->panes.rowSizes[static_cast<size_t>(n)] = std::max(0, std::atoi(value.c_str()));
            else if (const int c = KeyIndex(key, "SplitterCol ", kPaneGridSize); c >= 0)
                analysis->panes.columnSizes[static_cast<size_t>(c)] = std::max(0, std::atoi(value.c_str()));
            else if (const int p = KeyIndex(key, "CurrentPage ", kPaneSlots); p >= 0)
                analysis->panes.pageName[static_cast<size_t>(p)] = WithoutQuotes(value);
        }
    }
}

// The Stepping sections of the kind rewritten when they no longer say what its document steps
// (the Stepping dialog's OK changed it); sections that still say it stay as they were written.
void StoreStepping(const CCTDoc& doc, std::vector<CKeptSection>& sections, int kind)
{
    const CG2DDoc* analysis = doc.AnalysisDoc(kind);
    if (!analysis)
        return;
    std::array<CStepParam, kStepEntryCount> said{};
    int32_t simultaneous = 0;
    ReadSteppingSections(doc, sections, kind, said, simultaneous);
    bool same = (simultaneous != 0) == (analysis->steppingSimultaneous != 0);
    for (size_t i = 0; same && i < said.size(); ++i) {
        const CStepParam& a = said[i];
        const CStepParam& b = analysis->stepEntries[i];
        same = a.flags == b.flags && a.name == b.name && a.parameter == b.parameter && a.from == b.from &&
               a.to == b.to && a.step == b.step;
    }
    if (!same)
        CarrySteppingSections(doc, sections, kind, *analysis);
}

// The Monte Carlo options of a kind: what its document holds, and what the file's "Monte Carlo
// Options" sections give it as the reader takes them (an "Analysis" key opens the kind's block,
// which starts with the option off and, without a "Distribution" key, Gauss values).
struct CMonteCarloSaid {
    bool on = false;
    bool fromSecondCase = false;
    bool eliminateOutliers = false;
    uint32_t distribution = 1;
    std::string runs, seed, performance;
    bool operator==(const CMonteCarloSaid&) const = default;
};

CMonteCarloSaid MonteCarloHeld(const CG2DDoc& analysis)
{
    return {(analysis.optionBits & kOptionMonteCarlo) != 0, analysis.monteCarloFromSecondCase,
            analysis.monteCarloEliminateOutliers, analysis.optionBits & 3u, analysis.monteCarloRuns,
            analysis.monteCarloSeed, analysis.monteCarloReportWhen};
}

CMonteCarloSaid MonteCarloSaid(const CCTDoc& doc, const std::vector<CKeptSection>& sections, int kind)
{
    CMonteCarloSaid said;
    for (const CKeptSection& section : sections) {
        if (!IsSection(section, "Monte Carlo Options"))
            continue;
        bool mine = false;
        bool distribution = false;
        for (const std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            if (SameWord(key, "Analysis")) {
                if (mine && !distribution)
                    said.distribution = 1;
                mine = AnalysisKindOfName(doc, value) == kind;
                distribution = false;
                if (mine) {
                    said.on = false;
                    said.distribution &= ~3u;
                }
            } else if (!mine) {
            } else if (SameWord(key, "Status")) {
                said.on = said.on || SameWord(value, "On");
            } else if (SameWord(key, "Zero Tolerance")) {
                said.fromSecondCase = SameWord(value, "True");
            } else if (SameWord(key, "Eliminate Outliers")) {
                said.eliminateOutliers = SameWord(value, "True");
            } else if (SameWord(key, "Distribution")) {
                said.distribution = SameWord(value, "Normal") ? 1u : SameWord(value, "Linear") ? 2u
                                    : SameWord(value, "Worst Case")                             ? 3u
                                                                                                : 0u;
                distribution = said.distribution != 0;
            } else if (SameWord(key, "Number of Runs")) {
                said.runs = value;
            } else if (SameWord(key, "Seed")) {
                said.seed = value;
            } else if (SameWord(key, "Performance")) {
                said.performance = value;
            }
        }
        if (mine && !distribution)
            said.distribution = 1;
    }
    return said;
}

// The kind's Monte Carlo options written again when the file no longer says what its document
// holds (the options dialog changed them): the kind's blocks leave the sections they were in and a
// section of its own holds the options; a file that still says them stays as written.
void StoreMonteCarlo(const CCTDoc& doc, std::vector<CKeptSection>& sections, int kind)
{
    const CG2DDoc* analysis = doc.AnalysisDoc(kind);
    const char* kindName = AnalysisKindName(kind);
    if (!analysis || !*kindName)
        return;
    const CMonteCarloSaid held = MonteCarloHeld(*analysis);
    if (MonteCarloSaid(doc, sections, kind) == held)
        return;
    for (auto section = sections.begin(); section != sections.end();) {
        if (!IsSection(*section, "Monte Carlo Options")) {
            ++section;
            continue;
        }
        CLines kept;
        bool mine = false;
        for (const std::string& line : section->lines) {
            std::string key, value;
            if (SplitKeyLine(line, &key, &value) && SameWord(key, "Analysis"))
                mine = AnalysisKindOfName(doc, value) == kind;
            if (!mine)
                kept.push_back(line);
        }
        section->lines = std::move(kept);
        section = section->lines.empty() ? sections.erase(section) : section + 1;
    }
    CKeptSection section = NewCarriedSection("Monte Carlo Options");
    static const char* const kDistributions[] = {"", "Normal", "Linear", "Worst Case"};
    section.lines = {std::string("Analysis=") + kindName, std::string("Status=") + (held.on ? "On" : "Off"),
                     std::string("Zero Tolerance=") + (held.fromSecondCase ? "True" : "False"),
                     std::string("Eliminate Outliers=") + (held.eliminateOutliers ? "True" : "False")};
    if (held.distribution >= 1 && held.distribution <= 3)
        section.lines.push_back(std::string("Distribution=") + kDistributions[held.distribution]);
    section.lines.push_back("Number of Runs=" + held.runs);
    section.lines.push_back("Seed=" + held.seed);
    if (!held.performance.empty())
        section.lines.push_back("Performance=" + held.performance);
    sections.push_back(std::move(section));
}

} // namespace analysis_sections

void ApplyAnalysisPages(CCTDoc& doc)
{
    analysis_sections::ReadPages(doc);
}

std::vector<CKeptSection> SectionsWithAnalysisSettings(const CCTDoc& doc)
{
    std::vector<CKeptSection> sections = doc.circuitFile.keptSections;
    for (int kind = 0; kind < kLimitKindCount; ++kind) {
        analysis_sections::StoreKind(doc, sections, kind);
        analysis_sections::StoreStepping(doc, sections, kind);
        analysis_sections::StoreMonteCarlo(doc, sections, kind);
    }
    for (const int mode : {kDynamicAc, kDynamicDc})
        analysis_sections::StoreDynamicKind(doc, sections, mode);
    StoreMeasurementsSections(doc, sections);
    StoreWatchSections(doc, sections);
    StoreHistogramSections(doc, sections);
    return sections;
}

bool AnalysisSettingsChanged(const CCTDoc& doc)
{
    return !analysis_sections::SameSections(SectionsWithAnalysisSettings(doc), doc.circuitFile.keptSections);
}

bool StoreAnalysisSettings(CCTDoc& doc)
{
    std::vector<CKeptSection> sections = SectionsWithAnalysisSettings(doc);
    if (analysis_sections::SameSections(sections, doc.circuitFile.keptSections))
        return false;
    doc.circuitFile.keptSections = std::move(sections);
    return true;
}
