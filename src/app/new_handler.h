// The program's handler of failed `new` allocations: the first failure releases the emergency reserve
// (so that the failing operation can report "Insufficient memory." and the user can save) and lets the
// allocation try again; with no reserve left the allocation fails with std::bad_alloc.
#pragma once

void MyNewHandler();
// Allocates the emergency reserve and installs MyNewHandler; called once at start-up.
void InstallMemoryHandlers();
