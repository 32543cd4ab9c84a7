/*
 * Moves watch and breakpoint settings between the circuit file's kept sections and the analysis
 * documents. ApplyWatchSections reads the kept sections in file order, where an Analysis line
 * selects the document that the following lines fill, and finally clears the documents' edited
 * marks. StoreWatchSections does nothing until a document carries such a mark; then it removes the
 * old Watch and Breakpoint sections and appends new ones built from the documents. A document with
 * nothing but default settings gets no Watch section, so the defaults tested there must agree with
 * those used on reading.
 */
#include "circuit/watch_sections.h"

#include "circuit/circuit_doc.h"
#include "circuit/cir_file.h"
#include "plots/g2d_doc.h"
#include "plots/window_places.h"
#include "support/value_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kWatchSlot = 90;        // the sections' places in the writer's order
constexpr int kBreakpointSlot = 91;
constexpr int kLastWatchKind = 5;     // transient to stability

// "Expr[3]" with the base "EXPR": 3; -1 for another key or an index below 0.
int WatchIndexedKey(const std::string& key, const char* base)
{
    const size_t length = std::strlen(base);
    // The shortest match is the base, two brackets and one digit: "BP[0]" has 5 characters, 2 + 3.
    // The size test comes first, as it makes key[length] a valid access.
    if (key.size() < length + 3 || strncasecmp(key.c_str(), base, length) != 0 || key[length] != '[' ||
        key.back() != ']')
        return -1;
    const std::string digits = key.substr(length + 1, key.size() - length - 2);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return -1;
    return std::atoi(digits.c_str());
}

// "True" in any case is true; any other text, such as "Yes" or "1", is false.
bool WatchKeyTrue(const std::string& value)
{
    return strcasecmp(value.c_str(), "True") == 0;
}

// Null for a name outside kinds 0 to 5 or a kind without a document. The readers then skip the
// settings that follow until another Analysis line selects a document.
CG2DDoc* WatchSectionDoc(CCTDoc& doc, const std::string& value)
{
    const int kind = AnalysisKindFromName(value.c_str());
    return kind >= 0 && kind <= kLastWatchKind ? doc.AnalysisDoc(kind) : nullptr;
}

// A format text of the file: false (and the format unchanged) when it is no format as the Format
// dialog writes them (digits, then at most the letter E, F or G).
bool ReadWatchFormat(CCTDoc& doc, const CKeptSection& section, size_t line, const std::string& value,
                     CNumFormat& format)
{
    // Set returns 0 for a text it accepts. Parsing into a local value keeps a refused text from
    // reaching the caller's format.
    CNumFormat read;
    if (read.Set(value.c_str()) == 0) {
        format = read;
        return true;
    }
    ReportBadKeptValue(doc, section, line, "Format: '" + value + "' is no number format (digits and E, F or G)");
    return false;
}

// Reports the parser's reason together with the key, since the Watch window and its Probe variant
// have a placement key each.
void ReadWatchPlacement(CCTDoc& doc, const CKeptSection& section, size_t line, const std::string& key,
                        const std::string& value, WinPlacement& placement)
{
    std::string reason;
    if (!ReadPlacementText(value, &placement, &reason))
        ReportBadKeptValue(doc, section, line, key + ": " + reason);
}

