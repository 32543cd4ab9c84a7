// The text sources a run reads at once: the main text in entry 0 and one entry for each include file
// that is open above it. Reading always takes the top entry; when it runs dry the entry below goes on
// at the line after its .INCLUDE.
#pragma once
#include "support/status_codes.h"
#include "support/text_file.h"

#include <cstdint>
#include <string>

constexpr int kIncludeStackSize = 15;

class CThread;

struct CIncludeStack {
    int32_t top = -1;                         // index of the current entry; -1 when empty
    CTextFile entries[kIncludeStackSize];
    // The source entry 0 was taken from (CThread::SetIncludeBase), which gets it back when the stack
    // is discarded; null when entry 0 was opened here. The source must outlive that use.
    CTextFile* baseOwner = nullptr;

    CTextFile* Current() { return top >= 0 && top < kIncludeStackSize ? &entries[top] : nullptr; }
    // Opens a netlist file (see OpenNetlistFile) as the entry above the current one, which becomes
    // current. 0; 10907 when entry 14 is already in use; else the open status (the stack is then
    // left as it was).
    int PushFile(const char* path);
    // Closes the current entry and makes the one below current; nothing when empty. Closing entry 0
    // forgets its base owner.
    void Pop();
    // Closes every entry from the top down; the stack is empty afterwards.
    void CloseAll();
    // Closes every entry and makes entry 0 the only one, reading a text held in memory (a page of
    // the section, or a library's text), which must outlive the reading; returns the entry.
    CTextFile& OpenText(const std::string& text, int section, int page, int sourceIndex, int spiceType);
    // Reads a text held in memory (which must outlive the reading) as the entry above the current
    // one, which becomes current. 0, or 10907 when entry 14 is already in use.
    int PushText(const std::string& text, int section, int page, int sourceIndex, int spiceType);
};

// Opens a file that netlist text names (.INCLUDE, .LIB) for reading its whole text. The name must be a
// regular file: a folder, a device or a pipe is refused with 15010 before anything is opened, so a
// netlist cannot make the reader block on a pipe or read a terminal. A name that is not on disk may
// still be an open circuit's text page (CTextFile::OpenSource). 0 or the failing status, which the
// source also keeps.
// A text in UTF-16 (or UTF-32, or binary data) is refused: its zero bytes would end the lines short.
int OpenNetlistFile(CTextFile& source, const char* path);

// Texts the reader refuses; the argument is the file's name.
constexpr int kMsgTextNotReadable = 29951;   // "%EThe file '%s' holds UTF-16 or binary text, ..."
constexpr int kMsgEmptyCircuitText = 29952;  // "%EThe circuit file '%s' is empty."
constexpr int kMsgTitleOnlyCircuit = 29953;  // "%EThe circuit file '%s' holds only its title line: ..."

// Checks the first bytes of an opened source: 0, or kMsgTextNotReadable for a UTF-16 byte-order mark
// or a zero byte. The source reads on from its start, after a UTF-8 byte-order mark when it has one.
int CheckSourceEncoding(CTextFile& source);

// Returns 1 as soon as some source of the stack has text: while the current one has none, it is
// closed and the one below becomes current (entry 0 is never closed here). 0 when even entry 0 has
// no more text. source is the entry being read (the current one).
int PopIncludeAtEnd(CTextFile* source, CIncludeStack* stack);

// 1 when the source can deliver more text: a pending text, the rest of a buffer, the lines of an
// editor page not yet read, or a stream that is not at its end.
int MoreText(CTextFile* source);
