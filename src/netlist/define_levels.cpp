#include "netlist/level_table.h"

// The define table grows its per-level symbol arrays here; until it keeps symbols by level there is
// nothing to grow.
int EnsureDefineLevels(CThread& /*run*/, int /*levelCount*/)
{
    return 0;
}
