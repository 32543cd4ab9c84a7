// Where a message comes from: the record netlist items keep of their origin.
#pragma once

struct CMessageSource {
    int kind = 0;           // 1 element, 2 text source, 4 ...: the kinds 1, 2 and 4 carry a level
    int level = 0;
    int sourceIndex = -1;   // source-file index, -1 none
    int line = 0;           // line of that file (from 1) where the statement starts; 0 unknown
};

// The kinds whose level names the message's circuit level.
constexpr bool SourceKindHasLevel(int kind) { return kind == 1 || kind == 2 || kind == 4; }

// The name of a source-file index ("" for -1 or an unknown index), read from the source-file table.
const char* MessageSourceFileName(int index);
