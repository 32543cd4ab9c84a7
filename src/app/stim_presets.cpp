/*
 * Keeps the editable stimulus presets in one process-wide list, and finds and writes .define
 * statements in a circuit. The list is filled from a constant table on first use; a reset rebuilds
 * records from the same table, and the settings routine writes the list out or replaces it. A
 * preset becomes a statement from its adjusted name and its body, with or without "+"
 * continuation. Finding and writing share one parser for the defined name, and both match names in
 * any case. Writing tries the text pages first, then the grid texts, and adds a new statement only
 * when neither defines the name.
 */
#include "app/stim_presets.h"

#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/grid_text_statements.h"
#include "netlist/run_object.h"
#include "support/cir_object.h"
#include "support/doc_change.h"
#include "support/text_copy.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace stim_presets {

// One preset of the table. In each entry the digits of format add up to width: "44" is 8 and
// "1111" is 4.
struct CBuiltInStim {
    int width;
    int button;   // 0 to 5
    const char* name;
    const char* format;
    const char* body;
};

// The pair of width and button must stay unique, as a later entry would overwrite an earlier one
// in BuiltInRecord. Each body begins with a line break, so StimPresetText joins it to the name
// without adding one.
constexpr CBuiltInStim kBuiltIn[] = {
    {1, 0, "1MHzClk", "1", "\r\n +0ns 0 \r\n +label=start \r\n +500n 1 \r\n +1u 0 \r\n +1.5u goto start -1 times"},
    {1, 1, "Clear", "1", "\r\n +0ns 0 \r\n +100n 1"},
    {1, 2, "Set", "1", "\r\n +0ns 1 \r\n +100n 0"},
    {1, 3, "Train", "1", "\r\n +label=start \r\n +0ns 0 \r\n +90ns 1 \r\n +100ns goto start -1 times"},
    {2, 0, "Count2", "11", "\r\n +label=start \r\n +0n 00 \r\n +50n 01 \r\n +100n 10 \r\n +150n 11 \r\n +200n goto start -1 times"},
    {2, 1, "InvClks", "11", "\r\n +label=start \r\n +0n 01 \r\n +50n 10 \r\n +100n goto start -1 times"},
    {4, 0, "Count4", "4", "\r\n +0ns 0 \r\n +label=start \r\n +100ns Incr By 1 \r\n +200ns goto start -1 times"},
    {4, 1, "TenCount", "1111", "\r\n +0ns 0000 \r\n +label=start \r\n +100ns Incr By 0001 \r\n +200ns goto start Until GE 1010"},
    {4, 2, "Countdown", "4", "\r\n +0ns F \r\n +label=start \r\n +500n Decr By 1 \r\n +1u Goto start Until LE 0"},
    {4, 3, "Repeat1", "4", "\r\n+Repeat 5 Times\r\n+100ns 0\r\n+200ns 4\r\n+300ns 8\r\n+400ns B\r\n+500ns F\r\n+Endrepeat"},
    {8, 0, "Count8", "44", "\r\n +0ns 00 \r\n +label=start \r\n +100ns Incr By 01 \r\n +200ns goto start -1 times"},
    {8, 1, "AltCount", "44",
     "\r\n +label=Start \r\n +0ns 00 \r\n +label=Start1 \r\n ++100n Incr By 01 \r\n ++100n Goto Start1 Until GE 0F \r\n "
     "++.1n 00 \r\n +label=Start2 \r\n ++100n Incr By 10 \r\n ++100n Goto Start2 Until GE F0 \r\n ++.1n Goto Start -1 Times"},
    {8, 2, "Random", "44", "\r\n +Label=Start \r\n +0ns ?? \r\n +100ns Goto Start -1 Times"},
    {16, 0, "Count16", "4444", "\r\n +0ns 0000 \r\n +label=start \r\n +100ns Incr By 0001 \r\n +200ns goto start -1 times"},
    {16, 1, "RevCount", "4444", "\r\n +0ns FFFF \r\n +label=start \r\n +100ns Decr By 0001 \r\n +200ns goto start -1 times"},
};

