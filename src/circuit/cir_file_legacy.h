// Circuit files of earlier releases: recognising the format of a file from its first lines, and the
// conversions that bring a circuit read from an older version up to the current data model.
//
// Formats by the first line that is neither empty nor a ';' comment:
//  - "[Main]": keyword sections (5.20 and later), read by the keyword reader (cir_file.cpp);
//  - "CRP": a protected circuit, whose text is enciphered under its password (support/
//    protected_text.h; status 15012 here, read by ReadCircuitFile once the password is given);
//  - a version text ("4.00", "5.03"): a positional file when the next two lines are the product
//    line of that version ("Ondrix IV" for 4.00, "Ondrix V" for 5.00 to 5.03; any case) and
//    "Tavlen Software"; releases 1.00 and 2.00 are refused (15009), except that a second line
//    "Ondrix III" makes the file no schematic circuit at all (15021, opened as text);
//  - anything else, and version texts of other versions: no schematic circuit (15021).
#pragma once
#include "netlist/analysis_limit_kinds.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCTDoc;
class CG2DDoc;
struct CKeptSection;

constexpr int kStatusProtectedCircuit = 15012;   // "%EThe protected file '%s' cannot be read."
constexpr int kMsgIncorrectPassword = 13509;     // "Incorrect password. Access denied."
constexpr int kMsgRelease4Nodes = 13503;         // a release IV file may number its nodes differently
constexpr int kMsgRelease4Macro = 13505;         // a release IV file read as a macro circuit

struct CCircuitFileFormat {
    int status = 0;          // 0 readable; 15021, 15009 (line and reason set) or 15012
    uint32_t version = 0;    // a positional file's version; 0 for keyword files
    int line = 0;            // where a header fault lies (from 1)
    std::string reason;
};

// Replaces every whole word (any case; letters, digits and '_' do not continue it) in the text;
// true when something was replaced. The range texts of older files name TSTART "TMIN".
bool ReplaceWord(std::string& text, const char* word, const char* by);

// The format of a file's text (its first lines are enough).
CCircuitFileFormat DetectCircuitFormat(const std::string& content);
// The same for a file on disk; a file that cannot be opened counts as no schematic circuit.
CCircuitFileFormat DetectCircuitFileFormat(const std::string& path);

// Reads the positional file of the version into the keyword text it stands for (a release IV file
// shows message 13503 first, unless the read is quiet). 0; when the file cannot be read, the message
// "Bad format in loading file" with its part, line and reason and 15055 (quiet: 15009 unshown).
int ReadOlderCircuitFormat(const std::string& path, uint32_t version, int flags, std::string* keywordText);
// The same for the positional text itself (a protected file's deciphered text); path names the file
// in the messages.
int ReadOlderCircuitText(const std::string& content, const std::string& path, uint32_t version, int flags,
                         std::string* keywordText);

// What a refused format gives the reader: 15021 unshown (the caller opens the file as text); for a
// protected file message 15012, for a header fault the bad-format message with its line and reason,
// and then 15055 (quiet: the status unshown).
int ReportOlderFormatRefusal(const CCircuitFileFormat& format, const std::string& path, int flags);

// The conversions of a circuit read from a file older than the current version (the document's
// file version): attributes renamed or dropped since (5.20 and before: "EXPR" of the expression
// source becomes its "INPUT EXPR", the "Size" of a mutual inductance goes; before 9.00 the slider
// limits go), in the transient plot rows and the transient's Fourier range ("FFT_Min") of files
// up to 9.00 and in its numeric-output range ("Num Out Low") below 10.00 the range word TMIN
// becomes TSTART,
// and in the transient, AC and DC plot rows of files up to 6.00 a row without a plot group gets the
// smallest free one of its analysis and the ranges of logarithmic axes are measured from the low
// end of the analysis's range in steps of the row's count of saved points (a count of 0 leaves
// them as read); a picture of an analysis window names its file in "OrgName" in place of its "Text"
// (files up to 11.00); below 9.00 the COLOR of an animated relay gets "1n" and "1m" as the fourth
// and fifth of its five items; below 11.00 a title block shown without its border in the "View"
// word of the Circuit section is shown with it; below 8.00 the window placements go (the "Window
// Placement" sections and keys). The carried sections are rewritten, so the circuit is saved as
// it now reads.
// Nothing happens for current files.
void FixUpOlderCircuit(CCTDoc& doc);

// What older files keep once for all analyses, given to every analysis document once the carried
// sections are applied (ApplyCarriedLimits); lastLimitsKind is the kind the last Limits section
// named (-1 none):
//  - up to 5.20 the documents after the transient one take its stepping (the switch and every
//    stepped quantity);
//  - below 8.00 they take its temperature field and temperature type, its state variables and its
//    operating-point switch;
//  - a 5.20 file gives the document of the last Limits section (the DC one) the variable 1 method
//    Auto and, when its "I2" field names a variable (not empty, "None" or "0"), the variable 2
//    method Linear, else None.
// The carried sections are then made to say what the documents now hold, so that the file saved
// at the current version runs as the one opened: below 8.00 the run option, state variables and
// AC sweep type of an old run-option word follow it as "RunOption", "StateVar" and "Sweep type";
// below 6.00 a Stepping section that names no analysis names the transient one; and a document
// whose temperature field or type, state variables, DC sweep methods, operating-point switch or
// stepping these rules changed gets them in the keys current files read them from (appended to
// the part of its last Limits section, in its analysis window section and the operating-point bit
// of its old words, in Stepping sections of its own that replace its earlier ones), in new
// sections where it has none.
// Nothing happens for current files.
void FixUpOlderAnalysisDocs(CCTDoc& doc, int lastLimitsKind);

// One key of a Stepping section after its "Index" key: the quantity's method and type flags, its
// status and texts, or the document's "Simultaneous"; other keys change nothing.
void ApplySteppingKey(const std::string& key, const std::string& value, CStepParam& entry, int32_t& simultaneous);
// The stepping of the analysis kind as the Stepping sections say it: the quantities their "Index"
// keys name (each one's flags cleared first, its texts overwritten by the keys that follow) and
// "Simultaneous" (left as it is when no section says it). Files below 6.00 name no analysis: their
// sections step the transient analysis.
void ReadSteppingSections(const CCTDoc& doc, const std::vector<CKeptSection>& sections, int kind,
                          std::array<CStepParam, kStepEntryCount>& entries, int32_t& simultaneous);
// The Stepping sections of the kind made to say what the analysis document holds: the parts of
// the sections that name the kind go, and a section per stepped quantity that is not empty says it
// whole (with the document's way of stepping its quantities on the first), at the end.
void CarrySteppingSections(const CCTDoc& doc, std::vector<CKeptSection>& sections, int kind, const CG2DDoc& analysis);
