// Reading the SPICE text of a text document: its own page line by line together with the include
// files it names, every line outside .SUBCKT blocks handed to the line dispatcher
// (CThread::genspice_processfile, netlist/run_object.h). Here are the small routines around it: one
// logical line of a text source, the file argument of .INC, .LIB and .PATH lines, and the reader's
// reset.
#pragma once
#include "support/status_codes.h"

#include <string>

class CIfStack;
class CTextFile;

// Texts of the reader.
constexpr int kProgressLineThreshold = 1000;    // texts longer than this show their progress
constexpr int kMaxMessagesPerText = 100;        // reading stops once more were delivered

// Reads the next logical line of the source, upper-cased, into the owned string *line (0, 15007 at
// the end, or the reader's failure). A source whose SPICE type is not yet known first gets one: its
// run's, a ";$SpiceType=" comment near the end of its text, else the ambiguous type.
int ReadSourceLine(CTextFile* source, char** line, CIfStack* ifStack);

// The argument of a .INC, .LIB or .PATH line. text receives the file or folder text, trimmed, with
// enclosing double or single quotes removed. For .PATH the word after the keyword is the path kind:
// *kind (may be null) receives PathKindFromName of it (netlist/search_paths.h), and *kindWord (may be
// null; else set to "") the word itself when it names no kind. With section (may be null) a second
// word after the file, as in ".LIB 'models.lib' TT", is the name of a library section and goes to
// *section (else set to ""). 0, or 15047 when only one end is quoted or other text follows the quote.
int ParseFileArgument(std::string& text, int* kind, const char* line, std::string* kindWord,
                      std::string* section = nullptr);

// Whether a .LIB line names a section of its file (".LIB 'models.lib' TT").
bool IsLibrarySectionStatement(const char* line);

// Keeps of a library file, read whole into its owned memory text, only the lines between ".LIB name"
// and the ".ENDL" after it: every other line, and those two, become blanks, so that the lines keep
// their numbers. false when the text holds no such section (or is not an owned memory text).
bool KeepLibrarySection(CTextFile& source, const std::string& section);

// Copies the reading state of one text source into another (the source then reads nothing).
void CopyTextSource(CTextFile& destination, CTextFile& source);
