// The program's command line. On Linux the arguments arrive split: an argument that is one of the
// program's switches (case-insensitive, with its value form such as "/ROOT:folder") is that switch;
// every other argument is a file name, even when it begins with '/'. The routines that look for a
// switch work on one command-line text in which file names stand in double quotes, so that a file
// name can never be taken for a switch.
#pragma once
#include "expr/analysis_kinds.h"

#include <string>
#include <vector>

// Joins argv[1..] into one command-line text: switches as they are, every other argument quoted.
std::string JoinCommandLine(const std::vector<std::string>& arguments);
// Whether an argument is one of the program's switches.
bool IsCommandLineSwitch(const std::string& argument);
// The position of the switch in the command line outside quoted parts (case-insensitive), -1 when
// absent. With a value buffer, the text that follows the switch up to a blank (or, when it begins
// with a double quote, the quoted text) is copied into it, cut to size - 1 characters.
int FindCommandLineSwitch(const char* commandLine, const char* name, char* value = nullptr, int size = 0);
// Sets the root folder from the command line: a "/ROOT:folder" switch names it, otherwise the default
// stands.
void InitProgramFolders(const char* commandLine);
// Sets the program folders and the trace log's level (LogLevel) from the command line and, with the
// log on, starts it.
void VerboseInit(const char* commandLine);

// ---- Switch routines of command lines, batch lines and command scripts ----
// These work on a line that they change: a switch they find is taken out of it, so that what is
// left at the end is the list of file names. A switch is '/' and a word, matched without regard to
// case, outside double-quoted parts; it counts only when the word ends right after it (at the end of
// the line, a blank, a double quote, '/' or '=').

// Looks for the switch and takes it out of the line; returns where it stood (in the trimmed line
// that results), -1 when absent. With value: value is emptied first; a double-quoted text after the
// switch (blanks before it allowed) becomes the value and is taken out too. An unquoted value, or
// one without its closing quote, is not taken. The line is trimmed of blanks before returning.
int FindCommandLineSwitch(std::string& line, const char* name, std::string* value = nullptr);
// FindCommandLineSwitch for '/' and the letter.
int FindLetterSwitch(std::string& line, char letter);
// The word after the switch ("/POINTS=400" or "/POINTS 400"), taken out of the line with the
// switch; the default when the switch is absent.
std::string GetSwitchText(std::string& line, const char* name, const char* defaultText);
// A name after the switch: as GetSwitchText, except that a name in double quotes ("/COMPONENT=\"A
// B\"") is taken up to its closing quote, blanks included, without the quotes. Empty when absent.
std::string GetSwitchName(std::string& line, const char* name);
// Takes the first file name out of the line and returns it (empty: none left). Switches outside
// quotes and outside '<' ... '>' are passed over; double quotes group a name that holds blanks and
// are dropped from it; a '<' ... '>' part belongs to the name even with blanks or slashes in it, and
// a '/' that follows characters of the name is a folder separator, not a switch.
std::string SplitCommandLine(std::string& line);
// Every white-space character becomes a blank.
void BlankWhiteSpace(std::string& line);

// Analysis numbers of switches, batch lines and batch reports (with the transient, intermodulation
// and stability kinds of expr/analysis_kinds.h).
constexpr int kAnalysisAC = 1;
constexpr int kAnalysisDC = 2;
constexpr int kAnalysisHarmonicDistortion = 3;
constexpr int kAnalysisDynamicAC = 6;
constexpr int kAnalysisDynamicDC = 7;
constexpr int kAnalysisOperatingPoint = 9;

// Takes every analysis switch out of the line and returns the analysis of the first present in the
// order /STABILITY, /ID, /HD, /DYNAMIC_AC, /DYNAMIC_DC, /D, /A, /T; -1 when none.
int AnalysisFromSwitch(std::string& line);
