// Start-up settings of the waveform stores that come from the environment.
#pragma once

// ONDRIX_STORE_MEMORY_PAGES=n keeps at most n pages of every waveform store in memory (4096 points
// of every column a page); the later pages of a run go to the store's page file in the temporary
// folder ($TMPDIR/ondrix), as they do when the address space runs short. Unset, empty or not a
// number: no limit. Returns the limit applied (-1 none).
int ApplyStoreMemoryLimitFromEnvironment();
