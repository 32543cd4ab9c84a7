/*
 * A name counts as the run's when its define table finds it; built-in functions are consulted
 * after that, unless kRunSymbolOwnOnly is set.
 */
#include "netlist/run_symbol_names.h"

#include "expr/expr_symbols.h"
#include "netlist/run_object.h"

#include <cstring>

int IsRunSymbolName(CThread& run, const char* text, int level, int flags)
{
    if (!text || !*text)
        return 0;
    if (CDefineTable* table = run.RunDefineTable()) {
        if (table->Lookup(text, static_cast<int>(std::strlen(text)), 0, level, false, nullptr))
            return 1;
    }
    return !(flags & kRunSymbolOwnOnly) && IsBuiltInFunctionName(text) ? 1 : 0;
}
