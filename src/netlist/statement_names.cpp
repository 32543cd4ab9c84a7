#include "netlist/statement_names.h"

#include "support/status_codes.h"

// The records of the measurement statements are made from their texts once the netlist is generated
// (plots/g2d_measures.cpp, which refuses a .MEASURE name that a performance function or another
// measurement of its instance holds), so while definitions and arrays are read, which is during the
// generation, no record claims a name yet.
int CheckStatementName(CThread* run, const char* name, const CSourceOrigin& origin, int kind)
{
    (void)run;
    (void)name;
    (void)origin;
    (void)kind;
    return kStatusOk;
}
