/*
 * Returns 0 without touching the run, whatever kind is passed.
 */
#include "plots/state_pass_standin.h"

int RunStatePassesOf(CThread&, int)
{
    return 0;
}