// A width used in the table must also stand here, or its entries never reach the list.
constexpr int kWidths[] = {1, 2, 4, 8, 16};

// Buttons without a table entry keep empty strings, and a width the table lacks gives a record of
// six empty buttons.
CStimPresetRecord BuiltInRecord(int width)
{
    CStimPresetRecord record;
    record.width = width;
    for (const CBuiltInStim& entry : kBuiltIn)
        if (entry.width == width)
            record.buttons[static_cast<size_t>(entry.button)] = {entry.name, entry.body, entry.format};
    return record;
}

// Appending may move the vector's storage, so a reference from an earlier call must not be used
// after a later one.
CStimPresetRecord& RecordOf(std::vector<CStimPresetRecord>& records, int width)
{
    for (CStimPresetRecord& record : records)
        if (record.width == width)
            return record;
    records.push_back(CStimPresetRecord{});
    records.back().width = width;
    return records.back();
}

// "STIM<n>.<FIELD>.<j>" (any case): n, the field (0 label, 1 format, 2 setting) and j; false for a
// key of another form.
bool SplitKey(const char* key, int* width, int* field, int* button)
{
    if (strncasecmp(key, "STIM", 4) != 0)
        return false;
    char* end = nullptr;
    *width = static_cast<int>(std::strtol(key + 4, &end, 10));
    // Refuses a key without digits after "STIM", where strtol leaves end at its start.
    if (end == key + 4 || *end != '.')
        return false;
    const char* rest = end + 1;
    static constexpr const char* kFields[] = {"BTN.", "FORMAT.", "SETTING."};
    *field = -1;
    // The trailing dots in the field names make each match a whole word. "Stim8.Setting.2" gives
    // width 8, field 2 and button 2.
    for (int f = 0; f < 3 && *field < 0; ++f)
        if (strncasecmp(rest, kFields[f], std::strlen(kFields[f])) == 0) {
            *field = f;
            rest += std::strlen(kFields[f]);
        }
    // An empty rest has to be refused here: strtol would give 0 and stop at the terminator, and
    // the key would pass as button 0.
    if (*field < 0 || !*rest)
        return false;
    *button = static_cast<int>(std::strtol(rest, &end, 10));
    // Only a negative button is refused; the caller checks the upper limit before it indexes the
    // array.
    return *end == 0 && *button >= 0;
}

bool IsNameChar(char c)
{
    // The cast is needed because isalnum is undefined for negative char values, which bytes above
    // 127 can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.';
}

// Where the .define statement that defines the name stands in the text: its start and its end
// (after its last "+" line's line break); false when none does.
bool FindDefineSpan(const std::string& text, const std::string& name, size_t* begin, size_t* end)
{
    // Goes line by line, so a .define counts only at the start of a line, after blanks at most.
    // The first definition of the name wins.
    for (size_t start = 0; start < text.size();) {
        size_t lineEnd = text.find('\n', start);
        lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        const std::string line = text.substr(start, lineEnd - start);
        const std::string defined = StimDefineName(line);
        if (!defined.empty() && strcasecmp(defined.c_str(), name.c_str()) == 0) {
            size_t after = lineEnd;
            // The span grows over the lines whose first non-blank character is "+"; an empty line
            // or any other statement ends it.
            while (after < text.size()) {
                const size_t first = text.find_first_not_of(" \t", after);
                if (first == std::string::npos || text[first] != '+')
                    break;
                const size_t next = text.find('\n', after);
                after = next == std::string::npos ? text.size() : next + 1;
            }
            *begin = start;
            *end = after;
            return true;
        }
        start = lineEnd;
    }
    return false;
}

} // namespace stim_presets

using namespace stim_presets;

