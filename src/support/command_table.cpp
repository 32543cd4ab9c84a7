#include "support/command_table.h"

#include <strings.h>

namespace {

const CommandRow* g_rows = nullptr;
int g_count = 0;

} // namespace

void SetCommandTable(const CommandRow* rows, int count)
{
    g_rows = rows;
    g_count = rows ? count : 0;
}

const char* CommandNameOfId(int id)
{
    for (int i = 0; i < g_count; ++i)
        if (g_rows[i].id == id)
            return g_rows[i].name;
    return nullptr;
}

int CommandIdOfName(const char* name)
{
    for (int i = 0; i < g_count; ++i)
        if (strcasecmp(g_rows[i].name, name) == 0)
            return g_rows[i].id;
    return -1;
}
