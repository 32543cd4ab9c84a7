#pragma once

#include <string>

class CThread;

// What the owning circuit document tells the level table: the circuit's names, its kind and the
// section the run uses.
struct CLevelOrigin {
    std::string documentPath;      // the circuit's path (its source-file entry)
    std::string documentTitle;     // the file title: level 1's name is the part before its first '.'
    std::string includeFileName;   // the global include file (level 0's source file)
    int runSection = 0;            // CThread::GetRunSection of the run
};
// The origin of the run's levels 0 and 1: its circuit document's path and the path's file name (both
// empty for a run without a document), the global include file and the run's section.
CLevelOrigin GetLevelOrigin(const CThread& run);
// The run's circuit document is writing a printed-circuit-board netlist: names keep no blanks and
// the macro levels' nodes are not mapped to their callers'.
bool WritesBoardNetlist(const CThread& run);
