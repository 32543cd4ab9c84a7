// The logical line reader of SPICE text. Every piece of netlist text (text pages, include files,
// libraries, decoded protected sections) is read through ReadSpiceLine, which joins '+' continuation
// lines, absorbs comment lines, empty lines and the lines of inactive conditional blocks, blanks
// comments (keeping ";$OXE" directives), turns white space into blanks, upper-cases and trims.
//
// The source fields it uses (support/text_file.h): lineNumber the physical lines read so far,
// statementLine and statementPos the start of the logical line just read, lineNumber2 the last
// physical line of it that carried text, memText / readPos / memLength the buffer of a memory
// source, ownedText1 and ownedText2 a pending text and its mask of the same length (read before the
// buffer; each character of the pending text is combined with its mask character by exclusive or).
#pragma once
#include <string>

class CIfStack;
class CTextEditor;
class CTextFile;
class CTextPageRun;

// ReadSpiceLine flags.
constexpr int kReadRaw = 0x1;             // no upper-casing or blank normalisation; line ends, '+' and
                                          // ';' comments stay (with VerbatimCopy all comments stay)
constexpr int kReadDotLinesOnly = 0x2;    // (memory) lines not beginning with '.' are dropped, *line null
constexpr int kReadKeepTail = 0x4;        // trailing white space stays
constexpr int kReadLeaveTrailingComments = 0x8;  // (memory) comment and empty lines after the last
                                                 // continuation are left for the next read
constexpr int kReadForceUpper = 0x10;     // upper-case even while ParametersDialogOpen
constexpr int kReadKeepStarLines = 0x20;  // '*' lines are not blanked
constexpr int kReadDropCR = 0x40;         // (memory) carriage returns are removed, not blanked

// Reads the next logical line of the source into the owned string *line. Returns 0, 15007 at the
// end of the source (*line freed), 15055 after a reported failure (memory; or a conditional-block
// error the stack reported, the line being read whole all the same), or with kReadDotLinesOnly the
// status with *line freed for a dropped line. ifStack (may be null) follows the conditional blocks
// of a memory source.
int ReadSpiceLine(CTextFile* source, char** line, int flags, CIfStack* ifStack);

// Blanks comments of text[0..length) in place. raw keeps line ends, '+' marks and ';' comments;
// keepMarked keeps ";$OXE" comments; keepStarLines keeps '*' comment lines.
void BlankComments(char* text, int length, int raw, int keepMarked, int keepStarLines);
// Every white-space character becomes a blank; with commentsToo every stretch that SkipSpace skips in
// netlist mode (';' comments, line ends, '*' comment lines, continuation marks) is blanked too.
void BlankTextComments(char* text, int commentsToo);

// Each true when the text begins with the keyword (any case) followed by the end of the text, white
// space or ';'.
bool IsSubcktLine(const char* text);         // ".SUBCKT"
bool IsEndsLine(const char* text);           // ".ENDS"
bool IsSpiceLine(const char* text);          // ".SPICE"
bool IsEndSpiceLine(const char* text);       // ".ENDSPICE"
bool IsModelLine(const char* text);          // ".MODEL"
bool IsIncludeLine(const char* text);        // ".INC", ".INCLUDE"
bool IsLibraryLine(const char* text);        // ".LIB", ".LIBRARY"
bool IsEncryptedStartLine(const char* text); // "$ENCRYPTED_START"
bool IsEncryptedEndLine(const char* text);   // "$ENCRYPTED_END"

// 0 when the line of the editor page (at most 2048 characters of it) is a comment: its first
// non-white character is '*' or ';'. 1 otherwise (also for an empty line or a line past the end).
int IsPageCodeLine(CTextEditor* pageWindow, int lineIndex);

// The number of line ends that are not CR LF pairs: a CR not followed by LF, an LF not after a CR.
// (NormalizeCrLf of netlist/dialect_rewrite.h makes them CR LF.)
int CountBareLineEnds(const char* text);

// Where a page source lies in its circuit, for messages: section count and names. The circuit
// subsystem installs the routine; without it a page is taken as the only section's, unnamed.
struct CSourcePlace {
    int sectionCount = 1;
    std::string sectionName;
    std::string pageName;
};
using SourcePlaceRoutine = bool (*)(CTextPageRun* run, int section, int page, CSourcePlace* out);
void SetSourcePlaceRoutine(SourcePlaceRoutine routine);
CSourcePlace GetSourcePlace(const CTextFile& source);
