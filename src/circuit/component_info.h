// The Component Info report: for a component definition, the text behind it. A definition that
// names its model shows the model's .MODEL statement with the library file it comes from; a
// subcircuit, or a macro whose circuit file is not found, the lines of the library file around its
// definition; a macro circuit file its path, its .PARAMETERS line and the node-name grid texts that
// can serve as its pins. The model libraries are searched through a private run object, and a
// macro's circuit file is read as a private document: no library and no open circuit changes.
#pragma once
#include <cstdint>
#include <string>

struct CCompDef;

// What the Info window shows: its caption, the edit's text (CR LF line ends) and, for a library
// excerpt, the line of the item, selected and scrolled into view.
struct CComponentInfo {
    std::string caption = "Info";
    std::string text;
    // The macro's circuit file exists but could not be read (its reader reported why): the edit
    // keeps the text it had.
    bool keepText = false;
    // The item's line: the offsets of its first character and of its end in text; -1 none.
    int selectStart = -1;
    int selectEnd = -1;
    // The line (from 0) the edit shows first: the item's line is the fourth visible line once it
    // lies beyond line 8.
    int firstVisibleLine = 0;
};

// The model type the parts of a component kind name their model for: the kind's own, else the first
// model type whose parts are of the kind; -1 (any type) when neither names one.
int KindModelType(int kind);

// The report of a definition (null: the message for no definition).
CComponentInfo ComponentInfoReport(const CCompDef* definition);

// The excerpt of a library file around an item at byte position of the file: at most 10000 bytes
// beginning at a line boundary, the item's line selected, the caption "Info: <path>". opened is
// false (and the rest empty) when the file cannot be read.
CComponentInfo LibraryFileExcerpt(const std::string& path, int64_t position, bool* opened);

// The report of a macro circuit file: "File: <path>", the first .PARAMETERS line of its text pages
// (else of its grid texts on a schematic page) and its node-name grid texts as "Possible Pins".
// keepText when the file could not be read.
CComponentInfo MacroFileInfo(const std::string& path);
