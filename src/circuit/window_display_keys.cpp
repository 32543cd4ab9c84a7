/*
 * Translates a plot window's display settings and a curve's style into key lines and back. For
 * each key the Store functions hand StoreKey the new text, a test that tells whether a text read
 * from the lines already means the same value, and whether that value is the one an absent key
 * stands for. Those absent values come from default-built objects. The Apply functions work the
 * other way, one key at a time, and return whether the key was theirs. Both directions share the
 * tables of switches, names and numeric output flags, so a table entry added there is both written
 * and read.
 */
#include "circuit/window_display_keys.h"

#include "circuit/analysis_section_keys.h"
#include "plots/curve_style.h"
#include "plots/g2d_doc.h"
#include "plots/scope_options.h"
#include "platform/draw_styles.h"
#include "support/command_table.h"
#include "support/value_text.h"

#include <strings.h>

#include <cstdlib>
#include <string>

namespace window_display_keys {

using analysis_sections::CLines;
using analysis_sections::SameWord;
using analysis_sections::StoreKey;

// The switches of the Scope options: their keys, whether they are written "On"/"Off" (else
// "True"/"False") and whether only stability windows have them.
struct CSwitchKey {
    const char* key;
    // Index into CScopeOptions::flags, for the store and the apply loop alike.
    int option;
    bool onOff;
    bool stabilityOnly;
};
// The onOff column matters for writing alone; reading takes True/False, On/Off and Yes/No for
// every switch.
constexpr CSwitchKey kSwitchKeys[] = {
    {"PlusMark", kScopePlusMark, false, false},
    {"MinorLog25", kScopeMinorLogGrids25, true, false},
    {"LabelMinor", kScopeLabelMinorGrids, true, false},
    {"DataPoints", kScopeDataPoints, false, false},
    {"Token", kScopeTokens, false, false},
    {"Ruler", kScopeRuler, false, false},
    {"XAxisGrids", kScopeHorizontalGrids, false, false},
    {"YAxisGrids", kScopeVerticalGrids, false, false},
    {"MinorLogGrids", kScopeMinorLogGrids, false, false},
    {"BaseLine", kScopeBaseline, false, false},
    {"AlignZ", kScopeSameBranch, false, false},
    {"Align Cursors", kScopeAlignCursors, false, false},
    {"Tracker Intercept", kScopeTrackerIntercept, false, false},
    {"Tracker Mouse", kScopeTrackerMouse, false, false},
    {"Tracker Cursor", kScopeTrackerCursor, false, false},
    {"Tracker Cursor BranchInfo", kScopeTrackerBranchInfo, false, false},
    {"Horizontal Cursor", kScopeHorizontalCursor, false, false},
    {"Margin Line", kScopeMarginLine, false, true},
    {"Margin Text", kScopeMarginText, false, true},
    {"Margin Arrow", kScopeMarginArrow, false, true},
    {"Nyquist Text", kScopeNyquistText, false, true},
};

// Any other text is false, so a caller that must tell "False" from a text that is no boolean asks
// IsBoolean as well.
bool IsTrue(const std::string& value)
{
    return SameWord(value, "True") || SameWord(value, "On") || SameWord(value, "Yes");
}

bool IsBoolean(const std::string& value)
{
    for (const char* word : {"True", "False", "On", "Off", "Yes", "No"})
        if (SameWord(value, word))
            return true;
    return false;
}

// Strips one pair of quotes, and only when both are there: a lone quote character stays, and "" in
// quotes becomes an empty text. Quotes inside the text are left alone.
std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// A switch whose absence reads as absent.
void StoreBool(CLines& lines, const char* key, bool on, bool absent, bool onOff)
{
    const char* text = onOff ? (on ? "On" : "Off") : (on ? "True" : "False");
    // Compares meaning, not spelling: "Yes" matches a switch that is on. A text that is no boolean
    // matches neither state; without the IsBoolean test it would pass for off.
    StoreKey(lines, key, text, [on](const std::string& read) { return IsBoolean(read) && IsTrue(read) == on; },
             on == absent);
}

// A quoted text; its absence reads as absent.
void StoreQuoted(CLines& lines, const char* key, const std::string& text, const std::string& absent)
{
    // An empty text is handed over as an empty value and not as a pair of quotes.
    StoreKey(lines, key, text.empty() ? std::string() : "\"" + text + "\"",
             [&text](const std::string& read) { return Unquoted(read) == text; }, text == absent);
}

void StoreNumber(CLines& lines, const char* key, long value, long absent)
{
    // Compared as numbers, so "05" matches 5. A text without a leading number reads as 0.
    StoreKey(lines, key, std::to_string(value),
             [value](const std::string& read) { return std::strtol(read.c_str(), nullptr, 10) == value; },
             value == absent);
}

std::string ColorValue(uint32_t color)
{
    // The "no colour" value is caught before the formatter, which would otherwise treat it as a
    // colour.
    if (color == kColorNone)
        return "NONE";
    char buffer[16];
    FormatHtmlColor(buffer, sizeof buffer, color);
    return buffer;
}

void StoreColor(CLines& lines, const char* key, uint32_t color, uint32_t absent)
{
    // Compared after parsing, so another spelling of the same colour counts as equal.
    StoreKey(lines, key, ColorValue(color),
             [color](const std::string& read) { return ParseColor(read.c_str()) == color; }, color == absent);
}

// The numeric output's sections, by key ("Num Out Write ..."); the operating point not for a DC
// sweep, the noise only for AC and stability runs.
struct CNumOutKey {
    const char* key;
    // A pointer to member lets one table address the same flag in the document's settings and in
    // the default-built ones.
    int32_t CNumericOutputSettings::*flag;
};
constexpr CNumOutKey kNumOutKeys[] = {
    {"Num Out Write", &CNumericOutputSettings::includeNumericOutput},
    {"Num Out Write Main Header", &CNumericOutputSettings::includeMainHeader},
    {"Num Out Write Limits", &CNumericOutputSettings::includeAnalysisLimits},
    {"Num Out Write Branch Header", &CNumericOutputSettings::includeBranchHeader},
    {"Num Out Write Models", &CNumericOutputSettings::includeModelParameters},
    {"Num Out Write Zero Models", &CNumericOutputSettings::includeZeroParameters},
    {"Num Out Write Undefined Models", &CNumericOutputSettings::includeUndefinedParameters},
    {"Num Out Write Operating Point", &CNumericOutputSettings::includeOperatingPoint},
    {"Num Out Write Measurement Values", &CNumericOutputSettings::includeMeasurementValues},
    {"Num Out Write Noise", &CNumericOutputSettings::includeNoise},
    {"Num Out Write Values", &CNumericOutputSettings::includeWaveformValues},
    {"Num Out Write Waveform Header", &CNumericOutputSettings::includeWaveformHeaders},
    {"Num Out Allow Dup Y Expr", &CNumericOutputSettings::allowDuplicateY},
    {"Num Out HideNonSelected", &CNumericOutputSettings::hideNonSelected},
};

// Recognises the special entries by the member they point to, not by their key text. Kind 2 is the
// DC sweep, 1 is AC and 5 is stability.
bool KindHasNumOutKey(const CNumOutKey& entry, int kind)
{
    if (entry.flag == &CNumericOutputSettings::includeOperatingPoint)
        return kind != 2;
    if (entry.flag == &CNumericOutputSettings::includeNoise)
        return kind == 1 || kind == 5;
    return true;
}

// The place in this table is the index into headerTemplates.
constexpr const char* kHeaderKeys[3] = {"Num Out Header Left", "Num Out Header Center", "Num Out Header Right"};
// The place in the table is the tableLayout code. Code 0 has no name, which is why the loops over
// this table start at 1.
constexpr const char* kLayouts[4] = {"", "Vertical", "Vertical X,Y Alternate", "Vertical X,Y Pairs"};

// Places in these two tables are the codes kept in pointStyle and curveStyle, so reordering the
// names would change what stored codes mean.
constexpr const char* kMarkerNames[] = {"Open Bubbles", "Filled Bubbles", "Open Squares", "Filled Squares"};
constexpr const char* kCurveStyleNames[] = {"Normal", "Popsicle", "Data Only", "Arrow"};

// A key of a fixed set of names (code -1 and codes outside the set write nothing).
void StoreName(CLines& lines, const char* key, const char* const* names, int count, int code, int absent)
{
    // An unknown name gives -2 and not -1, so that it does not pass for a match when the code
    // itself is -1.
    const auto codeOf = [names, count](const std::string& read) {
        for (int i = 0; i < count; ++i)
            if (SameWord(read, names[i]))
                return i;
        return -2;
    };
    // Guards the table access: with 4 names, code 4 or -1 takes the empty text and is treated like
    // the absent value.
    const bool named = code >= 0 && code < count;
    StoreKey(lines, key, named ? names[code] : "", [&](const std::string& read) { return codeOf(read) == code; },
             code == absent || !named);
}

} // namespace window_display_keys

