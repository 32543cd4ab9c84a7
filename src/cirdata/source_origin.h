// Where a netlist line, element, statement or message comes from: six words that travel with what
// the netlist front end creates (every element record of a netlist keeps one).
#pragma once
#include <cstdint>

struct CSourceOrigin {
    // The line of a file where the statement starts (from 1), or 0 when the origin is no line of a
    // file (the other kinds keep a section, a page or a field in line).
    int32_t FileLine() const { return kind == 2 && file != -1 ? line : 0; }

    // 1 a schematic element, 2 a line of netlist text, 3 a model, 4 an element placed on a section
    // page (line and column hold the section and the page), 5 the command line, 6 a field of the
    // analysis limits, 7 an element inserted by the analog/digital interface code; 0 none.
    int32_t kind = 0;
    int32_t level = 0;
    int32_t line = 0;
    int32_t column = 0;
    int32_t file = -1;              // index of the source file, -1 none
    int32_t flag = 0;               // set when the same statement was seen again in a later pass

    // Fills the record and clears its flag.
    void Set(int newKind, int newLevel, int newLine, int newColumn, int newFile)
    {
        kind = newKind;
        level = newLevel;
        line = newLine;
        column = newColumn;
        file = newFile;
        flag = 0;
    }
    void Clear() { *this = CSourceOrigin{}; }
};
