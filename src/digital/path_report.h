// The path-delay list of a generated run (digital/path_delay.h) as the schematic window's path
// commands ask for it: every path, the paths from one part, or the paths between two parts,
// written as its printed text. Parts are named as the list names them (their scoped part names).
#pragma once
#include <memory>
#include <string>

class CNumFormat;
class CThread;
namespace digital {
class CPathDelayList;
}

constexpr int kMsgPathPartUnknown = 31470;      // "%EThe part '%s' that %s names is not in the circuit."
constexpr int kMsgPathPartNotDigital = 31471;   // "%EThe part '%s' that %s names is not a digital part ..."
constexpr int kMsgNoDigitalPaths = 31472;       // "%ENo digital paths found."
constexpr int kMsgNoPathBetween = 31473;        // "%ENo digital path leads from '%s' to '%s'."
constexpr int kMsgPathListCannotWrite = 31474;  // "%ECan't write the path-delay list '%s': %s."

// Builds the list of the run's digital side (from: "" for every path; to: "" for every path from
// `from`) into *list, which refers to the run's digital side (valid until the run's tables are
// released). 0, or 15055 after the message (an unknown or analog part, an empty list, a list that
// cannot grow).
int BuildRunPathList(CThread& run, const std::string& from, const std::string& to,
                     std::unique_ptr<digital::CPathDelayList>* list);
// Builds the list of the run's digital side (from: "" for every path; to: "" for every path from
// `from`) and writes its text with the delays in the number format and the title on every page.
// 0, or 15055 after the message (an unknown or analog part, an empty list, a list that cannot
// grow).
int BuildRunPathReport(CThread& run, const std::string& from, const std::string& to, const CNumFormat& format,
                       const std::string& title, std::string* text);
