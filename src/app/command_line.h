// The program's command line. On Linux the arguments arrive split: an argument that is one of the
// program's switches (case-insensitive, with its value form such as "/ROOT:folder") is that switch;
// every other argument is a file name, even when it begins with '/'. The routines that look for a
// switch work on one command-line text in which file names stand in double quotes, so that a file
// name can never be taken for a switch.
#pragma once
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
