/*
 * Keeps one process-wide lookup callback; SetMeasureNameLookup returns the previous one, so a
 * caller can put it back later.
 */
#include "expr/measure_name_lookup.h"

namespace {

MeasureNameLookup g_measureLookup = nullptr;

} // namespace

MeasureNameLookup SetMeasureNameLookup(MeasureNameLookup lookup)
{
    const MeasureNameLookup previous = g_measureLookup;
    g_measureLookup = lookup;
    return previous;
}

int LookupMeasureName(CMeasureNameQuery& query)
{
    return g_measureLookup && query.document ? g_measureLookup(query) : -1;
}
