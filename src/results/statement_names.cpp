#include "results/statement_names.h"

#include "support/status_codes.h"

// The measurement statements (.MEASURE blocks and the names they define) are not read yet, so no
// statement claims a name here so far.
int CheckStatementName(CThread* run, const char* name, const CSourceOrigin& origin, int kind)
{
    (void)run;
    (void)name;
    (void)origin;
    (void)kind;
    return kStatusOk;
}
