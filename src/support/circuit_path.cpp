#include "support/circuit_path.h"

#include <cstring>
#include <strings.h>

bool IsCircuitPath(const char* path)
{
    if (!path)
        return false;
    const char* dot = std::strrchr(path, '.');
    if (!dot || std::strpbrk(dot, "/\\"))
        return false;
    return strcasecmp(dot, ".cir") == 0;
}