std::vector<CStimPresetRecord>& StimPresetRecords()
{
    // The lambda runs once, on the first call; from then on callers share and change this same
    // list.
    static std::vector<CStimPresetRecord> presets = [] {
        std::vector<CStimPresetRecord> records;
        for (int width : kWidths)
            records.push_back(BuiltInRecord(width));
        return records;
    }();
    return presets;
}

// The pointer leads into the shared list, so it must not be kept across a reset, a reading of the
// settings or an added record.
const CStimPresetRecord* StimPresetsOf(int width)
{
    for (const CStimPresetRecord& record : StimPresetRecords())
        if (record.width == width)
            return &record;
    return nullptr;
}

// A rebuilt record goes to the end of the list, which also changes the order in which the settings
// are written. For a width outside kWidths, such as 3, the record is removed and none takes its
// place.
void ResetStimPresets(int width)
{
    std::vector<CStimPresetRecord>& records = StimPresetRecords();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const CStimPresetRecord& record) { return width == -1 || record.width == width; }),
                  records.end());
    for (int w : kWidths)
        if (width == -1 || w == width)
            records.push_back(BuiltInRecord(w));
}

int ExchangeStimButtons(CSettingsFile* file)
{
    std::vector<CStimPresetRecord>& records = StimPresetRecords();
    if (file->mode == kStreamWrite) {
        // Empty fields get no key. Reading clears the list first, so they come back empty rather
        // than with a built-in value.
        for (const CStimPresetRecord& record : records)
            for (int button = 0; button < kStimPresetCount; ++button) {
                const CStimPreset& preset = record.buttons[static_cast<size_t>(button)];
                const std::string tail = "." + std::to_string(button);
                const std::string stim = "Stim" + std::to_string(record.width);
                if (!preset.name.empty())
                    file->WriteKey((stim + ".Btn" + tail).c_str(), preset.name.c_str(), 0);
                if (!preset.format.empty())
                    file->WriteKey((stim + ".Format" + tail).c_str(), preset.format.c_str(), 0);
                if (!preset.body.empty())
                    file->WriteKey((stim + ".Setting" + tail).c_str(), preset.body.c_str(), 1);
            }
        return file->status;
    }
    records.clear();
    std::string lastSetting;
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        // A value continues the body only when the key directly before it was the same setting
        // key; any key in between makes the next value start the body anew.
        const bool continued = strcasecmp(lastSetting.c_str(), key) == 0;
        lastSetting.clear();
        int width = 0, field = 0, button = 0;
        // The button is checked before RecordOf runs, so a refused key does not leave an empty
        // record behind.
        if (!SplitKey(key, &width, &field, &button) || button >= kStimPresetCount)
            return;
        CStimPreset& preset = RecordOf(records, width).buttons[static_cast<size_t>(button)];
        if (field == 0) {
            preset.name = value;
        } else if (field == 1) {
            preset.format = value;
        } else {
            // An empty first value keeps a leading line break: "" followed by " +0ns 0" gives CR
            // LF and then " +0ns 0".
            preset.body = continued ? preset.body + "\r\n" + value : std::string(value);
            lastSetting = key;
        }
    });
}

std::string StimPresetName(const CStimPreset& preset)
{
    std::string name = preset.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    // "2 Phase" becomes "_2_Phase" and an empty name becomes "_". A name that already begins with
    // "_" gets a second one, since "_" is no letter.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        name.insert(0, "_");
    return name;
}

std::string StimPresetText(const CStimPreset& preset, bool continued)
{
    std::string text = ".define " + StimPresetName(preset) + " ";
    // A body "0ns 0" for the name Clk gives ".define Clk ", CR LF and "+0ns 0"; a body that brings
    // its own line break is appended as it is.
    if (preset.body.rfind("\r\n", 0) != 0 && preset.body.rfind("\n", 0) != 0)
        text += "\r\n+";
    text += preset.body;
    return continued ? text : WithoutContinuation(text);
}