void StoreCurveStyleKeys(std::vector<std::string>& lines, const CCurveStyle& style)
{
    using namespace window_display_keys;
    // A default-built style supplies the values that missing keys stand for.
    const CCurveStyle absent;
    StoreName(lines, "DPS", kMarkerNames, 4, style.pointStyle, absent.pointStyle);
    StoreName(lines, "CS", kCurveStyleNames, 4, style.curveStyle, absent.curveStyle);
    StoreColor(lines, "Line Color", static_cast<uint32_t>(style.lineColor), static_cast<uint32_t>(absent.lineColor));
    StoreColor(lines, "Text Color", static_cast<uint32_t>(style.textColor), static_cast<uint32_t>(absent.textColor));
    const uint8_t pattern = style.pattern;
    const char* penName = PenStyleName(pattern, 0xB0001);
    // A pattern without a name is handed over as "Solid".
    StoreKey(lines, "Pattern", penName ? penName : "Solid",
             [pattern](const std::string& read) {
                 uint8_t value = 0;
                 // The result of PenStyleFromName has to be tested too: value starts at 0, so an
                 // unknown name could otherwise pass for pattern 0.
                 return PenStyleFromName(&value, read.c_str()) && value == pattern;
             },
             pattern == absent.pattern);
    StoreBool(lines, "Rainbow", style.rainbow != 0, absent.rainbow != 0, false);
    StoreNumber(lines, "LWdth", style.lineWidth, absent.lineWidth);
}

