#pragma once

#include <string>

class CThread;

// What the owning circuit document tells the level table: the circuit's names, its kind and the
// section the run uses. The circuit subsystem installs the routine that answers; without one, level 1
// gets an empty name and path and run section 0.
struct CLevelOrigin {
    std::string documentPath;      // the circuit's path (its source-file entry)
    std::string documentTitle;     // the file title: level 1's name is the part before its first '.'
    std::string includeFileName;   // the circuit's include-file name (level 0's source file)
    int runSection = 0;            // CThread::GetRunSection of the run
    bool pcbTranslation = false;   // the document writes a printed-circuit-board netlist
};
using LevelOriginRoutine = bool (*)(const CThread& run, CLevelOrigin& out);
// Installs the routine (null removes it).
void SetLevelOriginRoutine(LevelOriginRoutine routine);
// Fills out for the run; false (out left default) while no routine is installed or it has no answer.
bool GetLevelOrigin(const CThread& run, CLevelOrigin& out);
