// The preset buttons of digital stimulus (STIM) parts: one record per stimulus width (the part's
// number of outputs), six buttons each, a button a name, a stimulus body (the lines of its
// .define, "+" continuation lines) and a FORMAT text. The records live while the program runs and
// are kept in the settings section "AttStimSettings" ("Stim%d.Btn.%d", "Stim%d.Format.%d",
// "Stim%d.Setting.%d", a body of several lines as several lines of its key). Also the .define
// statements a STIM part's COMMAND names, found and written on its section's text pages.
#pragma once
#include "app/settings_file.h"

#include <array>
#include <string>
#include <vector>

class CCTDoc;
class CCirText;

constexpr int kStimPresetCount = 6;

struct CStimPreset {
    std::string name;     // "" hides the button
    std::string body;     // the stimulus lines after ".define NAME"
    std::string format;   // the part's FORMAT while the stimulus is in use
};

struct CStimPresetRecord {
    int width = 0;
    std::array<CStimPreset, kStimPresetCount> buttons;
};

// The records in their order.
std::vector<CStimPresetRecord>& StimPresetRecords();
// The record of the width; null when there is none.
const CStimPresetRecord* StimPresetsOf(int width);
// Takes the records of the width (every record for -1) off the list and appends the built-in
// record of that width (of every width 1, 2, 4, 8, 16 for -1).
void ResetStimPresets(int width);

// Writes the records in order: per button the name, format and body that are not empty. Reading
// empties the list, then takes every "STIM<n>.BTN.<j>", "STIM<n>.FORMAT.<j>", "STIM<n>.SETTING.<j>"
// key (any case; j above 5 is passed over): the record of width n is found or appended; the first
// line of a setting replaces the body, further lines of the same key are appended after CR LF.
int ExchangeStimButtons(CSettingsFile* file);

// The define a preset button gives: its name (blanks made "_", "_" in front of a name that does
// not begin with a letter) and the text ".define NAME " then, unless the body begins with a line
// break, CR LF and "+", then the body. Without continued (a stimulus kept in a grid text) the
// lines lose their "+" (WithoutContinuation).
std::string StimPresetName(const CStimPreset& preset);
std::string StimPresetText(const CStimPreset& preset, bool continued = true);

// The .define statement of the name (any case) on the section's text pages in use, with its "+"
// lines, CR LF line ends; "" when none defines it. page (may be null) receives the name of the
// page that holds it, or of the page a new one goes to.
std::string FindStimDefine(const CCTDoc& doc, int section, const std::string& name, std::string* page = nullptr);
// The name a .define text defines: the name characters after ".define" and blanks; "" when the
// text is no .define.
std::string StimDefineName(const std::string& text);
// The grid text of the section's schematic pages in use whose text is the .define of the name (any
// case): a stimulus kept on the schematic, its lines without "+"; null when none is.
const CCirText* FindStimGridText(const CCTDoc& doc, int section, const std::string& name);
// A grid text's text with CR LF line ends, as the parameters dialog shows it.
std::string StimGridTextShown(const CCirText& text);
// Writes a .define statement into the circuit: over the statement that defines the same name on
// the section's text pages where it stands; else over the text of the section's grid text that
// defines it (its lines written as they are, CR LF between them); else as a new statement. A new
// one goes, with gridPlace null, to the end of the section's first text page after an empty line;
// with gridPlace, as a new grid text where gridPlace stands, with its look. The document is marked
// changed and told (a grid text's page repaints). False, with why, when the text is no .define
// with a name, or a new one has no text page to go to or no grid text can be made.
bool WriteStimDefine(CCTDoc& doc, int section, const std::string& text, std::string* why,
                     const CCirText* gridPlace = nullptr);
// The line-break rules of a stimulus text. A .define on a text page continues with "+" lines; one
// in a grid text has plain lines. WithoutContinuation turns every CR LF "+" into a CR LF;
// WithContinuation every CR LF into a CR LF "+". Text from a text box (LF only) gets CR LF first.
std::string WithoutContinuation(const std::string& text);
std::string WithContinuation(const std::string& text);
// The body of a .define text: after ".define", blanks, the name and blanks (spaces and tabs), from
// its first line break on when the name ends its line; CR LF line ends.
std::string StimDefineBody(const std::string& text);