// False means that the key is not a curve style key. A known key returns true even when its value
// is unusable; DPS, CS and Pattern then keep their former setting.
bool ApplyCurveStyleKey(CCurveStyle& style, const std::string& key, const std::string& value)
{
    using namespace window_display_keys;
    auto named = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    // The caller passes the current code as the fallback. The limit of 4 is the length of both
    // name tables used here.
    auto codeOf = [&value](const char* const* names, int fallback) {
        for (int i = 0; i < 4; ++i)
            if (SameWord(value, names[i]))
                return i;
        return fallback;
    };
    if (named("DPS")) {
        style.pointStyle = codeOf(kMarkerNames, style.pointStyle);
    } else if (named("CS")) {
        style.curveStyle = codeOf(kCurveStyleNames, style.curveStyle);
    } else if (named("Line Color") || named("Color")) {
        // "Color" is read as a second name of this key; StoreCurveStyleKeys writes "Line Color".
        style.lineColor = static_cast<int32_t>(ParseColor(value.c_str()));
    } else if (named("Text Color")) {
        style.textColor = static_cast<int32_t>(ParseColor(value.c_str()));
    } else if (named("Pattern")) {
        uint8_t pattern = 0;
        if (PenStyleFromName(&pattern, value.c_str()))
            style.pattern = pattern;
    } else if (named("Rainbow")) {
        style.rainbow = IsTrue(value) ? 1 : 0;
    } else if (named("LWdth")) {
        const int width = std::atoi(value.c_str());
        // Held to 1 to 10: 25 becomes 10, and a text without a number reads as 0 and becomes 1.
        style.lineWidth = width < 1 ? 1 : width > 10 ? 10 : width;
    } else {
        return false;
    }
    return true;
}

