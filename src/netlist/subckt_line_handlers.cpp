// Placeholder registration of the X, N, O and U line handlers: empty until the module that reads
// those lines defines RegisterSubcktLineHandlers itself (it then deletes this file).
#include "netlist/line_dispatch.h"

void RegisterSubcktLineHandlers() {}
