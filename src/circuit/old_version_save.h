// Saving a schematic for an older release ("File/Translate/Schematic to Old Version..."): the
// target versions by their list texts, the text-page merge that releases before 8 need, and the
// command itself, which writes the file and leaves the open circuit as it was.
//
// Releases 6 and later and the second version of release 5 are written by the keyword-section
// writer at their version (circuit/cir_file.h); the first version of release 5 ("OX5 Version 1")
// is the positional format (circuit/cir_file_positional.h).
#pragma once
#include <cstdint>
#include <span>
#include <string>

class CCTDoc;

constexpr int kMsgOldVersionUnknown = 31540;      // the target text names no older version
constexpr int kMsgOldVersionNoFile = 31541;       // no file name to save in
constexpr int kMsgOldVersionNotSchematic = 31542; // a SPICE text circuit

// One entry of the target list: its text and the version word written.
struct COldVersionTarget {
    const char* text;
    uint32_t version;
};

// The targets in the order of the list: "OX10" 10.01, "OX9" 9.00, "OX8" 8.01, "OX7" 7.00,
// "OX6" 6.00, "OX5 Version 2" 5.20, "OX5 Version 1" 5.03.
std::span<const COldVersionTarget> OldVersionTargets();
// The version word of a list text (any case, blanks around it ignored); 0 when none.
uint32_t OldVersionOfText(const std::string& text);
// The list text of a version word; "" when none.
const char* OldVersionText(uint32_t version);

// The version chosen last, kept for the whole program run (10.01 at start); the command keeps
// each version it is given.
uint32_t LastOldVersion();

// Joins the text pages of the run section into one text page "Text" (the releases before 8 have
// one text page per circuit): the texts that are not blank, each after the first introduced by the
// line ";***** From page <name> " and every one ending with a line break; the text and info pages
// are deleted (the drawing pages after them keep their objects and texts), a pane that showed a
// page no longer there shows the last one, and the new page, with the settings of the first text
// page, comes last. Returns 0, or 15002 when the circuit has no run object.
int MergeTextPagesForOldVersion(CCTDoc& doc);

// The file the command writes: the name with the extension of the circuit's own file when it has
// none, a relative name taken in the circuit's folder.
std::string OldVersionFileName(const CCTDoc& doc, const std::string& name);

// The command with the dialog's choices: the version (a word of the list) and the file name. A name
// that another open document has is refused (13510); an existing file is replaced (the dialog asked
// before). For 7.00 and below the text pages are merged while the file is written and put back
// afterwards, so the circuit, its undo history and its changed mark stay as they were. 0, or 15055
// after the message (of the writer, or of the refusal of "OX5 Version 1").
int SaveCircuitAsOldVersion(CCTDoc& doc, uint32_t version, const std::string& fileName);