void ReadWatchSection(CCTDoc& doc, const CKeptSection& section)
{
    CG2DDoc* analysis = nullptr;
    // Kept apart from analysis being null: after an Analysis line with an unknown name, a Format
    // line has to be skipped, not applied to every kind as in the old layout.
    bool analysisSeen = false;
    // Runs by index because a report needs the line's place in the section, with the skipped lines
    // counted.
    for (size_t at = 0; at < section.lines.size(); ++at) {
        std::string key, value;
        if (!SplitKeyLine(section.lines[at], &key, &value))
            continue;
        if (strcasecmp(key.c_str(), "Analysis") == 0) {
            analysis = WatchSectionDoc(doc, value);
            analysisSeen = true;
            continue;
        }
        // A format before any Analysis line (the layout of files before 8.00) serves every kind.
        if (!analysisSeen && strcasecmp(key.c_str(), "Format") == 0) {
            CNumFormat format;
            if (ReadWatchFormat(doc, section, at, value, format))
                for (int kind = 0; kind <= kLastWatchKind; ++kind)
                    if (CG2DDoc* each = doc.AnalysisDoc(kind))
                        each->watch.format = format;
            continue;
        }
        if (!analysis)
            continue;
        CWatchSettings& watch = analysis->watch;
        if (strcasecmp(key.c_str(), "ExprPercentWidth") == 0) {
            const int width = std::atoi(value.c_str());
            // A width outside 1 to 100 is not clamped but replaced by 80: "0", "150" and a text
            // without a number all give 80.
            watch.exprPercentWidth = width >= 1 && width <= 100 ? width : 80;
        } else if (strcasecmp(key.c_str(), "Format") == 0) {
            ReadWatchFormat(doc, section, at, value, watch.format);
        } else if (strcasecmp(key.c_str(), "ShowWin") == 0) {
            watch.shown = WatchKeyTrue(value) ? 1 : 0;
        } else if (strcasecmp(key.c_str(), "ShowWin Probe") == 0) {
            watch.shownProbe = WatchKeyTrue(value) ? 1 : 0;
        } else if (strcasecmp(key.c_str(), "Window Placement") == 0) {
            ReadWatchPlacement(doc, section, at, key, value, watch.placement);
        } else if (strcasecmp(key.c_str(), "Window Placement Probe") == 0) {
            ReadWatchPlacement(doc, section, at, key, value, watch.placementProbe);
        } else if (const int index = WatchIndexedKey(key, "EXPR"); index >= 0) {
            std::vector<std::string>& list = analysis->watchList;
            // Grows the list up to the index and leaves empty texts in between: "Expr[2]" alone
            // gives three entries, the first two empty. A repeated index keeps the last value.
            if (list.size() <= static_cast<size_t>(index))
                list.resize(static_cast<size_t>(index) + 1);
            list[static_cast<size_t>(index)] = value;
        }
    }
}

// Fills two parallel lists, texts from "BP[n]" and enabled flags from "Check[n]". The lines may
// come in any order after their Analysis line, because each list grows on its own.
void ReadBreakpointSection(CCTDoc& doc, const CKeptSection& section)
{
    CG2DDoc* analysis = nullptr;
    for (const std::string& line : section.lines) {
        std::string key, value;
        if (!SplitKeyLine(line, &key, &value))
            continue;
        if (strcasecmp(key.c_str(), "Analysis") == 0) {
            analysis = WatchSectionDoc(doc, value);
            continue;
        }
        if (!analysis)
            continue;
        CWatchBreakpoints& list = analysis->breakpoints;
        if (const int index = WatchIndexedKey(key, "BP"); index >= 0) {
            if (list.texts.size() <= static_cast<size_t>(index))
                list.texts.resize(static_cast<size_t>(index) + 1);
            list.texts[static_cast<size_t>(index)] = value;
        } else if (const int checked = WatchIndexedKey(key, "CHECK"); checked >= 0) {
            if (list.enabled.size() <= static_cast<size_t>(checked))
                list.enabled.resize(static_cast<size_t>(checked) + 1, 0);
            list.enabled[static_cast<size_t>(checked)] = WatchKeyTrue(value) ? 1 : 0;
        }
    }
    // Evens out the lists of the document still selected at the end, so that one index serves
    // both. With BP[0], BP[2] and Check[0], texts has 3 entries and enabled 1; enabled grows to 3
    // with zeros.
    if (analysis) {
        CWatchBreakpoints& list = analysis->breakpoints;
        const size_t count = std::max(list.texts.size(), list.enabled.size());
        list.texts.resize(count);
        list.enabled.resize(count, 0);
    }
}

// The watch list's expressions drop empty entries that a file's gaps left.
void DropEmptyExpressions(CG2DDoc& analysis)
{
    std::vector<std::string>& list = analysis.watchList;
    // The order of the remaining expressions is kept: Expr[0] and Expr[2] end up at places 0 and
    // 1.
    list.erase(std::remove_if(list.begin(), list.end(), [](const std::string& text) { return text.empty(); }),
               list.end());
}

CKeptSection NewWatchSection(const char* name, int slot, const CG2DDoc& analysis)
{
    CKeptSection section;
    section.slot = slot;
    section.name = name;
    const char* kindName = AnalysisName(analysis.analysisKind, kCircuitFileVersion);
    // The Analysis line comes first because the readers ignore settings until a document is
    // selected.
    section.lines.push_back(std::string("Analysis=") + (kindName ? kindName : ""));
    return section;
}

} // namespace

