/*
 * Returning from MyNewHandler makes operator new try again, so throwing is what ends the loop.
 */
#include "app/new_handler.h"

#include "support/allocation.h"

#include <new>

void MyNewHandler()
{
    if (!ReserveBlock())
        throw std::bad_alloc();
    ReportOutOfMemory("MyNewHandler", "new_handler", __LINE__);
}

void InstallMemoryHandlers()
{
    AllocReserve();
    std::set_new_handler(MyNewHandler);
}
