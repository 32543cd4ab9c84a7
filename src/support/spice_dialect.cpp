/*
 * Maps dialect codes to names and back by position: kNames[i] belongs to kDialectFirst + i, so the
 * order must follow the codes and both limits of 6 the array's length.
 */
#include "support/spice_dialect.h"

#include "support/status_codes.h"

#include <strings.h>

namespace {

const char* const kNames[] = {"SPICE2G", "PSPICE", "SPICE3", "HSPICE", "ONDXSPICE", "AMBIGUOUS"};

} // namespace

const char* SpiceTypeName(int dialect)
{
    const int i = dialect - kDialectFirst;
    return i >= 0 && i < 6 ? kNames[i] : nullptr;
}

int SpiceTypeFromName(const char* name)
{
    if (name)
        for (int i = 0; i < 6; ++i)
            if (strcasecmp(name, kNames[i]) == 0)
                return kDialectFirst + i;
    return kDialectNone;
}
