#include "netlist/define_table.h"

#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

int MessageSuppressFlag = 0;
int DefineMessageTarget = 0;

int CDefineTable::Substitute(char** out, int level, const char* text, int listIndex, uint32_t options)
{
    (void)level;
    (void)listIndex;
    (void)options;
    str_free(out);
    *out = str_dup(text ? text : "");
    return *out ? kStatusOk : kStatusOutOfMemory;
}

CDefineTable* CThread::GetDefineTable(int section)
{
    if (section < 0 || static_cast<size_t>(section) >= defineTables.size())
        return nullptr;
    return &defineTables[static_cast<size_t>(section)];
}