std::string WithoutContinuation(const std::string& text)
{
    // The "+" that continues a line may stand after blanks (" +0ns 0" of the built-in presets); a
    // second one ("++100n", a time after the last) stays.
    std::string out = WithCrLfLineEnds(text);
    // The search starts at the first line break, so a "+" on the first line is left alone. Blanks
    // before a removed "+" stay.
    for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) {
        const size_t first = out.find_first_not_of(" \t", at + 2);
        if (first != std::string::npos && out[first] == '+')
            out.erase(first, 1);
    }
    return out;
}

std::string WithContinuation(const std::string& text)
{
    std::string out;
    const std::string crlf = WithCrLfLineEnds(text);
    for (size_t i = 0; i < crlf.size(); ++i) {
        out += crlf[i];
        // Each line break gets a "+", also one at the very end, so a text that ends in a line
        // break comes out with a bare "+" as its last line.
        if (crlf[i] == '\n')
            out += '+';
    }
    return out;
}

std::string StimDefineBody(const std::string& text)
{
    const std::string crlf = WithCrLfLineEnds(text);
    const std::string name = StimDefineName(crlf);
    // A name found here guarantees that the searches below meet ".define" and the name, so the
    // first two positions are valid.
    if (name.empty())
        return "";
    size_t at = crlf.find_first_not_of(" \t\r\n");
    at = crlf.find_first_not_of(" \t", at + 7);
    // In ".define Clk " with a CR LF after it, the position goes from 0 to 8 (the name), then past
    // its 3 characters and the blank to 12, the line break. Nothing after the name gives an empty
    // body.
    at = crlf.find_first_not_of(" \t", at + name.size());
    return at == std::string::npos ? std::string() : crlf.substr(at);
}

namespace stim_presets {

// The grid text of the section's schematic pages in use that defines the name; null when none.
CCirText* StimGridText(const CCTDoc& doc, int section, const std::string& name)
{
    // Returns a changeable text from a const document because WriteStimDefine edits the match;
    // FindStimGridText hands it out as const.
    const CThread* run = doc.GetThread();
    if (!run || name.empty())
        return nullptr;
    for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (!text || text->level != 1 || text->section != section || !IsTextOnSchematicPage(*run, *text, section))
            continue;
        const std::string defined = StimDefineName(text->text);
        if (!defined.empty() && strcasecmp(defined.c_str(), name.c_str()) == 0)
            return text;
    }
    return nullptr;
}

} // namespace stim_presets

const CCirText* FindStimGridText(const CCTDoc& doc, int section, const std::string& name)
{
    return StimGridText(doc, section, name);
}

std::string StimGridTextShown(const CCirText& text)
{
    std::string shown = WithCrLfLineEnds(text.text);
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    return shown;
}

std::string StimDefineName(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || strncasecmp(text.c_str() + first, ".define", 7) != 0)
        return "";
    size_t at = first + 7;
    // A name character directly after ".define" makes it a longer word, such as ".defined", and
    // not this statement.
    if (at < text.size() && IsNameChar(text[at]))
        return "";
    // Only spaces and tabs are skipped, so the name must stand on the same line as ".define".
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos)
        return "";
    size_t end = at;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    return text.substr(at, end - at);
}

