#include "netlist/level_table.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

// The run section's define table keeps one symbol array per level and grows with the level table.
int EnsureDefineLevels(CThread& run, int levelCount)
{
    CDefineTable* table = run.RunDefineTable();
    if (!table || levelCount <= 0)
        return kStatusOk;
    return table->ReserveLevels(levelCount - 1) ? kStatusOk : kStatusOutOfMemory;
}
