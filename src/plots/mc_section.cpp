#include "plots/mc_section.h"

#include "circuit/cir_file.h"
#include "circuit/cir_file_legacy.h"
#include "circuit/circuit_properties.h"
#include "plots/mc_doc.h"
#include "plots/performance_functions.h"
#include "plots/window_places.h"
#include "support/number_text.h"
#include "support/text_copy.h"
#include "support/value_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

// The helpers have a namespace of their own: in a unity build other files' helpers stand beside them.
namespace mc_section {

constexpr const char* kSectionName = "Monte Carlo";

// The versions at which the section's form changes.
constexpr uint32_t kSelectColorsVersion = 0x60000;  // "Select Color", "Select Box Color"
constexpr uint32_t kExpressionVersion = 0x70000;    // "PMExpression"; before it the function record
constexpr uint32_t kAxisKeysVersion = 0x80000;      // the X keys and "ShowWin"; before them "Intervals"
constexpr uint32_t kRunCaseVersion = 0x90000;       // "Run"; before it at most 10 histograms a kind
constexpr uint32_t kTminVersion = 0x90000;          // up to it the expression names TSTART "TMIN"
constexpr uint32_t kLetteredVersion = 0xA0000;      // the lettered X keys, the Y keys, "FormulaFormat",
                                                    // "Anchor Color", "DCVar2Case"; before it at most 20
constexpr uint32_t kBarCountVersion = 0xB0000;      // "BarCountX", "Tracker Mouse", "WinID", "SteppingCase n"
constexpr int kOldIntervals = 11;                   // what "Intervals" says to the versions that read it

// A number that stands for the form of a version: versions of one number write the section alike.
int FormLevel(uint32_t version)
{
    static constexpr uint32_t kChanges[] = {kSelectColorsVersion, kExpressionVersion, kAxisKeysVersion,
                                            kRunCaseVersion, kTminVersion + 1, kLetteredVersion,
                                            kBarCountVersion};
    return static_cast<int>(std::count_if(std::begin(kChanges), std::end(kChanges),
                                          [version](uint32_t change) { return version >= change; }));
}

// The version whose form a section's lines have: that of the file for a section as read, this
// program's for one written since.
uint32_t SectionForm(const CCTDoc& doc, const CKeptSection& section)
{
    return section.lineEnds.empty() ? kCircuitFileVersion : doc.circuitFile.version;
}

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
std::string QuotedLine(const std::string& key, const std::string& text)
{
    return text.empty() ? key : key + "=\"" + text + "\"";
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
    if (!ReadFontText(value, &check, &reason, true))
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

// A whole decimal integer (blanks around it allowed); false for any other text.
bool ReadWhole(const std::string& value, long& number)
{
    const std::string text = TrimmedCopy(value);
    char* end = nullptr;
    number = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

// A key of the section, what it holds and the first version that holds it.
struct CGatedKey {
    const char* key;
    int target;
    uint32_t from;
};

// The colour keys and the colour entries they hold.
constexpr CGatedKey kWindowColorKeys[] = {{"WinBackGround Color", kMCWindowBackColor, 0},
                                          {"Select Color", kMCSelectColor, kSelectColorsVersion},
                                          {"Anchor Color", kMCAnchorColor, kLetteredVersion},
                                          {"Select Box Color", kMCSelectBoxColor, kSelectColorsVersion}};
constexpr CGatedKey kGraphColorKeys[] = {{"BackGroundColor", kMCGraphBackColor, 0},
                                         {"Grid Color", kMCGridColor, 0},
                                         {"Fore Color", kMCBarFrontColor, 0},
                                         {"Shadow Color", kMCBarTopColor, 0}};

constexpr const char* kAxisKeyBases[] = {"GridSpacing", "RangeLow", "RangeHigh"};

// The axis text a key names ("GridSpacingX", "RangeLowY"; the X keys of files before 10.00 without
// the letter, *lettered then false); null for another key.
std::string* AxisText(CMCDoc& doc, const std::string& key, bool& lettered)
{
    for (int field = 0; field < 3; ++field)
        for (int axis = 0; axis < 2; ++axis)
            for (const bool withLetter : {true, false}) {
                if (!withLetter && axis == 1)
                    continue;
                const std::string name = std::string(kAxisKeyBases[field]) + (withLetter ? (axis == 0 ? "X" : "Y") : "");
                if (strcasecmp(key.c_str(), name.c_str()) != 0)
                    continue;
                lettered = withLetter;
                std::string* texts[] = {doc.gridText, doc.lowText, doc.highText};
                return &texts[field][axis];
            }
    return nullptr;
}

// The stepping-case keys of the case choice: the temperature, the value of a DC sweep's second
// variable, the accumulated run and each stepped quantity, written when not 0 (the first value);
// "All" is -1 in the file. The choice of a Monte Carlo case is the histogram's own X and is never
// written. The keys hold the codes of their quantities.
constexpr CGatedKey kCaseKeys[] = {{"TempCase", kDimensionTemperature, 0},
                                  {"DCVar2Case", kDimensionDcVariable2, kLetteredVersion},
                                  {"Run", kDimensionRun, kRunCaseVersion}};
constexpr const char* kSteppingCaseKey = "SteppingCase";

// The stepped quantity a "SteppingCase n" key names; -1 for another key.
int SteppingCaseIndex(const std::string& key)
{
    const size_t length = std::char_traits<char>::length(kSteppingCaseKey);
    long index = 0;
    if (strncasecmp(key.c_str(), kSteppingCaseKey, length) != 0 || !ReadWhole(key.substr(length), index) ||
        index < 0 || index >= kChoiceSteppedCount)
        return -1;
    return static_cast<int>(index);
}

void WriteCaseKeys(const CBranchChoice& choice, uint32_t version, std::vector<std::string>& lines)
{
    auto add = [&lines](const std::string& key, int32_t value) {
        if (value != 0)
            lines.push_back(key + "=" + std::to_string(value < 0 ? -1 : value));
    };
    for (const CGatedKey& entry : kCaseKeys)
        if (version >= entry.from)
            add(entry.key, choice.Of(entry.target));
    if (version >= kBarCountVersion)
        for (int n = 0; n < kChoiceSteppedCount; ++n)
            add(std::string(kSteppingCaseKey) + " " + std::to_string(n), choice.parameters[static_cast<size_t>(n)]);
}

// A case key into the choice; false for a key that is none. A key the version does not hold is
// passed over.
bool ReadCaseKey(CBranchChoice& choice, const std::string& key, const std::string& value, uint32_t version,
                 std::string& reason, bool& bad)
{
    int32_t* target = nullptr;
    bool held = true;
    for (const CGatedKey& entry : kCaseKeys)
        if (strcasecmp(key.c_str(), entry.key) == 0) {
            target = choice.Of(entry.target);
            held = version >= entry.from;
        }
    if (const int n = SteppingCaseIndex(key); n >= 0) {
        target = &choice.parameters[static_cast<size_t>(n)];
        held = version >= kBarCountVersion;
    }
    if (!target)
        return strcasecmp(key.c_str(), "MCCase") == 0;
    if (!held)
        return true;
    long number = 0;
    if (!ReadWhole(value, number) || number > 0x7FFFFFFF || number < -0x7FFFFFFF) {
        bad = true;
        reason = "'" + value + "' is no case number";
    } else {
        *target = number < 0 ? kChoiceAll : static_cast<int32_t>(number);
    }
    return true;
}

// The performance function of files before 7.00: its name ("Function"), its curve ("Expression"),
// its condition ("Boolean") and its numeric arguments ("Arg 0" to "Arg 2").
struct COldFunction {
    bool named = false;
    CPerformanceSpec call;
};

// The argument an "Arg n" key names (0 to 2); -1 for another key.
int ArgIndex(const std::string& key)
{
    long index = 0;
    if (strncasecmp(key.c_str(), "Arg", 3) != 0 || !ReadWhole(key.substr(3), index) || index < 0 || index > 2)
        return -1;
    return static_cast<int>(index);
}

// A key of the function record; false for a key that is none.
bool ReadFunctionKey(COldFunction& old, const std::string& key, const std::string& value, std::string& reason,
                     bool& bad)
{
    auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    if (is("Function")) {
        const int kind = GetPerformanceFunctionKind(value.c_str());
        if (kind < 0) {
            bad = true;
            reason = "'" + value + "' is no performance function";
        } else {
            old.call.kind = kind;
            old.named = true;
        }
    } else if (is("Expression")) {
        old.call.expression = value;
        old.call.hasExpression = !value.empty();
    } else if (is("Boolean")) {
        old.call.boolean = value.substr(0, kPerfBooleanMax);
    } else if (const int arg = ArgIndex(key); arg >= 0) {
        const std::string text = TrimmedCopy(value);
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') {
            bad = true;
            reason = "'" + value + "' is no number";
        } else {
            old.call.values[arg] = number;
        }
    } else {
        return false;
    }
    return true;
}

// A number with its scale suffix ("1m", "2.5E-3"); false for a text that names a value ("TMAX") or
// computes one.
bool IsNumberText(const std::string& text)
{
    const std::string trimmed = TrimmedCopy(text);
    if (trimmed.empty() || !(std::isdigit(static_cast<unsigned char>(trimmed[0])) || std::strchr("+-.", trimmed[0])))
        return false;
    for (const char c : trimmed)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("+-.", c))
            return false;
    int error = 0;
    StrToValue(trimmed.c_str(), &error, nullptr, nullptr);
    return error == 0;
}

// The expression as the function record of files before 7.00 writes it: a call of a table
// function whose arguments are numbers ("Function", "Expression", "Boolean", "Arg n"); a text that
// is no single call goes as "Expression" alone, which reads back as the text itself. The functions
// those files do not know (Phase_Margin to PP) are written as High_X.
void WriteFunctionKeys(const std::string& expression, std::vector<std::string>& lines)
{
    CPerformanceSpec call;
    const size_t open = expression.find('(');
    bool isCall = false;
    if (open != std::string::npos &&
        GetPerformanceFunctionKind(TrimmedCopy(expression.substr(0, open)).c_str()) >= 0) {
        // Parsed as an AC expression: the margins keep their kind.
        ParsePerformanceFunction(call, expression.c_str(), 1, nullptr, nullptr);
        auto squeezed = [](const std::string& text) {
            std::string out;
            for (const char c : text)
                if (c != ' ' && c != '\t')
                    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return out;
        };
        isCall = call.kind >= 0 && squeezed(call.GetText(nullptr)) == squeezed(expression);
        for (int i = 0; isCall && i < PerformanceArgumentCount(call.kind); ++i)
            isCall = IsNumberText(call.valueTexts[i]);
    }
    if (!isCall) {
        if (!expression.empty())
            lines.push_back("Expression=" + expression);
        return;
    }
    const int kind = call.kind >= kPerfPhaseMargin ? kPerfHighX : call.kind;
    lines.push_back(std::string("Function=") + PerformanceFunctionTable[kind].name);
    if (call.hasExpression)
        lines.push_back("Expression=" + call.expression);
    if (PerformanceFunctionHasBoolean(kind))
        lines.push_back("Boolean=" + call.boolean);
    for (int i = 0; i < PerformanceArgumentCount(kind); ++i) {
        char number[40];
        std::snprintf(number, sizeof number, "%.17g", call.values[i]);
        lines.push_back("Arg " + std::to_string(i) + "=" + number);
    }
}

// One key of a histogram's section in the form of the version; false when the histogram does not
// interpret it (the line is kept). A key that the version does not hold is passed over.
bool ReadKey(CMCDoc& doc, CMCFileRecord& record, COldFunction& old, uint32_t version, const std::string& key,
             const std::string& value, std::string& reason, bool& bad)
{
    auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    bad = false;
    for (const auto& keys : {std::cref(kWindowColorKeys), std::cref(kGraphColorKeys)})
        for (const CGatedKey& entry : keys.get())
            if (is(entry.key)) {
                // The selection colours are read from every version.
                if (entry.target != kMCAnchorColor || version >= entry.from)
                    bad = !ReadColor(value, doc.colors[static_cast<size_t>(entry.target)].color, reason);
                return true;
            }
    bool lettered = false;
    if (std::string* text = AxisText(doc, key, lettered)) {
        if (lettered == (version >= kLetteredVersion))
            *text = Unquoted(value);
        return true;
    }
    if (ReadCaseKey(doc.caseChoice, key, value, version, reason, bad) ||
        ReadFunctionKey(old, key, value, reason, bad))
        return true;
    if (is("WinID")) {
        if (version < kBarCountVersion)
            return true;
        long id = 0;
        bad = !ReadWhole(value, id) || id < 0 || id > 0x7FFFFFFF;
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
    } else if (is("Auto")) {
        if (version < kLetteredVersion)
            doc.autoAxis[0] = IsTrue(value);
    } else if (is("AutoX") || is("AutoY")) {
        if (version >= kLetteredVersion)
            doc.autoAxis[is("AutoX") ? 0 : 1] = IsTrue(value);
    } else if (is("BarCountX")) {
        if (version >= kBarCountVersion)
            doc.barCountText = Unquoted(value);
    } else if (is("FormulaFormat")) {
        if (version >= kLetteredVersion)
            bad = !ReadFormat(value, doc.formulaFormat, reason);
    } else if (is("Format")) {
        bad = !ReadFormat(value, doc.valueFormat, reason);
    } else if (is("ShowValues")) {
        doc.showValues = IsTrue(value);
    } else if (is("ShowHits")) {
        doc.barTopQuantity = IsTrue(value);
    } else if (is("Tracker Mouse")) {
        if (version >= kBarCountVersion)
            doc.trackerMouse = IsTrue(value);
    } else if (is("PMExpression")) {
        doc.expression = value;
    } else {
        // "Intervals" is written only to old versions and read by none.
        return is("Intervals");
    }
    return true;
}

// Reads a section's key lines, in the form of the version, into the histogram and what it keeps of
// the file: the analysis kind the section names (the wanted one, or any when wanted is -1), or -1
// when it names none or another. bad (when given) hears of each value that does not read, by its
// line's index; that value keeps its default.
int ParseSection(const CKeptSection& section, uint32_t version, int wanted, CMCDoc& histogram,
                 CMCFileRecord& record, const std::function<void(size_t, const std::string&)>& bad)
{
    // A key the file leaves out holds the first value of its quantity.
    histogram.caseChoice.Clear();
    histogram.caseChoice.monteCarloCase = kChoiceAll;
    COldFunction old;
    int kind = -1;
    for (size_t line = 0; line < section.lines.size(); ++line) {
        std::string key, value;
        KeyOf(section.lines[line], key, value);
        if (strcasecmp(key.c_str(), "Analysis") == 0) {
            const int named = AnalysisKindFromName(value.c_str());
            if (named < 0 || (wanted >= 0 && named != wanted) || (kind >= 0 && named != kind))
                return -1;
            kind = named;
            continue;
        }
        // Keys before the analysis is named belong to no window.
        if (kind < 0)
            continue;
        std::string reason;
        bool damaged = false;
        if (!ReadKey(histogram, record, old, version, key, value, reason, damaged))
            record.otherKeys.push_back(section.lines[line]);
        else if (damaged && bad)
            bad(line, key + ": " + reason);
    }
    if (kind < 0)
        return -1;
    histogram.analysisKind = kind;
    // Files before 7.00 hold the function record alone; a record without a function names the
    // expression itself.
    if (version < kExpressionVersion || TrimmedCopy(histogram.expression).empty()) {
        if (old.named)
            histogram.expression = old.call.GetText(nullptr);
        else if (old.call.hasExpression)
            histogram.expression = old.call.expression;
    }
    if (version <= kTminVersion)
        ReplaceWord(histogram.expression, "TMIN", "TSTART");
    return kind;
}

// A histogram of the section over the analysis; null when the section names another kind.
std::unique_ptr<CMCDoc> ReadHistogram(CCTDoc& doc, const std::vector<CKeptSection>& sections, size_t at, int kind,
                                      CANDoc& analysis)
{
    const CKeptSection& section = sections[at];
    auto histogram = std::make_unique<CMCDoc>();
    histogram->circuitDocument = &doc;
    histogram->parent = &analysis;
    auto record = std::make_shared<CMCFileRecord>();
    const auto report = [&](size_t line, const std::string& what) { ReportBadKeptValue(doc, section, line, what); };
    if (ParseSection(section, SectionForm(doc, section), kind, *histogram, *record, report) < 0)
        return nullptr;
    record->sections.push_back(section);
    for (size_t next = at + 1; next < sections.size() && Follower(sections[next]); ++next)
        record->sections.push_back(sections[next]);
    histogram->fileRecord = record;
    record->linesAtRead = HistogramSectionLines(*histogram);
    return histogram;
}

// The section's lines in the form of the version, when its own form is another's.
void ConvertForm(const CCTDoc& doc, CKeptSection& section, uint32_t version)
{
    const uint32_t form = SectionForm(doc, section);
    if (FormLevel(form) == FormLevel(version))
        return;
    CMCDoc histogram;
    auto record = std::make_shared<CMCFileRecord>();
    if (ParseSection(section, form, -1, histogram, *record, nullptr) < 0)
        return;
    histogram.fileRecord = record;
    section.lines = HistogramSectionLines(histogram, version);
    section.lineEnds.clear();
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
    return HistogramSectionLines(histogram, kCircuitFileVersion);
}

std::vector<std::string> HistogramSectionLines(const CMCDoc& histogram, uint32_t version)
{
    using namespace mc_section;
    std::vector<std::string> lines;
    const char* kindName = AnalysisName(histogram.analysisKind, version);
    lines.push_back(std::string("Analysis=") + (kindName ? kindName : ""));
    if (histogram.windowId != 0 && version >= kBarCountVersion)
        lines.push_back("WinID=" + std::to_string(histogram.windowId));
    if (const std::string placement = PlacementText(histogram.placement); !placement.empty())
        lines.push_back("Window Placement=" + placement);
    lines.push_back("Font=" + FontKeyText(histogram.font));
    auto colorLines = [&](const auto& keys) {
        for (const CGatedKey& entry : keys)
            if (version >= entry.from)
                lines.push_back(std::string(entry.key) + "=" + ColorKeyText(histogram.Color(entry.target)));
    };
    colorLines(kWindowColorKeys);
    lines.push_back(histogram.title.empty() ? std::string("Title") : "Title=" + histogram.title);
    lines.push_back(std::string("AutoTitle=") + (histogram.autoTitle ? "Yes" : "No"));
    if (version >= kAxisKeysVersion)
        lines.push_back(std::string("ShowWin=") + TrueFalse(histogram.shown));
    if (histogram.fileRecord && !histogram.fileRecord->printPreview.empty())
        lines.push_back("PrintPreview=" + histogram.fileRecord->printPreview);
    colorLines(kGraphColorKeys);
    if (version < kAxisKeysVersion) {
        lines.push_back("Intervals=" + std::to_string(kOldIntervals));
    } else {
        // Before 10.00 the X axis alone, its keys without the letter.
        const int axes = version >= kLetteredVersion ? 2 : 1;
        for (int axis = 0; axis < axes; ++axis) {
            const std::string letter = version < kLetteredVersion ? "" : axis == 0 ? "X" : "Y";
            if (!histogram.autoAxis[axis]) {
                const std::string* texts[] = {histogram.gridText, histogram.lowText, histogram.highText};
                for (int field = 0; field < 3; ++field)
                    lines.push_back(QuotedLine(kAxisKeyBases[field] + letter, texts[field][axis]));
            }
            lines.push_back("Auto" + letter + "=" + TrueFalse(histogram.autoAxis[axis]));
            if (axis == 0 && version >= kBarCountVersion)
                lines.push_back(QuotedLine("BarCountX", histogram.barCountText));
        }
        if (version >= kLetteredVersion)
            lines.push_back(std::string("FormulaFormat=") + histogram.formulaFormat.text);
    }
    lines.push_back(std::string("Format=") + histogram.valueFormat.text);
    lines.push_back(std::string("ShowValues=") + TrueFalse(histogram.showValues));
    lines.push_back(std::string("ShowHits=") + TrueFalse(histogram.barTopQuantity));
    if (version >= kBarCountVersion)
        lines.push_back(std::string("Tracker Mouse=") + TrueFalse(histogram.trackerMouse));
    if (histogram.fileRecord)
        lines.insert(lines.end(), histogram.fileRecord->otherKeys.begin(), histogram.fileRecord->otherKeys.end());
    WriteCaseKeys(histogram.caseChoice, version, lines);
    std::string expression = histogram.expression;
    // Versions up to 9.00 name the start of a transient run TMIN.
    if (version <= kTminVersion)
        ReplaceWord(expression, "TSTART", "TMIN");
    if (version < kExpressionVersion)
        WriteFunctionKeys(expression, lines);
    else
        lines.push_back("PMExpression=" + expression);
    return lines;
}

void AdaptHistogramSections(const CCTDoc& doc, std::vector<CKeptSection>& sections, uint32_t version)
{
    using namespace mc_section;
    const size_t limit = version < kRunCaseVersion ? 10 : version < kLetteredVersion ? 20 : SIZE_MAX;
    std::array<size_t, CCTDoc::kAnalysisKinds> written{};
    std::vector<CKeptSection> kept;
    bool dropping = false;
    for (CKeptSection& section : sections) {
        if (Named(section, kSectionName)) {
            const int kind = SectionKind(section);
            // A histogram beyond the version's number goes with its window's sections.
            dropping = kind >= 0 && kind < CCTDoc::kAnalysisKinds && ++written[static_cast<size_t>(kind)] > limit;
            if (!dropping)
                ConvertForm(doc, section, version);
        } else if (!Follower(section)) {
            dropping = false;
        }
        if (!dropping)
            kept.push_back(std::move(section));
    }
    sections = std::move(kept);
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
