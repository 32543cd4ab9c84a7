// Placeholder registration of the dot commands' handlers: empty until the module that holds them
// defines RegisterDotCommandHandlers itself (it then deletes this file).
#include "netlist/line_dispatch.h"

void RegisterDotCommandHandlers() {}
