// The program's own text files (support/packed_texts.h): the explanations of messages
// ("help.ox11") and the tips ("tip.ox11"), found beside the program, else in the installed
// share/ondrix folder, else in the build tree that made them.
#pragma once
#include <optional>
#include <string>

constexpr const char* kHelpTextsFile = "help.ox11";
constexpr const char* kTipsFile = "tip.ox11";

// The path of the file of that name where it is found first (the first place when none has it).
std::string ProgramTextsPath(const char* name);
// An example circuit of the program's "examples" folder (beside the program, else installed, else
// in the source tree of a build-tree program); the name as given when none has it.
std::string ProgramExamplePath(const std::string& name);
// The copy of an example that a demonstration opens: the shipped file copied afresh into the user's
// cache folder ("demo"), so that its runs write their outputs where the user may write (an
// installed examples folder is read-only) and no other program's runs of the same example meet
// them; what an earlier demonstration wrote there of it (the files of its name with another
// extension) goes first. The shipped path when the copy cannot be made.
std::string DemoExamplePath(const std::string& name);

// The explanation of a message id; none when the message has none or the file is missing.
std::optional<std::string> LoadHelpText(int messageId);
// Whether the message has an explanation (its text is not read).
bool HelpTextExists(int messageId);