std::string FindStimDefine(const CCTDoc& doc, int section, const std::string& name, std::string* pageName)
{
    const CCirSection* owner = doc.circuit.GetSection(section);
    for (int page = 0; owner && page < owner->PageCount(); ++page) {
        if (owner->Page(page)->kind != kPageText || !owner->IsPageInUse(page))
            continue;
        // The first text page in use is noted as the place for a new statement, but only if the
        // caller passes an empty string. A match further on replaces it.
        if (pageName && pageName->empty())
            *pageName = owner->GetPageName(page);
        // With an empty name the loop only serves to find that page, and the result is "".
        if (name.empty())
            continue;
        const std::string& text = owner->Page(page)->Text();
        size_t begin = 0, end = 0;
        if (!FindDefineSpan(text, name, &begin, &end))
            continue;
        if (pageName)
            *pageName = owner->GetPageName(page);
        std::string statement = text.substr(begin, end - begin);
        while (!statement.empty() && (statement.back() == '\n' || statement.back() == '\r'))
            statement.pop_back();
        std::string crlf;
        for (size_t i = 0; i < statement.size(); ++i) {
            if (statement[i] == '\n' && (i == 0 || statement[i - 1] != '\r'))
                crlf += '\r';
            crlf += statement[i];
        }
        return crlf;
    }
    return "";
}

// Adds or removes no "+", so the caller must pass the text in the form its destination needs. An
// existing definition is overwritten where it stands, even when gridPlace is given.
bool WriteStimDefine(CCTDoc& doc, int section, const std::string& text, std::string* why, const CCirText* gridPlace)
{
    const std::string name = StimDefineName(text);
    if (name.empty()) {
        if (why)
            *why = "The stimulus text must be a .define statement with the stimulus's name.";
        return false;
    }
    std::string written;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            written += '\r';
        written += text[i];
    }
    // Trailing line breaks are dropped here so that each destination below can add just the ones
    // it needs.
    while (!written.empty() && (written.back() == '\n' || written.back() == '\r'))
        written.pop_back();
    CCirSection* owner = doc.circuit.GetSection(section);
    CCirPage* first = nullptr;
    for (int page = 0; owner && page < owner->PageCount(); ++page) {
        CCirPage* current = owner->Page(page);
        if (current->kind != kPageText || !owner->IsPageInUse(page) || !current->text)
            continue;
        if (!first)
            first = current;
        std::string& pageText = current->text->Edit();
        size_t begin = 0, end = 0;
        if (FindDefineSpan(pageText, name, &begin, &end)) {
            // The replaced span includes its last line break. It is put back only if it was there;
            // without it the following statement would join this one's last line.
            const bool lineBreak = end > begin && pageText[end - 1] == '\n';
            pageText.replace(begin, end - begin, written + (lineBreak ? "\r\n" : ""));
            current->text->lineCount = 0;
            doc.MarkChanged();
            doc.Notify(CDocChange::Edited());
            return true;
        }
    }
    // A stimulus kept on the schematic: its grid text takes the new text, and its page repaints.
    if (CCirText* found = StimGridText(doc, section, name)) {
        found->text = written;
        doc.MarkChanged();
        doc.Notify(CDocChange::Redraw(CRedrawFlags::kAfterEdit));
        return true;
    }
    if (gridPlace) {
        CThread* run = doc.GetThread();
        CCirText* made = run ? run->CThread::CreateText() : nullptr;
        if (!made) {
            if (why)
                *why = "The grid text of the stimulus cannot be made.";
            return false;
        }
        // The new text's own tag is kept across CopyFrom, and the statement is set after the copy
        // so that it is the text that stays.
        const int originTag = made->originTag;
        made->CopyFrom(*gridPlace);
        made->originTag = originTag;
        made->text = written;
        doc.MarkChanged();
        doc.Notify(CDocChange::Redraw(CRedrawFlags::kAfterEdit));
        return true;
    }
    if (!first) {
        if (why)
            *why = "The section has no text page for the stimulus.";
        return false;
    }
    std::string& pageText = first->text->Edit();
    // Ends an unfinished last line first, so that the CR LF below gives an empty line: a page "R1"
    // becomes "R1", an empty line, then the statement.
    if (!pageText.empty() && pageText.back() != '\n')
        pageText += "\r\n";
    pageText += "\r\n" + written + "\r\n";
    first->text->lineCount = 0;
    doc.MarkChanged();
    doc.Notify(CDocChange::Edited());
    return true;
}