void ApplyWatchSections(CCTDoc& doc)
{
    for (const CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "Watch") == 0)
            ReadWatchSection(doc, section);
        else if (strcasecmp(section.name.c_str(), "Breakpoint") == 0)
            ReadBreakpointSection(doc, section);
    }
    // Runs after all sections are read, since closing gaps earlier would shift the places that a
    // later section's "Expr[n]" lines refer to. Clearing watchEdited records that the documents
    // match the carried sections, which keeps StoreWatchSections from rewriting them.
    for (int kind = 0; kind <= kLastWatchKind; ++kind)
        if (CG2DDoc* analysis = doc.AnalysisDoc(kind)) {
            DropEmptyExpressions(*analysis);
            analysis->watchEdited = false;
        }
}

void StoreWatchSections(const CCTDoc& doc, std::vector<CKeptSection>& sections)
{
    // One edited document is enough to rewrite the sections of every kind.
    bool edited = false;
    for (int kind = 0; kind <= kLastWatchKind; ++kind)
        if (const CG2DDoc* analysis = doc.AnalysisDoc(kind); analysis && analysis->watchEdited)
            edited = true;
    if (!edited)
        return;
    // Sections of unedited kinds are removed too; the loop below builds them again from their
    // documents. Sections with other names keep their order.
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [](const CKeptSection& section) {
                                      return strcasecmp(section.name.c_str(), "Watch") == 0 ||
                                             strcasecmp(section.name.c_str(), "Breakpoint") == 0;
                                  }),
                   sections.end());
    const CNumFormat standard = DefaultWatchFormat();
    for (int kind = 0; kind <= kLastWatchKind; ++kind) {
        const CG2DDoc* analysis = doc.AnalysisDoc(kind);
        if (!analysis)
            continue;
        const CWatchSettings& watch = analysis->watch;
        // True as soon as one setting differs from its default. The format is compared as a
        // std::string so that its characters count and not the address of the text.
        const bool watched = !analysis->watchList.empty() || watch.exprPercentWidth != 80 || watch.shown ||
                             watch.shownProbe || watch.placement.length != 0 || watch.placementProbe.length != 0 ||
                             std::string(watch.format.text) != standard.text;
        if (watched) {
            CKeptSection section = NewWatchSection("Watch", kWatchSlot, *analysis);
            section.lines.push_back(std::string("Format=") + watch.format.text);
            // The number written is the place in the list. Skipping an empty entry leaves a gap in
            // the numbers, which the next reading closes.
            for (size_t i = 0; i < analysis->watchList.size(); ++i)
                if (!analysis->watchList[i].empty())
                    section.lines.push_back("Expr[" + std::to_string(i) + "]=" + analysis->watchList[i]);
            section.lines.push_back("ExprPercentWidth=" + std::to_string(watch.exprPercentWidth));
            if (watch.shown)
                section.lines.push_back("ShowWin=True");
            if (watch.placement.length)
                section.lines.push_back("Window Placement=" + PlacementText(watch.placement));
            if (watch.shownProbe)
                section.lines.push_back("ShowWin Probe=True");
            if (watch.placementProbe.length)
                section.lines.push_back("Window Placement Probe=" + PlacementText(watch.placementProbe));
            sections.push_back(std::move(section));
        }
        const CWatchBreakpoints& list = analysis->breakpoints;
        bool any = false;
        // An entry counts when it has a text or is checked, so an empty but checked breakpoint
        // still gets its section.
        for (size_t i = 0; i < list.texts.size(); ++i)
            if (!list.texts[i].empty() || (i < list.enabled.size() && list.enabled[i]))
                any = true;
        if (any) {
            CKeptSection section = NewWatchSection("Breakpoint", kBreakpointSlot, *analysis);
            // Both lines carry the same list index, so text and flag stay paired when entries are
            // left out. Flags that are off are not written, as the reader fills missing ones with
            // 0.
            for (size_t i = 0; i < list.texts.size(); ++i) {
                if (!list.texts[i].empty())
                    section.lines.push_back("BP[" + std::to_string(i) + "]=" + list.texts[i]);
                if (i < list.enabled.size() && list.enabled[i])
                    section.lines.push_back("Check[" + std::to_string(i) + "]=True");
            }
            sections.push_back(std::move(section));
        }
    }
}