// The analysis kind decides which keys are handled: the stability switches need kind 5, and some
// numeric output keys are left out for certain kinds.
void StoreWindowDisplayKeys(std::vector<std::string>& lines, const CG2DDoc& doc, int kind)
{
    using namespace window_display_keys;
    const CG2DDoc fresh;
    const CScopeOptions options = ScopeOptionsOf(doc);
    // Taken through ScopeOptionsOf like the document's own options, so the flags of both can be
    // compared by the same index.
    const CScopeOptions absent = ScopeOptionsOf(fresh);
    for (const CSwitchKey& entry : kSwitchKeys) {
        if (entry.stabilityOnly && kind != 5)
            continue;
        // "Margin Text" also names the margin texts' font: a font line is not a switch's.
        const std::string read = analysis_sections::KeyValue(lines, entry.key);
        // An empty text does not stop the switch from being stored; a non-empty text that is no
        // boolean leaves the line untouched.
        if (!read.empty() && !IsBoolean(read))
            continue;
        const auto at = static_cast<size_t>(entry.option);
        StoreBool(lines, entry.key, options.flags[at] != 0, absent.flags[at] != 0, entry.onOff);
    }
    const int endMode = options.endMode;
    // A negative endMode stands for no chosen mode. It is not looked up, and "CURRENT_MODE" is
    // used, as it is for an id without a name.
    const char* modeName = endMode < 0 ? nullptr : CommandNameOfId(endMode);
    StoreKey(lines, "EndMode", modeName ? modeName : "CURRENT_MODE",
             [endMode](const std::string& read) {
                 const int id = CommandIdOfName(read.c_str());
                 // Any name whose id is negative matches any negative endMode, so the two need not
                 // be the same number.
                 return id == endMode || (endMode < 0 && id < 0);
             },
             endMode < 0);

    const CPlotStyles& styles = doc.plotStyles;
    StoreColor(lines, "Grid Color", styles.grid.color, fresh.plotStyles.grid.color);
    StoreNumber(lines, "Grid Weight", styles.grid.width, fresh.plotStyles.grid.width);
    StoreColor(lines, "Graph Background", styles.background, fresh.plotStyles.background);
    StoreColor(lines, "Baseline color", styles.baseline.color, fresh.plotStyles.baseline.color);
    StoreNumber(lines, "BaseLine Weight", styles.baseline.width, fresh.plotStyles.baseline.width);
    StoreBool(lines, "Static Grids", doc.staticGrids != 0, fresh.staticGrids != 0, false);
    StoreBool(lines, "Enable X Scaling", doc.scaleEnables.x, fresh.scaleEnables.x, false);
    StoreBool(lines, "Enable Y Scaling", doc.scaleEnables.y, fresh.scaleEnables.y, false);
    StoreNumber(lines, "Number of Grids X", doc.grid.xDivisions, fresh.grid.xDivisions);
    StoreNumber(lines, "Number of Grids Y", doc.grid.yDivisions, fresh.grid.yDivisions);

    const CNumericOutputSettings& out = doc.numericOutput;
    const CNumericOutputSettings initial;
    for (int part = 0; part < 3; ++part)
        StoreQuoted(lines, kHeaderKeys[part], out.headerTemplates[part], initial.headerTemplates[part]);
    // The cast keeps the number in 0 to 255 where char is signed: the byte 0xA7 is written as 167,
    // not -89.
    StoreNumber(lines, "Num Out Delimiter", static_cast<unsigned char>(out.delimiter),
                static_cast<unsigned char>(initial.delimiter));
    for (const CNumOutKey& entry : kNumOutKeys)
        if (KindHasNumOutKey(entry, kind))
            StoreBool(lines, entry.key, out.*entry.flag != 0, initial.*entry.flag != 0, false);
    const int layout = out.tableLayout;
    // The range test protects the table access; a layout outside 1 to 3 gives an empty text.
    StoreKey(lines, "Num Out Column Format", layout >= 1 && layout <= 3 ? std::string("\"") + kLayouts[layout] + "\"" : "",
             [layout](const std::string& read) {
                 for (int code = 1; code <= 3; ++code)
                     if (SameWord(Unquoted(read), kLayouts[code]))
                         return code == layout;
                 // A text that names no layout counts as layout 0, which is also what
                 // ApplyWindowDisplayKey makes of it.
                 return layout == 0;
             },
             layout == 0);
    // Kinds 3 and 4 have no printing range; ApplyWindowDisplayKey leaves these two keys out for
    // the same kinds.
    if (kind != 3 && kind != 4) {
        StoreQuoted(lines, "Num Out Low", out.beginPrintingAt, initial.beginPrintingAt);
        StoreQuoted(lines, "Num Out High", out.endPrintingAt, initial.endPrintingAt);
    }
    StoreQuoted(lines, "UserFileName", out.userFileName, initial.userFileName);
}

