// The set-up of an FSTIM generator of a run: its stimulus file (FILE, looked for beside the netlist,
// then in the circuit's data folders), read once a REPEAT count or FOREVER, and its pins bound to
// the file's columns by SIGNAMES (names in pin order) and, for the pins SIGNAMES leaves over, by the
// names of the nodes they drive. Every fault is reported against the generator's U line; a fault of
// the file names the file and its line.
#pragma once
#include "digital/stimulus.h"

class CThread;
class CCirRecord;

namespace digital {

// Attribute id of the repeat count of a stimulus file ("1" unless the part sets it).
constexpr int kAttrRepeat = 88;

// Times of the generator's stimulus through the run's evaluator (the .PARAM names of its level).
StimTimeReader RunTimeReader(CThread& run, const CCirRecord& element);

// Reads the generator's file into program (its pinMap binds every pin). 0, or 15055 after the
// message, or 15002 when memory runs out.
int ReadFileStimulus(CThread& run, CCirRecord& element, CStimProgram& program);

} // namespace digital
