// Data files that digital parts name (JEDEC fuse maps, stimulus files): found beside the netlist the
// part comes from or in the data folders, and read whole.
#pragma once
#include <string>

class CThread;
class CCirRecord;

namespace digital {

// Finds the file NAME for the part and reads it into text (path: where it was found). 0, or 15055
// after the message, which names the part, the file under the label (e.g. "JEDEC file:") and, for
// a file not found, the folders searched.
int ReadPartDataFile(CThread& run, CCirRecord& element, const std::string& name, const char* label, std::string& path,
                     std::string& text);

} // namespace digital