// Tries the switches first, then the single keys, then the header and numeric output tables. True
// means that the key was recognised, even if its value or the kind made it change nothing.
bool ApplyWindowDisplayKey(CG2DDoc& doc, int kind, const std::string& key, const std::string& value)
{
    using namespace window_display_keys;
    auto named = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    for (const CSwitchKey& entry : kSwitchKeys) {
        // A stability switch under another kind is passed over here, matches nothing further down
        // and ends in false.
        if (!named(entry.key) || (entry.stabilityOnly && kind != 5))
            continue;
        if (!IsBoolean(value))
            return true;
        // The options are a copy: one flag is changed and the whole set is stored back, without
        // which the document would not see the change.
        CScopeOptions options = ScopeOptionsOf(doc);
        options.flags[static_cast<size_t>(entry.option)] = IsTrue(value) ? 1 : 0;
        StoreScopeOptions(doc, options);
        return true;
    }
    CNumericOutputSettings& out = doc.numericOutput;
    CPlotStyles& styles = doc.plotStyles;
    // Parsed once for the numeric branches. A text without a number gives 0, which becomes 1 for a
    // weight, 2 for a grid count and a space for the delimiter.
    const int number = std::atoi(value.c_str());
    if (named("EndMode")) {
        doc.viewOptions.endMode = CommandIdOfName(value.c_str());
    } else if (named("Grid Color")) {
        styles.grid.color = ParseColor(value.c_str());
    } else if (named("Grid Weight")) {
        // Clamped before the cast, because a width of 300 would otherwise wrap to 44 in a uint8_t.
        styles.grid.width = static_cast<uint8_t>(number < 1 ? 1 : number > 10 ? 10 : number);
    } else if (named("Graph Background")) {
        styles.background = ParseColor(value.c_str());
    } else if (named("Baseline color")) {
        styles.baseline.color = ParseColor(value.c_str());
    } else if (named("BaseLine Weight")) {
        styles.baseline.width = static_cast<uint8_t>(number < 1 ? 1 : number > 10 ? 10 : number);
    } else if (named("Static Grids")) {
        doc.staticGrids = IsTrue(value) ? 1 : 0;
    } else if (named("Enable X Scaling")) {
        doc.scaleEnables.x = IsTrue(value);
    } else if (named("Enable Y Scaling")) {
        doc.scaleEnables.y = IsTrue(value);
    } else if (named("Number of Grids X") || named("Number of Grids Y")) {
        // Counts outside 2 to 100, which the Scales page allows, are held to them.
        (named("Number of Grids X") ? doc.grid.xDivisions : doc.grid.yDivisions) = number < 2 ? 2 : number > 100 ? 100 : number;
    } else if (named("Num Out Delimiter")) {
        // Numbers from 1 to 255 are taken as the character code; anything else gives a space.
        out.delimiter = number > 0 && number < 256 ? static_cast<char>(number) : ' ';
    } else if (named("Num Out Column Format")) {
        // Reset first, so that a name outside the table leaves layout 0 and not the former layout.
        out.tableLayout = 0;
        for (int code = 1; code <= 3; ++code)
            if (SameWord(Unquoted(value), kLayouts[code]))
                out.tableLayout = code;
    } else if (named("Num Out Low") && kind != 3 && kind != 4) {
        // For kinds 3 and 4 the condition fails, and the key runs through to the final return of
        // false.
        out.beginPrintingAt = Unquoted(value);
    } else if (named("Num Out High") && kind != 3 && kind != 4) {
        out.endPrintingAt = Unquoted(value);
    } else if (named("UserFileName")) {
        out.userFileName = Unquoted(value);
    } else {
        for (int part = 0; part < 3; ++part)
            if (named(kHeaderKeys[part])) {
                out.headerTemplates[part] = Unquoted(value);
                return true;
            }
        for (const CNumOutKey& entry : kNumOutKeys)
            if (named(entry.key)) {
                // Unlike a stability switch, a flag that this kind does not have is still reported
                // as recognised; its value is dropped.
                if (KindHasNumOutKey(entry, kind))
                    out.*entry.flag = IsTrue(value) ? 1 : 0;
                return true;
            }
        return false;
    }
    return true;
}
